// The layer's server state: capabilities, the attribute stacks, the matrix stacks, the
// parameters of light, fog, points and texture generation, and the queries the show makes.
#include "platform/web/gl_layer.h"
#include "platform/web/webgl.h"
#include <GL/glu.h>
#include <cmath>
#include <cstring>

// Holds the GL state as plain data that draws and queries read back. Setters write gl_state or
// gl_client and send nothing to WebGL; a draw later compares and sends what it needs. Matrix calls
// work in place on the top of the stack chosen by matrix_mode, and the attribute stacks save whole
// copies and bring back the groups named in the mask. reset_fixed_state and reset_matrices set the
// starting values and must run before the first use. Popping the texture group is the exception
// that reaches WebGL, so it flushes pending draws first.
fixed_state gl_state;
client_state gl_client;

// Holds the first error since the last glGetError; later ones are dropped until it is read.
static GLenum error_flag = GL_NO_ERROR;
void set_error(GLenum error) {
    if (error_flag == GL_NO_ERROR) error_flag = error;
}

// GL's initial state: what a new context holds.
static fixed_state initial_state() {
    fixed_state s;
    // Zero leaves the capabilities off and the numbers at 0, so just the values that start
    // otherwise are set below.
    memset(&s, 0, sizeof s);
    // Dithering is the one capability GL starts with enabled.
    s.dither = true;
    s.blend_src = GL_ONE;
    s.blend_dst = GL_ZERO;
    s.alpha_func = GL_ALWAYS;
    for (bool &m : s.color_mask) m = true;
    s.depth_mask = true;
    s.depth_func = GL_LESS;
    s.clear_depth = 1;
    s.depth_range[1] = 1;
    s.matrix_mode = GL_MODELVIEW;
    s.shade_model = GL_SMOOTH;
    s.cull_mode = GL_BACK;
    s.point_size = 1;
    s.fog_params = {GL_EXP, 1, 0, 1, {0, 0, 0, 0}};
    // Position, diffuse, ambient. The position's w of 0 makes it a directional light along the
    // eye's +z axis.
    s.light = {{0, 0, 1, 0}, {1, 1, 1, 1}, {0, 0, 0, 1}};
    s.gen_mode_s = s.gen_mode_t = GL_EYE_LINEAR;
    s.env_mode = GL_MODULATE;
    s.color[0] = s.color[1] = s.color[2] = s.color[3] = 1;
    s.normal[2] = 1;
    s.point_smooth_hint = s.fog_hint = GL_DONT_CARE;
    return s;
}

void reset_fixed_state(int width, int height) {
    gl_state = initial_state();
    // Viewport and scissor box both start as the whole frame; their origins stay 0 from the
    // initial state.
    gl_state.viewport[2] = gl_state.scissor[2] = width;
    gl_state.viewport[3] = gl_state.scissor[3] = height;
    // Clears the array pointers and their enabled flags; the alignments then get GL's default of 4
    // bytes.
    gl_client = {};
    gl_client.pack_alignment = gl_client.unpack_alignment = 4;
}

// --- Matrices -------------------------------------------------------------------------------

enum { stack_depth = 32 };
// Column-major, as GL passes matrices: row i of column j is at [j * 4 + i], so a translation sits
// in elements 12 to 14. The first index is the stack number.
static float stacks[3][stack_depth][16];
// Index of the top matrix of each stack, not a count: 0 means the base matrix alone.
static int stack_top[3];

static void identity(float *m) {
    memset(m, 0, 16 * sizeof *m);
    m[0] = m[5] = m[10] = m[15] = 1;
}

void reset_matrices() {
    for (int s = 0; s < 3; s++) {
        stack_top[s] = 0;
        identity(stacks[s][0]);
    }
}

// A mode other than projection or texture selects the model-view stack, so the result is always a
// valid index.
int matrix_stack_of(GLenum mode) { return mode == GL_PROJECTION ? 1 : mode == GL_TEXTURE ? 2 : 0; }
// Points into the stack itself, so writes change the top matrix. After a push or pop the pointer
// no longer names the top.
float *current_matrix(int stack) { return stacks[stack][stack_top[stack]]; }
static float *current() { return current_matrix(matrix_stack_of(gl_state.matrix_mode)); }

