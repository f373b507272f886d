// Pictures and panels: the logo, the closing picture, the full-screen backdrops, the flower
// and the crosshair. Most are added to the frame, so black is where they show nothing.
#include "tools/make_pictures/pictures.h"
#include <algorithm>
#include <cmath>

// The pictures are drawn in float arithmetic: pi rounded to a float once.
static const float float_pi = (float)pi;

// Soft edge of a shape given by a signed distance (negative inside), w picture units wide.
static float inside(float d, float w) { return 1 - smoothstep(-w, w, d); }

// The title logo, shown 255 x 255: a ringed emblem with the name across it.
// Budget: added once, in a corner of scene 4 over its lattice; its letters are the title's
// own deliberate white.
image draw_tarsvihr() {
    image img = make_image(256, 256);
    shade(img, 3, [](float u, float v) {
        float x = u - 0.5f, y = v - 0.5f, r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
        float ring = inside(std::fabs(r - 0.42f) - 0.025f, 0.004f);
        float inner = inside(std::fabs(r - 0.34f) - 0.006f, 0.003f);
        float ticks = inside(std::fabs(r - 0.38f) - 0.02f, 0.003f) *
                      inside(std::fabs(std::fmod(a / (2 * float_pi) * 48 + 48.5f, 1.0f) - 0.5f) - 0.12f, 0.03f);
        float disc = (1 - smoothstep(0.0f, 0.34f, r)) * 0.35f;
        float glow = std::exp(-std::pow((r - 0.42f) / 0.06f, 2.0f)) * 0.4f;
        rgb hot = mix(rgb{1, 0.85f, 0.3f}, rgb{1, 0.3f, 0.1f}, v);
        return hot * (ring + glow) + rgb{1, 0.6f, 0.25f} * (0.7f * ticks + inner) + rgb{0.5f, 0.1f, 0.05f} * disc;
    });
    mask m = make_mask(256, 256);
    text_style s = {font_sans_bold, 100, 0.8f};
    s.size = 100 * 200 / text_width(s, "TARSIPEL");
    draw_text_centred(m, s, "TARSIPEL", 128, 128);
    mask halo = m;
    blur(halo, 4);
    for (size_t i = 0; i < img.px.size(); i++)  // cut the emblem behind the letters
        img.px[i] = img.px[i] * (1 - std::min(1.0f, halo.a[i] * 2.5f));
    add_mask(img, halo, {1, 0.5f, 0.2f});
    add_mask(img, m, {1, 1, 0.95f});
    return img;
}

// The closing picture: a striped sun going down over a grid, on the left; the closing
// words appear on the right half, so it stays dark there.
// Budget: a backdrop added once over all of scene 18 (its mesh and glow under it): 2 layers.
// The mesh under it is magenta and the glow of its lit vertices grey, so they already fill
// red and blue where they cross the sun: the sun is orange and rose with little green, and a
// yellow top would turn those crossings white.
image draw_loppu() {
    image img = make_image(512, 512);
    shade(img, 3, [](float u, float v) {
        const float horizon = 0.7f;
        rgb sky = mix(rgb{0, 0, 0}, rgb{0.35f, 0.05f, 0.3f}, std::pow(smoothstep(0.1f, horizon, v), 2.0f)) *
                  (1 - 0.7f * smoothstep(0.3f, 1.0f, u));
        float sx = u - 0.3f, sy = v - 0.52f, sr = std::sqrt(sx * sx + sy * sy);
        rgb c = sky + rgb{1, 0.25f, 0.35f} * (0.5f * std::exp(-sr * sr * 18));
        if (v < horizon) {
            // Stripes cut the lower half of the sun, thicker towards the horizon.
            float k = (v - 0.45f) / (horizon - 0.45f);
            float gap = 0.35f * k, d = std::fabs(std::fmod(v * 40, 1.0f) - 0.5f);
            float stripe = k > 0 ? smoothstep(gap - 0.03f, gap + 0.03f, d) : 1;
            float sun = inside(sr - 0.22f, 0.002f) * stripe;
            c = mix(c, mix(rgb{1, 0.38f, 0.08f}, rgb{1, 0.1f, 0.4f}, smoothstep(0.3f, 0.72f, v)), sun);
        } else {
            // The floor: lines running to a vanishing point below the sun, and across.
            float depth = (v - horizon) / (1 - horizon), z = 1 / (depth + 0.05f);
            float gx = (u - 0.3f) * z * 4, gz = z * 2;
            float lx = std::fabs(std::fmod(gx + 100.5f, 1.0f) - 0.5f), lz = std::fabs(std::fmod(gz, 1.0f) - 0.5f);
            float line = std::max(inside(0.5f - lx - 0.03f, z * 4 / 512), inside(0.5f - lz - 0.03f, z * z * 2 / 512 * 4));
            float fade = smoothstep(0.0f, 0.3f, depth) * (1 - 0.8f * smoothstep(0.3f, 1.0f, u));
            c = rgb{0.05f, 0, 0.08f} + rgb{0.9f, 0.2f, 1} * (line * fade) + rgb{1, 0.3f, 0.4f} * (0.25f * std::exp(-depth * 12) * (1 - u));
        }
        return c;
    });
    return img;
}

