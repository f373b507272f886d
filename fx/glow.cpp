// The glow buffer: everything happens inside glow_texture and the frame's lower-left corner,
// with frame-buffer copies and no render target of its own.
#include "fx/glow.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/glow_tiles.h"
#include "fx/pixel_shortcuts.h"
#include "platform/gl.h"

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

static void level_quad(const glow_level &l) {
    glBegin(GL_POLYGON);
    glTexCoord2f(l.s0, l.t0); glVertex2f(0, 0);
    glTexCoord2f(l.s1, l.t0); glVertex2f(1, 0);
    glTexCoord2f(l.s1, l.t1); glVertex2f(1, 1);
    glTexCoord2f(l.s0, l.t1); glVertex2f(0, 1);
    glEnd();
}

// The shortcut (fx/glow_tiles.h): the level's quad once per scissor box of lit tiles.
static void level_quad_over_lit_tiles(const glow_level &l, const GLint view[4], const GLint *clip) {
    static window_box boxes[glow_tiles_most * glow_tiles_most];
    int n = lit_tile_boxes(l.s0, l.t0, l.s1, l.t1, view, clip, boxes);
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < n; i++) {
        glScissor(boxes[i].x, boxes[i].y, boxes[i].w, boxes[i].h);
        level_quad(l);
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
    GLint view[4], clip[4];
    glGetIntegerv(GL_VIEWPORT, view);
    bool tiles = pixel_shortcuts && read_glow_tiles(view);
    bool clipped = tiles && glIsEnabled(GL_SCISSOR_TEST);
    if (clipped) glGetIntegerv(GL_SCISSOR_BOX, clip);
    for (int i = 0; i < 4; i++) {
        float k = weights[i] * a;
        glColor3f(k, k, k);
        if (tiles) level_quad_over_lit_tiles(levels[i], view, clipped ? clip : nullptr);
        else level_quad(levels[i]);
    }
    glPopAttrib();
    glColor3f(1, 1, 1);
}

void glow_add_soft(float a) { glow_add(a, GL_LINEAR, soft_weights, false); }
void glow_add_soft_depth_tested(float a) { glow_add(a, GL_LINEAR, soft_weights, true); }
void glow_add_sharp(float a) { glow_add(a, GL_NEAREST, sharp_weights, false); }