void multiply_current(const float b[16]) {
    // Computes a * b, so b acts on a vertex before what was there. The product goes to r first,
    // because each row of a is read four times and would be spoilt by writing in place.
    float *a = current(), r[16];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            r[j * 4 + i] = a[i] * b[j * 4] + a[4 + i] * b[j * 4 + 1] + a[8 + i] * b[j * 4 + 2] + a[12 + i] * b[j * 4 + 3];
    memcpy(a, r, sizeof r);
}

extern "C" {

void glMatrixMode(GLenum mode) { gl_state.matrix_mode = mode; }
void glLoadIdentity() { identity(current()); }
void glLoadMatrixf(const GLfloat *m) { memcpy(current(), m, 16 * sizeof *m); }

void glMultMatrixf(const GLfloat *m) {
    if (recording_list()) return record_op(op_mult_matrix, m, 16);
    multiply_current(m);
}

void glPushMatrix() {
    // While compiling, the limit is not checked here; it is checked when the list is called,
    // against the stack as it is then.
    if (recording_list()) return record_op(op_push_matrix, nullptr, 0);
    int s = matrix_stack_of(gl_state.matrix_mode);
    // The stack holds 32 matrices, so 31 pushes fit above the base; the next sets the error and
    // changes nothing.
    if (stack_top[s] + 1 >= stack_depth) return set_error(GL_STACK_OVERFLOW);
    memcpy(stacks[s][stack_top[s] + 1], stacks[s][stack_top[s]], 16 * sizeof(float));
    stack_top[s]++;
}

void glPopMatrix() {
    if (recording_list()) return record_op(op_pop_matrix, nullptr, 0);
    int s = matrix_stack_of(gl_state.matrix_mode);
    // The base matrix cannot be popped, so current_matrix always has one to return.
    if (stack_top[s] == 0) return set_error(GL_STACK_UNDERFLOW);
    stack_top[s]--;
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    if (recording_list()) {
        const float f[3] = {x, y, z};
        return record_op(op_translate, f, 3);
    }
    float *m = current();
    // Multiplying by a translation changes just the last column, so it is done in place. After a
    // scale of 2, a translation by x = 3 gives m[12] = 2 * 3 + 0 = 6: the offset is measured in
    // the scaled axes.
    for (int i = 0; i < 4; i++) m[12 + i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i];
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    if (recording_list()) {
        const float f[3] = {x, y, z};
        return record_op(op_scale, f, 3);
    }
    float *m = current();
    // Multiplying by a scale multiplies the first three columns by x, y and z; the translation
    // column is untouched.
    for (int i = 0; i < 4; i++) {
        m[i] *= x;
        m[4 + i] *= y;
        m[8 + i] *= z;
    }
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    if (recording_list()) {
        const float f[4] = {angle, x, y, z};
        return record_op(op_rotate, f, 4);
    }
    float length = std::sqrt(x * x + y * y + z * z);
    // An axis of zero length has no direction, so the matrix is left alone and the division below
    // is avoided.
    if (length == 0) return;
    x /= length, y /= length, z /= length;
    float radians = angle * (float)(M_PI / 180.0), s = std::sin(radians), c = std::cos(radians), k = 1 - c;
    // Each line of the initialiser is a column. For 90 degrees about z, c = 0, s = 1 and k = 1, so
    // the first column is (0, 1, 0): x turns onto y.
    const float r[16] = {x * x * k + c,     y * x * k + z * s, z * x * k - y * s, 0,
                         x * y * k - z * s, y * y * k + c,     z * y * k + x * s, 0,
                         x * z * k + y * s, y * z * k - x * s, z * z * k + c,     0,
                         0,                 0,                 0,                 1};
    multiply_current(r);
}

void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    // Maps the box to -1..1 on each axis. With l = 0 and r = 640, x = 640 gives 640 * 2 / 640 - 1
    // = 1 and x = 0 gives -1. The z scale is negative because the eye looks down -z.
    const float m[16] = {(float)(2 / (r - l)), 0, 0, 0,
                         0, (float)(2 / (t - b)), 0, 0,
                         0, 0, (float)(-2 / (f - n)), 0,
                         (float)(-(r + l) / (r - l)), (float)(-(t + b) / (t - b)), (float)(-(f + n) / (f - n)), 1};
    multiply_current(m);
}

