/*
 * Sets fixed-function GL state for drawing: projections, blending and sphere-map presets, a unit
 * quad and matrix copies. Each preset changes only the state it names; the rest carries over from
 * earlier drawing. The projection loaders finish in modelview mode with an identity matrix.
 */
#include "fx/gl_setup.h"
#include "platform/gl.h"

void load_perspective(double fovy, double z_near, double z_far) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio is always 1.2, whatever the viewport's shape.
    gluPerspective(fovy, 1.2, z_near, z_far);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Leaves the texture matrix current, so later matrix calls act on it until the mode is switched.
void load_texture_identity() {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
}

void load_screen_ortho(double left, double right, double bottom, double top) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(left, right, bottom, top);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Fills the viewport under load_screen_ortho(0, 1, 0, 1) with an identity modelview.
void draw_screen_quad() {
    glBegin(GL_POLYGON);
    glVertex2f(0, 0);
    glVertex2f(1, 0);
    glVertex2f(1, 1);
    glVertex2f(0, 1);
    glEnd();
}

void draw_screen_quad_textured(float s_max, float t_max) {
    glBegin(GL_POLYGON);
    glTexCoord2f(0, 0);         glVertex2f(0, 0);
    glTexCoord2f(s_max, 0);     glVertex2f(1, 0);
    glTexCoord2f(s_max, t_max); glVertex2f(1, 1);
    glTexCoord2f(0, t_max);     glVertex2f(0, 1);
    glEnd();
}

void set_additive_screen_state() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

void set_textured_screen_state() {
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    disable_texture_generation();
}

void enable_sphere_map() {
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
}

void disable_texture_generation() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

// What the added states share; lighting is left to the caller.
static void set_additive_sphere_map_common() {
    // Without culling or depth test both sides of a shape add to the frame, and the drawing order
    // does not change the sum.
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // Sphere mapping and lighting need unit normals, which a scaled modelview matrix would stretch
    // or shrink.
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    enable_sphere_map();
}

void set_solid_sphere_map_state() {
    glDisable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    enable_sphere_map();
}

void set_additive_sphere_map_state() {
    glDisable(GL_LIGHTING);
    set_additive_sphere_map_common();
}

void set_lit_additive_sphere_map_state(const float direction[4], float level) {
    const GLfloat diffuse[4] = {level, level, level, 1};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // GL transforms this by the modelview matrix current at the call, so the view must be loaded
    // first; w = 0 makes it a directional light.
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    set_additive_sphere_map_common();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Both arrays must keep the same order, since index i pairs a saved matrix with its mode.
static const GLenum matrix_modes[3] = {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE};
static const GLenum matrix_reads[3] = {GL_PROJECTION_MATRIX, GL_MODELVIEW_MATRIX, GL_TEXTURE_MATRIX};

void save_matrices(saved_matrices *s) {
    for (int i = 0; i < 3; i++) glGetFloatv(matrix_reads[i], s->m[i]);
}

// Leaves GL_TEXTURE as the matrix mode, being last in matrix_modes.
void restore_matrices(const saved_matrices *s) {
    for (int i = 0; i < 3; i++) {
        glMatrixMode(matrix_modes[i]);
        glLoadMatrixf(s->m[i]);
    }
}

// glClear obeys the write masks, so colour and depth writes must be on.
void clear_to_black() {
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
