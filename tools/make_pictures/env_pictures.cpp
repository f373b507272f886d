// Environment maps for sphere mapping, and the surfaces that scenes tile with repeat wrapping.
#include "tools/make_pictures/pictures.h"
#include <cmath>

// The pictures are drawn in float arithmetic: pi rounded to a float once.
static const float float_pi = (float)pi;

struct vec3 { float x, y, z; };
static float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static vec3 unit(vec3 a) {
    float l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

// A reflected world: sky above, ground below, bright bands along the horizon, a skyline of
// hills, and a few suns. `up` tilts the world so that each map shows it from its own angle.
struct sun { vec3 dir; rgb colour; float size; };
struct world {
    rgb sky_top, sky_horizon, ground_horizon, ground_bottom, band, skyline;
    vec3 up;
    sun suns[3];
    float hills;      // skyline height
    int seed;
    float ripples;    // waves on the ground (water)
    float prism;      // rainbow bands in the sky (crystal)
    float stars;
};

static rgb world_colour(const world &w, vec3 r) {
    vec3 up = unit(w.up);
    vec3 side = unit({up.y, -up.x, 0.3f});
    vec3 front = {up.y * side.z - up.z * side.y, up.z * side.x - up.x * side.z, up.x * side.y - up.y * side.x};
    float e = dot(r, up);
    float az = std::atan2(dot(r, side), dot(r, front));
    if (w.ripples > 0 && e < 0)
        e += w.ripples * e * std::sin(40 * e + 3 * std::sin(5 * az)) * std::sin(7 * az + 20 * e);
    rgb c;
    if (e >= 0) {
        c = mix(w.sky_horizon, w.sky_top, std::pow(e, 0.45f));
        if (w.prism > 0) {
            float p = e * 9;
            rgb rainbow = {0.5f + 0.5f * std::cos(6.283f * p), 0.5f + 0.5f * std::cos(6.283f * (p - 0.33f)),
                           0.5f + 0.5f * std::cos(6.283f * (p - 0.67f))};
            c = c + rainbow * (w.prism * smoothstep(0.05f, 0.2f, e) * (1 - smoothstep(0.5f, 0.9f, e)));
        }
        if (w.stars > 0) {
            float sx = (az + float_pi) * 40, sy = e * 60;
            float h = hash01((int)std::floor(sx), (int)std::floor(sy), w.seed);
            float fx = sx - std::floor(sx) - 0.5f, fy = sy - std::floor(sy) - 0.5f;
            if (h > 0.93f) c = c + rgb{1, 1, 1} * (w.stars * std::exp(-(fx * fx + fy * fy) * 40) * smoothstep(0.05f, 0.3f, e));
        }
        // Hills: height is a periodic function of the azimuth, so it meets itself all round.
        float hill = w.hills * (0.55f + 0.25f * std::sin(3 * az + w.seed) + 0.15f * std::sin(7 * az + 2.0f * w.seed) +
                                0.08f * std::sin(17 * az + 0.7f * w.seed));
        if (e < hill) {
            float rim = std::exp(-(hill - e) * 60);
            c = mix(w.skyline, w.band, rim * 0.6f);
        }
    } else {
        c = mix(w.ground_horizon, w.ground_bottom, std::pow(-e, 0.6f));
    }
    // Horizon bands: one bright, a thin echo above, a soft reflection below.
    c = c + w.band * (1.2f * std::exp(-std::pow(e / 0.025f, 2.0f)) + 0.5f * std::exp(-std::pow((e - 0.3f) / 0.012f, 2.0f)) +
                      0.35f * std::exp(-std::pow((e + 0.12f) / 0.05f, 2.0f)));
    for (const sun &s : w.suns) {
        if (s.size <= 0) continue;
        float d = dot(r, unit(s.dir));
        c = c + s.colour * (std::exp((d - 1) * 4000 / s.size) * 3 + std::exp((d - 1) * 60 / s.size) * 0.6f +
                            std::exp((d - 1) * 6) * 0.15f);
    }
    return c;
}

// The world as a mirrored ball shows it. The rim of the ball reflects the direction straight
// back, so everything outside the disc takes that colour. The disc stops just short of the
// edges, which are thus one flat colour: the map tiles without seams when a scene scales
// its coordinates.
static image sphere_map(const world &w, int size = 512) {
    image img = make_image(size, size);
    rgb back = world_colour(w, {0, 0, -1});
    shade(img, 3, [&](float u, float v) {
        float a = (2 * u - 1) * 1.02f, b = (2 * v - 1) * 1.02f;  // t = 0 (the top row) reflects downward
        float rr = a * a + b * b;
        if (rr >= 1) return back;
        float nz = std::sqrt(1 - rr);
        vec3 r = {2 * nz * a, 2 * nz * b, 2 * nz * nz - 1};
        return world_colour(w, r);
    });
    return img;
}

// Brightness budgets. Each picture is drawn for the way its scenes use it:
// - "added N times": the most layers of it that additive passes stack on one pixel (both
//   faces of a mesh drawn without culling, nested copies, overlapping boxes, glows of it),
//   times their colour. Where the weakest channel times N reaches 250 the pixel is pure
//   white, so such pictures keep that channel low almost everywhere: mostly dark, with
//   saturated colours and narrow highlights, and overlapping copies build colour instead
//   of white.
// - "opaque": drawn once over what is behind; only its glow or overlays add to it.
// - "backdrop": fills the screen, so the overlays added over it need headroom.
// - "multiplies": the frame is multiplied by it; black would cut it away.
// tests/unit/picture_test.cpp holds the same budgets and checks the drawn files against them.

// Budget: opaque on scene 7's inner mesh (the blue shell added over it) and scene 12's mesh
// (sharp glow 0.4 added): about 2 layers.
image draw_redenvi() {
    world w = {{0.25f, 0.02f, 0.02f}, {1.0f, 0.35f, 0.1f}, {0.6f, 0.1f, 0.05f}, {0.05f, 0, 0},
               {1, 0.75f, 0.45f}, {0.12f, 0.01f, 0.01f}, {0, -1, 0.25f},
               {{{0.5f, -0.6f, 0.6f}, {1, 0.9f, 0.7f}, 1}, {{-0.7f, -0.3f, 0.2f}, {1, 0.4f, 0.2f}, 0.6f}, {}},
               0.06f, 1, 0, 0, 0};
    return sphere_map(w);
}

// Budget: opaque on scene 11's mesh with a soft glow (0.25) of it: about 2 layers. The scene
// scales its coordinates by 2 and slides them, so the corners (the reflection straight back)
// show as much as the disc: the world is tilted so that they fall in the dark sky, not on
// the horizon band.
image draw_red2envi() {
    world w = {{0.2f, 0, 0.15f}, {0.95f, 0.15f, 0.3f}, {0.4f, 0.02f, 0.15f}, {0.02f, 0, 0.02f},
               {1, 0.5f, 0.7f}, {0.08f, 0, 0.05f}, {0.3f, -1, -0.4f},
               {{{-0.4f, -0.8f, 0.5f}, {1, 0.8f, 0.9f}, 1.5f}, {{0.8f, 0.1f, 0.4f}, {1, 0.3f, 0.5f}, 0.5f}, {}},
               0.1f, 2, 0, 0, 0};
    return sphere_map(w);
}

// Budget: added 4 times (scene 10 draws its mesh additively without culling, so front and
// back faces add, with a soft glow of 0.33 over it, first over scene 9's picture). Dark amber
// with a narrow gold horizon and one sun.
image draw_red3envi() {
    world w = {{0.12f, 0.03f, 0}, {0.7f, 0.3f, 0.04f}, {0.3f, 0.1f, 0}, {0.03f, 0.01f, 0},
               {1, 0.6f, 0.12f}, {0.06f, 0.015f, 0}, {-0.2f, -1, -0.3f},
               {{{0.1f, -0.9f, 0.5f}, {1, 0.8f, 0.35f}, 1.2f}, {}, {}},
               0.04f, 3, 0, 0, 0};
    return sphere_map(w);
}

// Budget: opaque as scene 6's room (a backdrop, with the mirror's sharp glow over it) and
// added 6 times where scene 14's thin spikes crowd. Saturated red, so the spikes build red.
image draw_red4envi() {
    world w = {{0.08f, 0, 0}, {0.8f, 0.05f, 0.02f}, {0.3f, 0.01f, 0}, {0, 0, 0},
               {1, 0.25f, 0.1f}, {0.03f, 0, 0}, {0, -1, -0.5f},
               {{{0.6f, -0.5f, 0.6f}, {1, 0.45f, 0.2f}, 0.7f}, {{-0.6f, -0.5f, 0.6f}, {1, 0.2f, 0.1f}, 0.7f},
                {{0, 0.6f, 0.8f}, {0.8f, 0.1f, 0.05f}, 1}},
               0.12f, 4, 0, 0, 0};
    return sphere_map(w);
}

// Budget: opaque on scene 9's rolling model and scene 15's wobbling mesh: 1 layer. Scene 15's
// light rays are added over the mesh; they are grey-blue and reach white on their own where
// the cloud is bright, and this pink keeps green low so that their fringes over the mesh
// build pink, not white. Its highlights are pink too, only the suns' cores near white.
image draw_red5envi() {
    world w = {{0.3f, 0.02f, 0.25f}, {1, 0.22f, 0.55f}, {0.5f, 0.05f, 0.3f}, {0.05f, 0, 0.05f},
               {1, 0.45f, 0.8f}, {0.2f, 0.02f, 0.12f}, {0.5f, -1, 0.2f},
               {{{0.3f, -0.4f, 0.85f}, {1, 0.6f, 0.95f}, 1.2f}, {{-0.5f, -0.7f, -0.3f}, {1, 0.3f, 0.75f}, 1}, {}},
               0.07f, 5, 0, 0, 0.5f};
    return sphere_map(w);
}

// Budget: opaque on scene 8's mesh (its burst copies are blended, not added) and on scene
// 17's mesh, whose zoom-blurred glow adds about 4.7 times the mesh over it and over the
// enclosure around it: 6 layers for green and blue. Red chrome: the red channel may be
// bright, green and blue stay low, so the glow builds red instead of white.
image draw_red6envi() {
    world w = {{0.3f, 0.03f, 0.05f}, {0.95f, 0.12f, 0.08f}, {0.45f, 0.02f, 0.03f}, {0.1f, 0, 0},
               {1, 0.2f, 0.1f}, {0.25f, 0.01f, 0.01f}, {-0.4f, -1, 0.1f},
               {{{0.2f, -0.7f, 0.7f}, {1, 0.3f, 0.25f}, 0.5f}, {{-0.6f, -0.2f, 0.7f}, {1, 0.25f, 0.3f}, 0.3f}, {}},
               0.02f, 6, 0, 0, 0};
    return sphere_map(w);
}

// Budget: added 4 times (scene 2's boxes, both faces and overlapping at a slant; scene 4's
// lattice planes; scene 7's shell over its mesh), and opaque at half grey as scene 12's tube
// wall. Deep blue with a cyan horizon; the red channel stays low.
image draw_blueenvi() {
    world w = {{0, 0.02f, 0.12f}, {0.15f, 0.45f, 0.95f}, {0.03f, 0.1f, 0.32f}, {0, 0, 0.04f},
               {0.3f, 0.75f, 1}, {0.01f, 0.03f, 0.1f}, {0, -1, 0.4f},
               {{{0.4f, -0.7f, 0.6f}, {0.6f, 0.85f, 1}, 0.6f}, {}, {}},
               0.08f, 7, 0, 0, 0.4f};
    return sphere_map(w);
}

// Budget: opaque as scene 17's enclosure, a backdrop all round with the text overlay (0.5)
// and the meshes' red glow (up to 1.4) over it: red and green must stay low, or red glow
// over a cyan wall makes white. Deep blue water with a narrow blue-green line.
image draw_watenvi() {
    world w = {{0.01f, 0.04f, 0.25f}, {0.02f, 0.2f, 0.6f}, {0, 0.08f, 0.3f}, {0, 0.01f, 0.06f},
               {0.05f, 0.45f, 0.95f}, {0.01f, 0.04f, 0.14f}, {0.2f, -1, -0.2f},
               {{{-0.3f, -0.8f, 0.5f}, {0.3f, 0.5f, 1}, 1.2f}, {}, {}},
               0.03f, 8, 0.35f, 0, 0};
    return sphere_map(w);
}

// Budget: added 3 times (scene 4's lattice planes at half grey, several deep, and the mesh
// added during the fly-in) and opaque on the mesh afterwards. Violet and orange.
image draw_inf3envi() {
    world w = {{0.1f, 0, 0.25f}, {0.9f, 0.25f, 0.15f}, {0.3f, 0, 0.4f}, {0.02f, 0, 0.05f},
               {1, 0.5f, 0.2f}, {0.06f, 0, 0.12f}, {-0.3f, -1, 0.5f},
               {{{0, -0.3f, 0.95f}, {1, 0.45f, 0.12f}, 2}, {{0.7f, -0.6f, -0.2f}, {0.45f, 0.2f, 1}, 0.8f}, {}},
               0.05f, 9, 0, 0, 0.15f};
    return sphere_map(w);
}

// Budget: added 6 times (scene 5's ball, both faces, and 276 spines crowding over it; scene
// 18's folded mesh, both faces, with a soft glow of 0.5) and multiplies (scene 3's rings
// multiply the frame by the window from the middle to the middle plus s, s = 0 at first and
// 0.1 for most of the scene, several rings over each other). A dark ice world with narrow
// blue and violet lights, their green held down: in scene 18 the glow of the mesh's lit
// vertices adds grey light over the mesh, and where the mesh has filled red and blue, its
// green is all that stands between that light and white. Its middle is a magenta lens
// reaching past that window: multiplied over and over, it keeps the red and blue of scene
// 3's picture and takes away green, so the rings show as violet shapes in the waves, not as
// black; added, its green stays low enough that six layers give magenta, not white.
// The lens is whole out to this distance from the middle (in picture widths): scene 3's
// rings multiply by the window up to 0.1 beyond the middle in both directions.
static const float crysenvi_lens_radius = 0.15f;

image draw_crysenvi() {
    world w = {{0.01f, 0.02f, 0.08f}, {0.03f, 0.1f, 0.3f}, {0.015f, 0.05f, 0.15f}, {0, 0.005f, 0.03f},
               {0.05f, 0.22f, 0.85f}, {0.01f, 0.02f, 0.07f}, {0.1f, -1, 0.3f},
               {{{0.5f, -0.5f, 0.7f}, {0.1f, 0.3f, 0.85f}, 0.25f}, {{-0.6f, -0.6f, 0.5f}, {0.4f, 0.05f, 0.85f}, 0.2f},
                {{0, 0.7f, 0.7f}, {0.05f, 0.32f, 0.85f}, 0.3f}},
               0.09f, 10, 0, 0.08f, 0};
    image img = sphere_map(w);
    for (int y = 0; y < img.height; y++)
        for (int x = 0; x < img.width; x++) {
            float dx = (x + 0.5f) / img.width - 0.5f, dy = (y + 0.5f) / img.height - 0.5f;
            float r = std::sqrt(dx * dx + dy * dy), k = 1 - smoothstep(crysenvi_lens_radius, 0.2f, r);
            if (k <= 0) continue;
            // Six facets, and violet towards the rim.
            float facet = 1 - 0.12f * (1 - std::cos(6 * std::atan2(dy, dx))) * smoothstep(0.0f, 0.05f, r);
            rgb lens = mix(rgb{1, 0.12f, 1}, rgb{0.7f, 0.1f, 1}, smoothstep(0.0f, crysenvi_lens_radius, r)) * facet;
            img.at(x, y) = mix(img.at(x, y), lens, k);
        }
    return img;
}

// Dense smoke: warped fractal noise, periodic on the picture so scaled copies meet cleanly.
// Budget: opaque, a backdrop all round scene 1's camera (the plasma darkens it), with the
// title lines, cards and text fragments added over it: 1.5 layers. Violet-grey, its wisps
// kept off white so that only the text reaches it.
image draw_smoketex() {
    image img = make_image(512, 512);
    shade(img, 1, [](float u, float v) {
        float x = u * 4, y = v * 4;
        float wx = tiled_fbm(x + 1.7f, y + 9.2f, 4, 5, 11), wy = tiled_fbm(x + 8.3f, y + 2.8f, 4, 5, 12);
        float n = tiled_fbm(x + 4 * wx, y + 4 * wy, 4, 6, 13);
        float d = smoothstep(0.25f, 0.8f, n);
        float wisp = std::pow(smoothstep(0.45f, 0.75f, tiled_fbm(x + 2 * wy, y + 2 * wx, 4, 6, 14)), 2.0f);
        rgb deep = {0.03f, 0.025f, 0.06f}, smoke = {0.4f, 0.37f, 0.48f}, light = {0.9f, 0.75f, 0.65f};
        return mix(deep, smoke, d) + light * (0.35f * wisp);
    });
    return img;
}

// Speckles: a grain of single bright pixels over patches of coarser grit.
// Budget: added 12 times (scene 16's 276 boxes, up to six faces each with no culling and no
// depth test, crowd a dozen deep in the middle of the swarm, and its soft glow of 0.5 adds
// 2.4 times the small copy of that crowd). Nearly black, sparse grains in blue, magenta and
// red: green stays near zero everywhere, so however many grains pile up they build violet
// and red, never white.
image draw_noise3() {
    image img = make_image(256, 256);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            float patch = tiled_fbm(x / 32.0f, y / 32.0f, 8, 3, 21);
            float grain = hash01(x, y, 22), grit = hash01(x / 2, y / 2, 23);
            float v = 0.03f * patch + (grain > 0.9f ? 0.8f * grain : 0.0f) + (grit > 1.2f - patch * 0.6f ? 0.12f : 0.0f);
            float pick = hash01(x, y, 24);
            rgb tint = pick < 0.4f ? rgb{0.15f, 0.02f, 1} : pick < 0.75f ? rgb{1, 0.03f, 0.6f} : rgb{1, 0.1f, 0.02f};
            img.at(x, y) = mix(rgb{0.6f, 0.05f, 0.9f}, tint, smoothstep(0.05f, 0.2f, v)) * v;
        }
    return img;
}