// With near -1 and far 1 the depth terms reduce to a scale of -1 and no offset, so z = 0 stays at
// 0.
void gluOrtho2D(GLdouble l, GLdouble r, GLdouble b, GLdouble t) { glOrtho(l, r, b, t, -1, 1); }

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble n, GLdouble f) {
    // The field of view is vertical and in degrees: for 90 the half angle is 45 and cot is 1. The
    // arithmetic stays in double until the matrix is filled.
    double half = fovy / 2 * M_PI / 180, cot = std::cos(half) / std::sin(half), depth = f - n;
    // The -1 in the third column makes clip w equal to -z, the distance ahead of the eye. A point
    // at z = -n then lands at depth -1 and one at z = -f at depth 1.
    const float m[16] = {(float)(cot / aspect), 0, 0, 0,
                         0, (float)cot, 0, 0,
                         0, 0, (float)(-(f + n) / depth), -1,
                         0, 0, (float)(-2 * n * f / depth), 0};
    multiply_current(m);
}

void gluLookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy, GLdouble cz, GLdouble ux,
               GLdouble uy, GLdouble uz) {
    float f[3] = {(float)(cx - ex), (float)(cy - ey), (float)(cz - ez)}, up[3] = {(float)ux, (float)uy, (float)uz};
    auto normalise = [](float *v) {
        float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A zero vector is left as it is and not divided by its length.
        if (l != 0) v[0] /= l, v[1] /= l, v[2] /= l;
    };
    auto cross = [](const float *a, const float *b, float *r) {
        r[0] = a[1] * b[2] - a[2] * b[1];
        r[1] = a[2] * b[0] - a[0] * b[2];
        r[2] = a[0] * b[1] - a[1] * b[0];
    };
    normalise(f);
    float s[3], u[3];
    // The side vector is forward x up. It is normalised next, so up may have any length and need
    // not be at right angles to the view.
    cross(f, up, s);
    normalise(s);
    // No normalising needed: s and f are unit vectors at right angles, so their cross product has
    // length 1.
    cross(s, f, u);
    // Side, up and backward are the rows, which in column-major order spreads each across the
    // columns.
    const float m[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1};
    multiply_current(m);
    // Applied after the rotation is multiplied in, so a vertex is first moved by -eye and then
    // turned.
    glTranslatef((float)-ex, (float)-ey, (float)-ez);
}

void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    const int v[4] = {x, y, w, h};
    memcpy(gl_state.viewport, v, sizeof v);
}
void glDepthRange(GLclampd n, GLclampd f) {
    // Both ends are clamped to 0..1 separately, and near may exceed far, which GL allows.
    gl_state.depth_range[0] = (float)std::fmin(std::fmax(n, 0), 1);
    gl_state.depth_range[1] = (float)std::fmin(std::fmax(f, 0), 1);
}
void glScissor(GLint x, GLint y, GLsizei w, GLsizei h) {
    // The box is stored whether or not the scissor test is enabled, so it is ready when the test
    // is switched on.
    const int v[4] = {x, y, w, h};
    memcpy(gl_state.scissor, v, sizeof v);
}

// --- Capabilities ----------------------------------------------------------------------------

