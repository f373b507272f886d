// The glow buffer: everything happens inside glow_texture and the frame's lower-left corner,
// with frame-buffer copies and no render target of its own.
#include "fx/glow.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/overlays.h"
#include "shell/gl.h"
#include <algorithm>
#include <cmath>

// Where each reduction lives in glow_texture, in texture coordinates (y up).
struct glow_level { float s0, t0, s1, t1; };
static const glow_level levels[4] = {
    {0, 0, 0.25f, 0.25f},              // 1/4, lower left
    {0.875f, 0, 1, 0.125f},            // 1/8, lower right
    {0.9375f, 0.9375f, 1, 1},          // 1/16, upper right
    {0, 0.96875f, 0.03125f, 1},        // 1/32, upper left
};
static const float soft_weights[4] = {0.75f, 1, 1.25f, 1.75f};
static const float sharp_weights[4] = {1, 0.5f, 0.25f, 0.125f};

// The captured picture is in glow_texture: clear the frame and draw the whole picture,
// reduced, into each level's rectangle of the corner, then copy the corner back. The caller
// has pushed all attributes; this pops them.
static void build_levels_and_pop() {
    clear_to_black();
    glViewport(0, 0, glow_capture_size, glow_capture_size);
    load_texture_identity();
    load_screen_ortho(0, 1, 0, 1);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    disable_texture_generation();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, glow_texture);
    glColor3f(1, 1, 1);
    for (const glow_level &l : levels) {
        glBegin(GL_POLYGON);
        glTexCoord2f(0, 0); glVertex2f(l.s0, l.t0);
        glTexCoord2f(1, 0); glVertex2f(l.s1, l.t0);
        glTexCoord2f(1, 1); glVertex2f(l.s1, l.t1);
        glTexCoord2f(0, 1); glVertex2f(l.s0, l.t1);
        glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, glow_texture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, glow_capture_size, glow_capture_size, 0);
    glPopAttrib();
}

void glow_capture(int w, int h) {
    glPushAttrib(all_attrib_bits);
    glBindTexture(GL_TEXTURE_2D, glow_texture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, w, h, 0);
    build_levels_and_pop();
}

// Copy i is the capture magnified 1.06^i times about the point 53/30 (cx, cy) of the
// corner's -1..1 box.
void glow_capture_zoom(int w, int h, float cx, float cy) {
    glPushAttrib(all_attrib_bits);
    glBindTexture(GL_TEXTURE_2D, glow_texture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, w, h, 0);
    glViewport(0, 0, glow_capture_size, glow_capture_size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    set_additive_screen_state();
    load_texture_identity();
    load_screen_ortho(-1, 1, -1, 1);
    glPushMatrix();
    // The copies add onto the capture still in the corner: weights 0.15 down to 0.005.
    for (int i = 0; i < 30; i++) {
        float c = (float)(0.15 - 0.005 * i);
        glColor3f(c, c, c);
        glBindTexture(GL_TEXTURE_2D, glow_texture);
        glBegin(GL_POLYGON);
        glTexCoord2f(0, 0); glVertex2f(-1, -1);
        glTexCoord2f(1, 0); glVertex2f(1, -1);
        glTexCoord2f(1, 1); glVertex2f(1, 1);
        glTexCoord2f(0, 1); glVertex2f(-1, 1);
        glEnd();
        glScalef(1.06f, 1.06f, 1);
        glTranslatef(-0.1f * cx, -0.1f * cy, 0);
    }
    glPopMatrix();
    glColor3f(1, 1, 1);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, glow_capture_size, glow_capture_size, 0);
    build_levels_and_pop();
}

// A level adds its texels times a grey weight (modulate, additive blending), so a pixel whose
// sample reaches only black texels gains exactly nothing. The composite reads glow_texture
// back and draws each level's full-screen quad once per run of 32 x 32 screen tiles whose
// samples can reach a lit texel, through the scissor: every pixel drawn is computed as by
// the one unscissored quad, every pixel left out would have stayed as it was. A texture of
// another size, another environment, a lit border or a coloured fog get the plain quads.
enum { glow_size = glow_capture_size, glow_tile = 32 };
static unsigned char glow_image[glow_size * glow_size * 3];  // bottom row first
static bool glow_border_lit;