// Rings around a centre on the torus: near the centre the squared distance is the plane's,
// and it repeats with the picture, so the rings tile.
static float torus_distance(float u, float v, float cu, float cv) {
    float su = std::sin(float_pi * (u - cu)), sv = std::sin(float_pi * (v - cv));
    return std::sqrt(su * su + sv * sv) / float_pi;
}

// Two sets of narrow rings; where they cross, the colours add. Each colour leaves one
// channel dark, so crossings brighten without turning white.
static image moire(float f1, float f2, float cu1, float cv1, float cu2, float cv2, rgb c1, rgb c2, rgb ground) {
    image img = make_image(512, 512);
    shade(img, 2, [&](float u, float v) {
        float a = 0.5f + 0.5f * std::cos(2 * float_pi * f1 * torus_distance(u, v, cu1, cv1));
        float b = 0.5f + 0.5f * std::cos(2 * float_pi * f2 * torus_distance(u, v, cu2, cv2));
        a = std::pow(a, 10.0f);
        b = std::pow(b, 10.0f);
        return ground + c1 * a + c2 * b;
    });
    return img;
}

// Budget: added 8 times (scene 9's six nested shells, both faces, lit at most 0.84 and mostly
// less; scene 4's lattice planes at half grey). Blue and violet rings on deep violet, with
// next to no green: during scene 9's first patterns the frame keeps nearly all of the
// previous one (the trails), so the shells' light piles up many times over, and without
// green it piles up to violet instead of white. Scene 9 scales its coordinates by 0 to 0.8
// from the corner, so near the corner the picture is what whole shells show: it is dark
// violet there like everywhere between the rings.
image draw_interfer() {
    return moire(40, 43, 0.3f, 0.35f, 0.7f, 0.62f, {0, 0.05f, 0.9f}, {0.4f, 0, 0.8f}, {0.02f, 0.004f, 0.06f});
}