static bool *flag_of(GLenum cap) {
    fixed_state &s = gl_state;
    switch (cap) {
    case GL_BLEND: return &s.blend;
    case GL_CULL_FACE: return &s.cull_face;
    case GL_DEPTH_TEST: return &s.depth_test;
    case GL_FOG: return &s.fog;
    case GL_LIGHTING: return &s.lighting;
    case GL_LIGHT0: return &s.light0;
    case GL_NORMALIZE: return &s.normalize;
    case GL_POINT_SMOOTH: return &s.point_smooth;
    case GL_SCISSOR_TEST: return &s.scissor_test;
    case GL_TEXTURE_2D: return &s.texture_2d;
    case GL_TEXTURE_GEN_S: return &s.gen_s;
    case GL_TEXTURE_GEN_T: return &s.gen_t;
    case GL_ALPHA_TEST: return &s.alpha_test;
    case GL_DITHER: return &s.dither;
    case GL_COLOR_MATERIAL: return &s.color_material;
    case GL_STENCIL_TEST: return &s.stencil_test;
    case GL_COLOR_LOGIC_OP: return &s.logic_op;
    }
    return nullptr;
}

static void set_flag(GLenum cap, bool on) {
    if (bool *f = flag_of(cap)) *f = on;
    else if (cap != GL_TEXTURE_1D) set_error(GL_INVALID_ENUM);
}

void glEnable(GLenum cap) { set_flag(cap, true); }
void glDisable(GLenum cap) { set_flag(cap, false); }
GLboolean glIsEnabled(GLenum cap) {
    bool *f = flag_of(cap);
    // A capability without a flag reads as disabled.
    return f && *f;
}

static array_pointer *array_of(GLenum array) {
    return array == GL_VERTEX_ARRAY ? &gl_client.vertex
         : array == GL_NORMAL_ARRAY ? &gl_client.normal
         : array == GL_COLOR_ARRAY  ? &gl_client.color
                                    : nullptr;
}
void glEnableClientState(GLenum array) {
    // An array kind not kept here is ignored, without an error.
    if (array_pointer *a = array_of(array)) a->enabled = true;
}
void glDisableClientState(GLenum array) {
    if (array_pointer *a = array_of(array)) a->enabled = false;
}

void glHint(GLenum target, GLenum mode) {
    if (target == GL_POINT_SMOOTH_HINT) gl_state.point_smooth_hint = mode;
    if (target == GL_FOG_HINT) gl_state.fog_hint = mode;
}

// --- Parameters ------------------------------------------------------------------------------

void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    const float c[4] = {r, g, b, a};
    // Clamped on the way in, so glGetFloatv gives back the clamped colour.
    for (int i = 0; i < 4; i++) gl_state.clear_color[i] = std::fmin(std::fmax(c[i], 0.0f), 1.0f);
}
void glClearDepth(GLclampd depth) { gl_state.clear_depth = (float)std::fmin(std::fmax(depth, 0), 1); }
void glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    gl_state.color_mask[0] = r, gl_state.color_mask[1] = g, gl_state.color_mask[2] = b, gl_state.color_mask[3] = a;
}
void glDepthMask(GLboolean flag) { gl_state.depth_mask = flag; }
void glDepthFunc(GLenum func) { gl_state.depth_func = func; }
void glBlendFunc(GLenum s, GLenum d) { gl_state.blend_src = s, gl_state.blend_dst = d; }
// The reference is stored as given; the fragment shader clamps u_alpha_ref before comparing.
void glAlphaFunc(GLenum func, GLclampf ref) { gl_state.alpha_func = func, gl_state.alpha_ref = ref; }
void glShadeModel(GLenum mode) { gl_state.shade_model = mode; }
void glCullFace(GLenum mode) { gl_state.cull_mode = mode; }
void glPointSize(GLfloat size) { gl_state.point_size = size; }

// A light's position is kept in eye coordinates, as the model-view matrix maps it when set.
void glLightfv(GLenum light, GLenum pname, const GLfloat *p) {
    // One light is kept; settings for the others are ignored.
    if (light != GL_LIGHT0) return;
    light_state &l = gl_state.light;
    if (pname == GL_POSITION) {
        // Stack 0 is read directly, so the model-view matrix is used whatever matrix_mode is.
        // Changing that matrix later does not move the light.
        const float *m = current_matrix(0);
        for (int i = 0; i < 4; i++) l.position[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i] * p[3];
    } else if (pname == GL_DIFFUSE) {
        memcpy(l.diffuse, p, sizeof l.diffuse);
    } else if (pname == GL_AMBIENT) {
        memcpy(l.ambient, p, sizeof l.ambient);
    }
}