// Sound made visible: glowing waves over a row of level bars, on a deep blue ground.
// Budget: a backdrop, opaque in scene 3 (the rings multiply it, the flashes add) and brought
// in over scene 2 with a blend that never passes white: 1 layer.
image draw_aeaeni() {
    image img = make_image(512, 512);
    shade(img, 2, [](float u, float v) {
        rgb c = mix(rgb{0.02f, 0.02f, 0.12f}, rgb{0.1f, 0.02f, 0.2f}, v);
        for (int k = 0; k < 4; k++) {
            float f = 2 + 1.5f * k, ph = 1.3f * k;
            float y = 0.42f + 0.04f * k + (0.14f - 0.025f * k) * std::sin(2 * float_pi * f * u + ph) * std::sin(float_pi * u) *
                                              (0.6f + 0.4f * std::cos(7 * float_pi * u + k));
            float d = std::fabs(v - y);
            rgb col = k == 0 ? rgb{0.3f, 1, 0.9f} : k == 1 ? rgb{1, 0.4f, 0.8f} : k == 2 ? rgb{1, 0.8f, 0.3f} : rgb{0.5f, 0.6f, 1};
            c = c + col * (std::exp(-std::pow(d / 0.004f, 2.0f)) + 0.35f * std::exp(-d / 0.03f));
        }
        // Level bars along the bottom.
        int bar = (int)(u * 32);
        float fu = u * 32 - bar, level = 0.06f + 0.16f * hash01(bar, 0, 41) * std::sin(float_pi * (bar + 0.5f) / 32);
        if (v > 0.98f - level && fu > 0.15f && fu < 0.85f && std::fmod(v * 128, 1.0f) > 0.3f)
            c = c + mix(rgb{0.2f, 1, 0.5f}, rgb{1, 0.3f, 0.2f}, (0.98f - v) / 0.25f) * 0.8f;
        return c;
    });
    return img;
}