// Budget: added 5 times (scene 5's six shell copies around the camera, lit at most 0.84).
// Orange and green rings on a warm dark ground, with no blue to make white.
image draw_interfr2() {
    return moire(28, 31, 0.5f, 0.5f, 0.62f, 0.41f, {0.8f, 0.3f, 0.01f}, {0.08f, 0.7f, 0.12f}, {0.03f, 0.015f, 0.005f});
}

// Isometric cubes in a stack that repeats with the picture: 8 columns, 10 rows of hexagons.
// Budget: opaque as scene 7's warped backdrop with the stepping overlay (0.3) added, added as
// the overlays of scenes 6, 7 and 14, and opaque on scene 13's boxes with a soft glow of 0.4
// of them and the flower over both: 4 layers. The glow adds 1.9 times a blur of the boxes,
// in which magenta and blue cubes mix: both colours keep green low, or the mix turns
// the glow white, and the shaded sides are dark, so the glow lights up around the lit faces
// and seams instead of filling the corridor. Lit faces and seams brightened in their own
// colour, so no seam mixes two colours towards grey.
image draw_3dstylee() {
    image img = make_image(512, 512);
    const int cols = 8, rows = 10;
    shade(img, 3, [&](float u, float v) {
        float x = u * cols, y = v * rows;
        // Nearest hexagon centre: rows are offset by half a column every other row.
        float best = 1e9f, bx = 0, by = 0;
        int brow = 0;
        for (int j = (int)std::floor(y) - 1; j <= (int)std::floor(y) + 2; j++)
            for (int i = (int)std::floor(x) - 1; i <= (int)std::floor(x) + 2; i++) {
                float cx = i + ((j & 1) ? 0.5f : 0.0f), cy = (float)j;
                float dx = x - cx, dy = (y - cy) * 1.15f;
                float d = dx * dx + dy * dy;
                if (d < best) best = d, bx = dx, by = dy, brow = j;
            }
        float ang = std::atan2(-by, bx);  // up is negative v
        int face = (ang > float_pi / 6 && ang < 5 * float_pi / 6) ? 0 : (ang >= 5 * float_pi / 6 || ang < -float_pi / 2) ? 1 : 2;
        // Edge lines: the three seams from the centre and the hexagon outline.
        float seam = 1e9f;
        for (float a : {float_pi / 6, 5 * float_pi / 6, -float_pi / 2}) {
            float ex = std::cos(a), ey = -std::sin(a);
            float along = bx * ex + by * ey;
            if (along > 0) seam = std::fmin(seam, std::fabs(bx * ey - by * ex));
        }
        float rim = 0;
        for (int k = 0; k < 6; k++) {
            float a = float_pi / 3 * k;
            rim = std::fmax(rim, bx * std::cos(a) + by * std::sin(a));
        }
        float line = std::fmax(1 - smoothstep(0.0f, 0.03f, seam), smoothstep(0.47f, 0.5f, rim));
        int mod = ((brow % 2) + 2) % 2;
        rgb base = mod ? rgb{0.06f, 0.28f, 1} : rgb{0.9f, 0.05f, 0.72f};
        float shadeval = face == 0 ? 0.75f : face == 1 ? 0.25f : 0.07f;
        rgb c = base * (shadeval + (face == 0 ? 0.25f * (1 - 2 * std::sqrt(best)) : 0.0f));
        return mix(c, base * 1.2f, line * 0.8f);
    });
    return img;
}

// Colour plasma from whole waves of the picture, so it repeats; banded by a palette.
// Budget: opaque as scene 11's swirling backdrop at 0.75 grey with the strips (0.3, twice)
// added, and as the strips of scene 12: 1.4 layers. Its three channels run a third of a
// cycle apart, so the weakest stays low.
image draw_vepsor() {
    image img = make_image(512, 512);
    shade(img, 2, [](float u, float v) {
        float a = 2 * float_pi * u, b = 2 * float_pi * v;
        float p = std::sin(3 * a + 2 * std::sin(b)) + std::sin(2 * b + std::cos(a)) + std::sin(a + b + std::sin(4 * a)) +
                  0.5f * std::sin(5 * a - 3 * b);
        float q = p * 0.9f;
        rgb c = {0.5f + 0.5f * std::cos(q * 2.0f), 0.5f + 0.5f * std::cos(q * 2.0f + 2.1f), 0.5f + 0.5f * std::cos(q * 2.0f + 4.2f)};
        float bands = 0.75f + 0.25f * std::cos(q * 14);
        return c * bands;
    });
    return img;
}