void glFogf(GLenum pname, GLfloat v) {
    fog_state &f = gl_state.fog_params;
    if (pname == GL_FOG_DENSITY) f.density = v;
    else if (pname == GL_FOG_START) f.start = v;
    else if (pname == GL_FOG_END) f.end = v;
    else if (pname == GL_FOG_MODE) f.mode = (GLint)v;
}
// The fog modes come through here as well; as floats they are exact, so the cast back to GLint in
// glFogf recovers the enum.
void glFogi(GLenum pname, GLint v) { glFogf(pname, (float)v); }
void glFogfv(GLenum pname, const GLfloat *v) {
    // The colour is the one parameter that reads four floats; for the rest just v[0] is read.
    if (pname == GL_FOG_COLOR) memcpy(gl_state.fog_params.color, v, sizeof gl_state.fog_params.color);
    else glFogf(pname, v[0]);
}

void glTexGeni(GLenum coord, GLenum pname, GLint param) {
    if (pname != GL_TEXTURE_GEN_MODE) return set_error(GL_INVALID_ENUM);
    (coord == GL_S ? gl_state.gen_mode_s : gl_state.gen_mode_t) = param;
}
void glTexEnvi(GLenum, GLenum pname, GLint param) {
    if (pname == GL_TEXTURE_ENV_MODE) gl_state.env_mode = param;
}
void glGetTexEnviv(GLenum, GLenum pname, GLint *params) {
    if (pname == GL_TEXTURE_ENV_MODE) *params = gl_state.env_mode;
}

// --- Attribute stacks ------------------------------------------------------------------------

// A saved group: the whole state at the push, the mask saying which groups come back, and the
// bound texture's parameters (GL_TEXTURE_BIT brings those back to that texture object).
struct saved_attributes { GLbitfield mask; fixed_state state; GLuint texture; texture_record texture_params; };
// Sixteen levels; attribute_depth is the index of the next free slot.
static saved_attributes attribute_stack[16];
static int attribute_depth;

void glPushAttrib(GLbitfield mask) {
    if (attribute_depth == 16) return set_error(GL_STACK_OVERFLOW);
    saved_attributes &a = attribute_stack[attribute_depth++];
    a.mask = mask;
    // Everything is copied whatever the mask says; the choice of groups is made at the pop.
    a.state = gl_state;
    a.texture = gl_state.bound_texture;
    a.texture_params = texture_of(a.texture);
}