// A head in profile, facing right, as a lit silhouette before circles of colour.
// Budget: an opaque backdrop, once, under scene 8's mesh: 1 layer.
image draw_sidedude() {
    static const float outline[][2] = {
        {0.05f, 1.0f}, {0.08f, 0.78f}, {0.04f, 0.62f}, {0.03f, 0.45f}, {0.07f, 0.3f}, {0.15f, 0.2f},
        {0.27f, 0.15f}, {0.38f, 0.17f}, {0.46f, 0.24f}, {0.49f, 0.33f}, {0.485f, 0.38f}, {0.5f, 0.42f},
        {0.55f, 0.49f}, {0.5f, 0.51f}, {0.505f, 0.55f}, {0.49f, 0.575f}, {0.5f, 0.6f}, {0.48f, 0.64f},
        {0.485f, 0.68f}, {0.45f, 0.72f}, {0.36f, 0.74f}, {0.34f, 0.85f}, {0.36f, 1.0f}};
    const int n = sizeof outline / sizeof outline[0];
    image img = make_image(512, 512);
    shade(img, 3, [&](float u, float v) {
        float x = u * 1.1f - 0.05f, y = v;  // the head a little left of the middle
        bool in = false;
        float dist = 1e9f;
        for (int i = 0, j = n - 1; i < n; j = i++) {
            float xi = outline[i][0], yi = outline[i][1], xj = outline[j][0], yj = outline[j][1];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
            float ex = xj - xi, ey = yj - yi, t = std::clamp(((x - xi) * ex + (y - yi) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            float dx = x - xi - t * ex, dy = y - yi - t * ey;
            dist = std::min(dist, std::sqrt(dx * dx + dy * dy));
        }
        float cx = u - 0.62f, cy = v - 0.45f, r = std::sqrt(cx * cx + cy * cy);
        rgb back = mix(rgb{1, 0.45f, 0.2f}, rgb{0.5f, 0.05f, 0.35f}, smoothstep(0.0f, 0.7f, r));
        back = back * (0.75f + 0.25f * std::cos(r * 60));
        if (!in) return back + rgb{1, 0.9f, 0.6f} * (0.5f * std::exp(-dist * 40));
        float lines = 0.5f + 0.5f * std::cos(v * 2 * float_pi * 64);
        rgb body = rgb{0.02f, 0.03f, 0.08f} + rgb{0.1f, 0.35f, 0.6f} * (0.35f * lines * (1 - smoothstep(0.0f, 0.25f, dist)));
        return body + rgb{1, 0.85f, 0.6f} * std::exp(-dist * 120);
    });
    return img;
}

// A flower seen from above: two rings of shaded petals around a seeded heart.
// Budget: a backdrop added once over all of scene 13 (the lit corridor and its glow under it):
// 2 layers. Under it the corridor's red and blue are often full already, so the petals keep
// green near zero (over the corridor they turn it magenta, not white) and stay at about half
// strength, so that the corridor shows through the flower. Petals in rose, their rims
// tinted; the heart is orange, its seeds the brightest part.
image draw_kukka_3d() {
    image img = make_image(512, 512);
    shade(img, 3, [](float u, float v) {
        float x = u - 0.5f, y = v - 0.5f, r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
        rgb c = rgb{0.15f, 0.02f, 0.1f} * std::exp(-r * 5);
        // Petal layers, back first: reach is a rounded lobe per petal.
        const struct { int petals; float turn, reach; rgb tip, base; } layers[] = {
            {8, 0.2f, 0.46f, {0.6f, 0.08f, 0.4f}, {0.25f, 0.005f, 0.12f}},
            {8, 0.2f + float_pi / 8, 0.33f, {0.65f, 0.12f, 0.45f}, {0.4f, 0.02f, 0.2f}},
        };
        for (const auto &l : layers) {
            float p = (a + l.turn) * l.petals / (2 * float_pi);
            float f = p - std::floor(p) - 0.5f;  // -0.5..0.5 across a petal
            float lobe = std::sqrt(std::max(0.0f, 1 - 4 * f * f));
            float edge = l.reach * (0.35f + 0.65f * lobe);
            float cover = inside(r - edge, 0.003f);
            if (cover <= 0) continue;
            float k = r / edge;
            // Light from the upper left on a cupped petal; a vein down its middle.
            float light = 0.55f + 0.45f * std::cos(a + 2.3f) * k - 0.3f * std::fabs(f) * 2 * k;
            float vein = 1 - 0.35f * std::exp(-std::pow(f / 0.03f, 2.0f)) * k;
            rgb petal = mix(l.base, l.tip, smoothstep(0.1f, 0.95f, k)) * (light * vein) +
                        rgb{1, 0.3f, 0.8f} * (0.3f * smoothstep(0.85f, 1.0f, k) * lobe);
            c = mix(c * 0.4f, petal, cover);
        }
        // The heart: seeds on a golden-angle spiral.
        float heart = inside(r - 0.09f, 0.003f);
        if (heart > 0) {
            float best = 1e9f;
            for (int i = 0; i < 160; i++) {
                float sr = 0.0068f * std::sqrt((float)i), sa = i * 2.39996f;
                float dx = x - sr * std::cos(sa), dy = y - sr * std::sin(sa);
                best = std::min(best, dx * dx + dy * dy);
            }
            float seed = std::exp(-best / 0.000012f);
            rgb h = mix(rgb{0.85f, 0.3f, 0.03f}, rgb{1, 0.7f, 0.25f}, seed) * (1.1f - 3 * r);
            c = mix(c, h, heart);
        }
        return c;
    });
    return img;
}

// A target sight: rings, ticks and a broken cross, green on black. The edges are black, so
// the panels tile quietly when repeated.
// Budget: added 3 times (scene 5's three squares at 0.66, scene 14's three panels, whose
// rings line up when the camera looks through them). Green with little red and blue.
image draw_crossh2() {
    image img = make_image(256, 256);
    shade(img, 4, [](float u, float v) {
        float x = u - 0.5f, y = v - 0.5f, r = std::sqrt(x * x + y * y), a = std::atan2(y, x);
        const float w = 0.003f;
        float line = 0;
        line = std::max(line, inside(std::fabs(r - 0.44f) - 0.006f, w));
        line = std::max(line, inside(std::fabs(r - 0.3f) - 0.003f, w) * (std::fmod(a / (2 * float_pi) * 8 + 8.25f, 1.0f) < 0.5f));
        line = std::max(line, inside(std::fabs(r - 0.12f) - 0.004f, w));
        float tick = std::fabs(std::fmod(a / (2 * float_pi) * 36 + 36.5f, 1.0f) - 0.5f) * 2 * float_pi * r / 36;
        line = std::max(line, inside(tick - 0.002f, w) * inside(std::fabs(r - 0.40f) - 0.025f, w));
        float cross = std::min(std::fabs(x), std::fabs(y));
        line = std::max(line, inside(cross - 0.004f, w) * (r > 0.05f && r < 0.47f) * (r < 0.1f || r > 0.16f));
        line = std::max(line, inside(r - 0.012f, w));
        float glow = std::exp(-r * r * 30) * 0.12f * (r < 0.47f);
        return rgb{0.2f, 1, 0.35f} * line + rgb{0.1f, 0.6f, 0.25f} * glow;
    });
    return img;
}
