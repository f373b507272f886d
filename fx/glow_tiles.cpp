#include "fx/glow_tiles.h"
#include "assets/textures.h"
#include "platform/gl.h"
#include "platform/frame_scale.h"
#include <algorithm>
#include <cmath>
#include <cstring>

enum { glow_size = glow_texture_size };
static unsigned char glow_image[glow_size * glow_size * 3];  // bottom row first
static bool glow_border_lit;
static bool tiles_pay;

bool renderer_is_software(const char *renderer) {
    if (!renderer) return false;
    for (const char *name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (strstr(renderer, name)) return true;
    return false;
}

bool choose_glow_tiles() {
    return tiles_pay = renderer_is_software((const char *)glGetString(GL_RENDERER));
}

bool read_glow_tiles(const int view[4]) {
    const int most = glow_tiles_most * glow_tile_size * frame_scale;
    if (!tiles_pay || view[2] > most || view[3] > most) return false;
    GLint w = 0, h = 0, mode = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    GLfloat fog[4] = {0, 0, 0, 0}, border[4];
    if (glIsEnabled(GL_FOG)) glGetFloatv(GL_FOG_COLOR, fog);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    if (w != glow_size || h != glow_size || mode != GL_MODULATE || fog[0] > 0 || fog[1] > 0 || fog[2] > 0)
        return false;
    glow_border_lit = border[0] > 0 || border[1] > 0 || border[2] > 0;
    read_bound_texture_rgb(glow_image);
    return true;
}

// Any texel lit in columns c0..c1, rows r0..r1 (past the edges: the border)?
static bool texels_lit(int c0, int c1, int r0, int r1) {
    if (glow_border_lit && (c0 < 0 || r0 < 0 || c1 >= glow_size || r1 >= glow_size)) return true;
    for (int r = r0 < 0 ? 0 : r0; r <= r1 && r < glow_size; r++)
        for (int c = c0 < 0 ? 0 : c0; c <= c1 && c < glow_size; c++) {
            const unsigned char *p = glow_image + 3 * (r * glow_size + c);
            if (p[0] | p[1] | p[2]) return true;
        }
    return false;
}

// The texels that pixels first..last (centres, along a viewport side of n pixels) sample:
// linear filtering reads floor(u - 0.5) and the next, nearest floor(u). The rasterizer's
// interpolated u may stray from the exact value by far less than the 1/64 texel allowed.
static void texel_span(float s0, float s1, int n, int first, int last, int *lo, int *hi) {
    const double slack = 1.0 / 64;
    double u0 = glow_size * (s0 + (s1 - s0) * (first + 0.5) / n);
    double u1 = glow_size * (s0 + (s1 - s0) * (last + 0.5) / n);
    *lo = (int)std::floor(u0 - 0.5 - slack);
    *hi = (int)std::floor(u1 - 0.5 + slack) + 1;
}

int lit_tile_boxes(float s0, float t0, float s1, float t1, const int view[4], const int *clip,
                   window_box *boxes) {
    const int tile = glow_tile_size * frame_scale, w = view[2], h = view[3];
    const int columns = (w + tile - 1) / tile, rows = (h + tile - 1) / tile;
    struct tile_run { int c0, c1, r0, r1; };  // tiles c0..c1-1, rows r0..r1-1
    tile_run open[glow_tiles_most], next[glow_tiles_most];
    int open_count = 0, count = 0;
    // A finished run of tiles as a box in window pixels, cut to the caller's box.
    auto finish = [&](const tile_run &b) {
        int x0 = view[0] + b.c0 * tile, x1 = view[0] + std::min(b.c1 * tile, w);
        int y0 = view[1] + b.r0 * tile, y1 = view[1] + std::min(b.r1 * tile, h);
        if (clip) {
            x0 = std::max(x0, clip[0]), y0 = std::max(y0, clip[1]);
            x1 = std::min(x1, clip[0] + clip[2]), y1 = std::min(y1, clip[1] + clip[3]);
        }
        if (x1 > x0 && y1 > y0) boxes[count++] = {x0, y0, x1 - x0, y1 - y0};
    };
    for (int r = 0; r <= rows; r++) {
        int next_count = 0, r0 = 0, r1 = 0, run = -1;
        if (r < rows) texel_span(t0, t1, h, r * tile, std::min((r + 1) * tile, h) - 1, &r0, &r1);
        for (int c = 0; c <= columns && r < rows; c++) {
            bool lit = false;
            if (c < columns) {
                int c0, c1;
                texel_span(s0, s1, w, c * tile, std::min((c + 1) * tile, w) - 1, &c0, &c1);
                lit = texels_lit(c0, c1, r0, r1);
            }
            if (lit && run < 0) run = c;
            if (!lit && run >= 0) next[next_count++] = {run, c, r, r + 1}, run = -1;
        }
        // A run the same as a box of the row below extends it; boxes not extended are done.
        for (int i = 0; i < open_count; i++) {
            bool extended = false;
            for (int j = 0; j < next_count && !extended; j++)
                if (next[j].c0 == open[i].c0 && next[j].c1 == open[i].c1) next[j].r0 = open[i].r0, extended = true;
            if (!extended) finish(open[i]);
        }
        open_count = next_count;
        std::copy(next, next + next_count, open);
    }
    return count;
}