void glPopAttrib() {
    if (attribute_depth == 0) return set_error(GL_STACK_UNDERFLOW);
    // The slot is released here, but its contents stay readable until a later push overwrites
    // them.
    const saved_attributes &a = attribute_stack[--attribute_depth];
    const fixed_state &o = a.state;
    fixed_state &s = gl_state;
    GLbitfield m = a.mask;
    if (m & GL_CURRENT_BIT) {
        memcpy(s.color, o.color, sizeof s.color);
        memcpy(s.normal, o.normal, sizeof s.normal);
        memcpy(s.tex, o.tex, sizeof s.tex);
    }
    if (m & GL_POINT_BIT) s.point_size = o.point_size, s.point_smooth = o.point_smooth;
    if (m & GL_POLYGON_BIT) s.cull_face = o.cull_face, s.cull_mode = o.cull_mode;
    if (m & GL_LIGHTING_BIT) {
        // The light's position is already in eye coordinates, so it is copied back and not
        // transformed again.
        s.lighting = o.lighting, s.light0 = o.light0, s.light = o.light, s.shade_model = o.shade_model;
        s.color_material = o.color_material;
    }
    if (m & GL_FOG_BIT) s.fog = o.fog, s.fog_params = o.fog_params;
    if (m & GL_DEPTH_BUFFER_BIT) {
        s.depth_test = o.depth_test, s.depth_func = o.depth_func, s.depth_mask = o.depth_mask;
        s.clear_depth = o.clear_depth;
    }
    if (m & GL_VIEWPORT_BIT) {
        memcpy(s.viewport, o.viewport, sizeof s.viewport);
        memcpy(s.depth_range, o.depth_range, sizeof s.depth_range);
    }
    // Brings back which stack is selected, not the matrices, which have stacks of their own.
    if (m & GL_TRANSFORM_BIT) s.matrix_mode = o.matrix_mode, s.normalize = o.normalize;
    if (m & GL_COLOR_BUFFER_BIT) {
        s.blend = o.blend, s.blend_src = o.blend_src, s.blend_dst = o.blend_dst;
        s.alpha_test = o.alpha_test, s.alpha_func = o.alpha_func, s.alpha_ref = o.alpha_ref;
        s.dither = o.dither, s.logic_op = o.logic_op;
        memcpy(s.color_mask, o.color_mask, sizeof s.color_mask);
        memcpy(s.clear_color, o.clear_color, sizeof s.clear_color);
    }
    if (m & GL_HINT_BIT) s.point_smooth_hint = o.point_smooth_hint, s.fog_hint = o.fog_hint;
    // These flags overlap the feature groups above. Both copy from the same saved state, so a mask
    // with both bits sets the same value twice.
    if (m & GL_ENABLE_BIT) {
        s.blend = o.blend, s.cull_face = o.cull_face, s.depth_test = o.depth_test, s.fog = o.fog;
        s.lighting = o.lighting, s.light0 = o.light0, s.normalize = o.normalize;
        s.point_smooth = o.point_smooth, s.scissor_test = o.scissor_test, s.texture_2d = o.texture_2d;
        s.gen_s = o.gen_s, s.gen_t = o.gen_t, s.alpha_test = o.alpha_test, s.dither = o.dither;
        s.color_material = o.color_material, s.stencil_test = o.stencil_test, s.logic_op = o.logic_op;
    }
    if (m & GL_SCISSOR_BIT) {
        s.scissor_test = o.scissor_test;
        memcpy(s.scissor, o.scissor, sizeof s.scissor);
    }
    if (m & GL_TEXTURE_BIT) {
        // Pending merged draws were made under the present parameters, so they must reach WebGL
        // before those change.
        flush_draws();  // the texture's parameters go to WebGL now
        s.texture_2d = o.texture_2d, s.gen_s = o.gen_s, s.gen_t = o.gen_t;
        s.gen_mode_s = o.gen_mode_s, s.gen_mode_t = o.gen_mode_t, s.env_mode = o.env_mode;
        // The texture bound at the push gets its parameters back, not the one bound now. After
        // bind 5, push, bind 7 and pop, texture 5 is restored and bound again, and 7 keeps its
        // changes.
        texture_record &t = texture_of(a.texture);
        const texture_record &p = a.texture_params;
        // Field by field, so the WebGL name, the size and the used flag keep whatever they became
        // since the push.
        t.min_filter = p.min_filter, t.mag_filter = p.mag_filter, t.wrap_s = p.wrap_s, t.wrap_t = p.wrap_t;
        memcpy(t.border, p.border, sizeof t.border);
        apply_texture_parameters(a.texture);
        s.bound_texture = o.bound_texture;
    }
}

struct saved_client { GLbitfield mask; client_state state; };
static saved_client client_stack[16];
static int client_depth;

void glPushClientAttrib(GLbitfield mask) {
    if (client_depth == 16) return set_error(GL_STACK_OVERFLOW);
    // Keeps the array addresses, not the data behind them.
    client_stack[client_depth++] = {mask, gl_client};
}

void glPopClientAttrib() {
    if (client_depth == 0) return set_error(GL_STACK_UNDERFLOW);
    const saved_client &c = client_stack[--client_depth];
    // Pixel store and vertex arrays are separate groups, and the mask given at the push decides
    // which return.
    if (c.mask & GL_CLIENT_PIXEL_STORE_BIT) {
        gl_client.pack_alignment = c.state.pack_alignment;
        gl_client.unpack_alignment = c.state.unpack_alignment;
    }
    if (c.mask & GL_CLIENT_VERTEX_ARRAY_BIT) {
        gl_client.vertex = c.state.vertex;
        gl_client.normal = c.state.normal;
        gl_client.color = c.state.color;
    }
}