static bool can_cull_black() {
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

static void level_quad(const glow_level &l) {
    glBegin(GL_POLYGON);
    glTexCoord2f(l.s0, l.t0); glVertex2f(0, 0);
    glTexCoord2f(l.s1, l.t0); glVertex2f(1, 0);
    glTexCoord2f(l.s1, l.t1); glVertex2f(1, 1);
    glTexCoord2f(l.s0, l.t1); glVertex2f(0, 1);
    glEnd();
}

// The level's quad through the scissor box x0..x1, y0..y1 of the viewport, cut to the caller's
// own box when it has one.
static void scissored_quad(const glow_level &l, const GLint view[4], const GLint *box, int x0,
                           int y0, int x1, int y1) {
    x0 += view[0], x1 += view[0], y0 += view[1], y1 += view[1];
    if (box) {
        x0 = std::max(x0, box[0]), y0 = std::max(y0, box[1]);
        x1 = std::min(x1, box[0] + box[2]), y1 = std::min(y1, box[1] + box[3]);
    }
    if (x1 <= x0 || y1 <= y0) return;
    glScissor(x0, y0, x1 - x0, y1 - y0);
    level_quad(l);
}

// The level's quad over its lit tiles: each run of lit tiles in a row of tiles is one box,
// grown over the rows above that have the very same run, so that a glow lit all over draws
// one quad and a blob a few.
static void level_quad_lit_tiles(const glow_level &l, const GLint view[4], const GLint *box) {
    enum { most = 64 };  // tiles a side; more than this (a huge viewport) gets the plain quad
    int w = view[2], h = view[3], columns = (w + glow_tile - 1) / glow_tile, rows = (h + glow_tile - 1) / glow_tile;
    if (columns > most || rows > most) {
        glDisable(GL_SCISSOR_TEST);
        level_quad(l);
        return;
    }
    struct tile_box { int c0, c1, r0, r1; };  // tiles c0..c1-1, r0..r1-1
    tile_box open[most], next[most];
    int open_count = 0;
    glEnable(GL_SCISSOR_TEST);
    auto draw = [&](const tile_box &b) {
        scissored_quad(l, view, box, b.c0 * glow_tile, b.r0 * glow_tile, std::min(b.c1 * glow_tile, w),
                       std::min(b.r1 * glow_tile, h));
    };
    for (int r = 0; r <= rows; r++) {
        int next_count = 0, r0 = 0, r1 = 0, run = -1;
        if (r < rows) texel_span(l.t0, l.t1, h, r * glow_tile, std::min((r + 1) * glow_tile, h) - 1, &r0, &r1);
        for (int c = 0; c <= columns && r < rows; c++) {
            bool lit = false;
            if (c < columns) {
                int c0, c1;
                texel_span(l.s0, l.s1, w, c * glow_tile, std::min((c + 1) * glow_tile, w) - 1, &c0, &c1);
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
            if (!extended) draw(open[i]);
        }
        open_count = next_count;
        std::copy(next, next + next_count, open);
    }
}

// Restores every attribute, then leaves the current colour white. Depth tested, the quads
// go through the caller's depth test as the caller set it up.
static void glow_add(float a, GLint filter, const float weights[4], bool depth_tested) {
    glPushAttrib(all_attrib_bits);
    glBindTexture(GL_TEXTURE_2D, glow_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    set_additive_screen_state();
    if (depth_tested) glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    load_texture_identity();
    load_screen_ortho(0, 1, 0, 1);
    bool cull = can_cull_black();
    GLint view[4], box[4];
    glGetIntegerv(GL_VIEWPORT, view);
    bool boxed = glIsEnabled(GL_SCISSOR_TEST);
    if (boxed) glGetIntegerv(GL_SCISSOR_BOX, box);
    for (int i = 0; i < 4; i++) {
        float k = weights[i] * a;
        glColor3f(k, k, k);
        if (cull) level_quad_lit_tiles(levels[i], view, boxed ? box : nullptr);
        else level_quad(levels[i]);
    }
    glPopAttrib();
    glColor3f(1, 1, 1);
}

void glow_add_soft(float a) { glow_add(a, GL_LINEAR, soft_weights, false); }
void glow_add_soft_depth_tested(float a) { glow_add(a, GL_LINEAR, soft_weights, true); }
void glow_add_sharp(float a) { glow_add(a, GL_NEAREST, sharp_weights, false); }
