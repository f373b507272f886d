/*
 * Draws the frame-time plot into an image in memory and writes it as a PNG. Two lambdas turn demo
 * time and milliseconds into pixels, and the spans, lines, ticks and dots are placed through them.
 * Shapes are painted straight into the image from back to front, so later ones cover earlier ones.
 * Text is gathered in a separate mask and blended in last, which keeps labels readable above the
 * dots.
 */
#include "tools/scene_bench/frame_plot.h"
#include "platform/measures.h"
#include "tools/support/image.h"
#include "tools/support/text.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

static const int width = 1600, height = 600;
// Margins around the plot area, which is left with 1520 x 500 pixels.
static const int left = 64, right = 16, top = 56, bottom = 44;

// x1 and y1 are exclusive. Clipped to the image, not to the plot area; an empty or reversed
// rectangle paints nothing.
static void fill_rect(image &img, int x0, int y0, int x1, int y1, rgb c) {
    for (int y = std::max(0, y0); y < std::min(img.height, y1); y++)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); x++) img.at(x, y) = c;
}

// Every second run of `dash` pixels of a horizontal line.
static void dashed_row(image &img, int y, int dash, rgb c) {
    // Only x is kept in range, so y must lie inside the image. With dash 6, pixels 0 to 5 are
    // painted and 6 to 11 skipped.
    for (int x = left; x < width - right; x++)
        if ((x - left) / dash % 2 == 0) img.at(x, y) = c;
}

bool write_frame_plot(const char *path, const std::vector<frame_sample> &frames,
                      const std::vector<scene_start> &starts, const char *title, float from, float to) {
    // The y range covers all but the rarest spikes; frames beyond it sit on the top edge.
    std::vector<float> ms;
    for (const frame_sample &f : frames) ms.push_back(f.ms);
    std::sort(ms.begin(), ms.end());
    // The 99.5th percentile: index 995 of 1000 frames. Up to 200 frames it is simply the largest.
    float high = ms.empty() ? 0 : ms[ms.size() * 995 / 1000];
    // Adds 15 % headroom and rounds up to a whole 10 ms: 62 gives 71.3, then 80. The minimum of 50
    // keeps both budget lines inside the plot.
    float y_max = std::max(50.0f, std::ceil(high * 1.15f / 10) * 10);

    image img = make_image(width, height, {0.07f, 0.07f, 0.08f});
    mask text = make_mask(width, height);
    const text_style small = {font_sans, 12, 1}, big = {font_sans_bold, 15, 1};
    int x_end = width - right, y_end = height - bottom;
    // A span of a single frame has from equal to to, and px would divide by zero.
    if (!(to > from)) to = from + 0.25f;
    auto px = [&](float t) { return left + (int)std::lround((t - from) / (to - from) * (x_end - left)); };
    // y grows downwards, so 0 ms is at y_end. With y_max 50, 16.7 ms lands 167 pixels above it.
    auto py = [&](float v) { return y_end - (int)std::lround(std::min(v, y_max) / y_max * (y_end - top)); };
    fill_rect(img, left, top, x_end, y_end, {0.11f, 0.11f, 0.12f});

    // Scene spans: alternate shading, the number over each, a line at each start.
    for (size_t i = 0; i < starts.size(); i++) {
        // A span ends where the next begins, the last at the right edge, so starts must be in time
        // order.
        int x0 = px(starts[i].time), x1 = i + 1 < starts.size() ? px(starts[i + 1].time) : x_end;
        if (i % 2) fill_rect(img, x0, top, x1, y_end, {0.14f, 0.14f, 0.15f});
        fill_rect(img, x0, top, x0 + 1, y_end, {0.3f, 0.3f, 0.34f});
        char label[8];
        snprintf(label, sizeof label, "%d", starts[i].scene);
        draw_text(text, small, label, (x0 + x1) / 2.0f - text_width(small, label) / 2, top - 6.0f);
    }
    // Milliseconds: a faint line every 10 ms, labelled; the 60 and 30 fps budgets dashed.
    for (int v = 0; v <= (int)y_max; v += 10) {
        fill_rect(img, left, py((float)v), x_end, py((float)v) + 1, {0.2f, 0.2f, 0.22f});
        char label[16];
        snprintf(label, sizeof label, "%d", v);
        draw_text(text, small, label, left - 8 - text_width(small, label), py((float)v) + 4.0f);
    }
    dashed_row(img, py(1000 / 60.0f), 6, {0.3f, 0.8f, 0.4f});
    dashed_row(img, py(1000 / 30.0f), 6, {0.9f, 0.6f, 0.2f});
    draw_text(text, small, "16.7 ms", x_end - 52.0f, py(1000 / 60.0f) - 4.0f);
    draw_text(text, small, "33.3 ms", x_end - 52.0f, py(1000 / 30.0f) - 4.0f);
    // Pattern ticks along the bottom, at most about 28 of them: every 2 patterns over the show.
    float step = 2;
    while (step > 0.125f && (to - from) / (step / 2) <= 28) step /= 2;
    // Starts at the first multiple of step not before from; the small margin keeps a tick that
    // falls on to despite rounding. A range of 10 halves step to 0.5, as 0.25 would need 40
    // intervals.
    for (float t = std::ceil(from / step) * step; t <= to + 1e-4f; t += step) {
        fill_rect(img, px(t), y_end, px(t) + 1, y_end + 5, {0.5f, 0.5f, 0.55f});
        char label[16];
        snprintf(label, sizeof label, "%g", t);
        draw_text(text, small, label, px(t) - text_width(small, label) / 2, y_end + 18.0f);
    }

    for (const frame_sample &f : frames) {
        // Coloured by the true time, not the clamped height, so a spike held at the top edge is
        // still red.
        rgb c = f.ms <= 1000 / 60.0f ? rgb{0.35f, 0.85f, 0.45f}
              : f.ms <= 1000 / 30.0f ? rgb{0.95f, 0.75f, 0.25f} : rgb{0.95f, 0.3f, 0.3f};
        int x = px(f.time), y = py(f.ms);
        fill_rect(img, x - 1, y - 1, x + 1, y + 1, c);
    }

    draw_text(text, big, title, (float)left, 22.0f);
    draw_text(text, small, "frame time (ms) over demo time (patterns); scenes numbered above",
              (float)left, height - 8.0f);
    add_mask(img, text, {0.85f, 0.85f, 0.88f});
    return write_png(path, img);
}