void glPixelStorei(GLenum pname, GLint param) {
    if (pname == GL_PACK_ALIGNMENT) gl_client.pack_alignment = param;
    else if (pname == GL_UNPACK_ALIGNMENT) gl_client.unpack_alignment = param;
    // Row lengths and skips other than 0 are never asked for.
}

// --- Queries ---------------------------------------------------------------------------------

GLenum glGetError() {
    GLenum e = error_flag;
    // Reading clears the flag, so the next error can be recorded.
    error_flag = GL_NO_ERROR;
    return e;
}

const GLubyte *glGetString(GLenum name) {
    switch (name) {
    case GL_VENDOR: return (const GLubyte *)"tarsipel";
    case GL_RENDERER: return (const GLubyte *)"fixed function on WebGL 2";
    case GL_VERSION: return (const GLubyte *)"1.1 WebGL 2";
    }
    // An unlisted name still gets a valid pointer, not null.
    return (const GLubyte *)"";
}

void glGetFloatv(GLenum pname, GLfloat *p) {
    const fixed_state &s = gl_state;
    switch (pname) {
    case GL_MODELVIEW_MATRIX: memcpy(p, current_matrix(0), 16 * sizeof *p); return;
    case GL_PROJECTION_MATRIX: memcpy(p, current_matrix(1), 16 * sizeof *p); return;
    case GL_TEXTURE_MATRIX: memcpy(p, current_matrix(2), 16 * sizeof *p); return;
    case GL_POINT_SIZE: *p = s.point_size; return;
    case GL_FOG_COLOR: memcpy(p, s.fog_params.color, 4 * sizeof *p); return;
    case GL_CURRENT_COLOR: memcpy(p, s.color, 4 * sizeof *p); return;
    case GL_COLOR_CLEAR_VALUE: memcpy(p, s.clear_color, 4 * sizeof *p); return;
    case GL_DEPTH_RANGE: p[0] = s.depth_range[0], p[1] = s.depth_range[1]; return;
    }
    // States not listed above are asked for as integers and converted. v starts at zero because
    // the integer query may fill one element, or none for an unknown name, which also sets the
    // error.
    GLint v[4] = {};
    glGetIntegerv(pname, v);
    for (int i = 0; i < 4; i++) p[i] = (float)v[i];
}

void glGetIntegerv(GLenum pname, GLint *p) {
    const fixed_state &s = gl_state;
    switch (pname) {
    case GL_VIEWPORT: memcpy(p, s.viewport, sizeof s.viewport); return;
    case GL_SCISSOR_BOX: memcpy(p, s.scissor, sizeof s.scissor); return;
    case GL_MAX_TEXTURE_SIZE: *p = webgl_max_texture_size(); return;
    case GL_TEXTURE_BINDING_2D: *p = (GLint)s.bound_texture; return;
    case GL_BLEND_SRC: *p = (GLint)s.blend_src; return;
    case GL_BLEND_DST: *p = (GLint)s.blend_dst; return;
    case GL_MATRIX_MODE: *p = (GLint)s.matrix_mode; return;
    case GL_SHADE_MODEL: *p = (GLint)s.shade_model; return;
    case GL_DEPTH_FUNC: *p = (GLint)s.depth_func; return;
    // The bool widens to 0 or 1, the values GL uses for false and true.
    case GL_DEPTH_WRITEMASK: *p = s.depth_mask; return;
    case GL_FOG_MODE: *p = s.fog_params.mode; return;
    case GL_PACK_ALIGNMENT: *p = gl_client.pack_alignment; return;
    case GL_UNPACK_ALIGNMENT: *p = gl_client.unpack_alignment; return;
    }
    set_error(GL_INVALID_ENUM);
}

void glFlush() {}
void glFinish() { webgl_finish(); }

}  // extern "C"
