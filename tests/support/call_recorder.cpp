// The wrappers of CALL_RECORDER_WRAPS (tests/CMakeLists): each records its call in `calls`,
// then calls the real function (__real_NAME, which the linker points at the original). The
// C++ functions are wrapped under their linker names.
#include "tests/support/call_recorder.h"
#include <GL/glx.h>
#include <GL/glxext.h>
#include <algorithm>
#include <cmath>
#include <cstring>

// Keeps one global log of the GL, GLX, GLUT and toolkit calls a test program makes, and can change
// some of them on the way. A wrapper typically takes a snapshot of the GL state, appends a record
// to its own list in `calls`, and only then runs the real function, so the record shows the state
// before the call took effect. Drawing passes also add a word to the shared `sequence`, which
// keeps the order between different kinds. `switches` is read at the moment of each call, so a
// test sets it before drawing. The depth function and extension string wrappers change values
// without recording anything.
recorded_calls calls;
call_switches switches;

// The comparison is exact and leaves alpha out: (0.5, 0.5, 0.5, 0.2) gives 0.5, while (0.5, 0.5,
// 0.4, 1) gives NaN. NaN equals nothing, itself included, so an equality check on a tinted colour
// fails.
float gl_snapshot::grey() const { return colour[0] == colour[1] && colour[1] == colour[2] ? colour[0] : NAN; }

// Must run outside glBegin/glEnd, where these queries are errors. That is why the texture
// coordinate, normal and vertex wrappers don't call it.
static gl_snapshot snapshot() {
    gl_snapshot s;
    s.modelview = current(GL_MODELVIEW_MATRIX);
    s.projection = current(GL_PROJECTION_MATRIX);
    s.texture = current(GL_TEXTURE_MATRIX);
    glGetIntegerv(GL_VIEWPORT, s.viewport.data());
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.bound);
    s.texturing = glIsEnabled(GL_TEXTURE_2D);
    glGetFloatv(GL_CURRENT_COLOR, s.colour.data());
    return s;
}

std::vector<list_call> recorded_calls::of_list(GLuint list) const {
    std::vector<list_call> found;
    for (const list_call &c : lists)
        if (c.list == list) found.push_back(c);
    return found;
}

// Lives outside `calls`, so clear() does not reset it: like GL's own current coordinate, it
// carries over until the next glTexCoord2f.
static std::array<float, 2> texcoord;  // the last glTexCoord2f, for the vertices after it

extern "C" {

// GL and GLU

void __real_glCallList(GLuint);
void __real_glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void *);
// The corner is read before the list runs, so corner_depth tells what was already drawn there; it
// stays NaN while the switch is off. Reading through the real glReadPixels keeps this probe out of
// depth_reads.
void __wrap_glCallList(GLuint list) {
    list_call c = {list, NAN, snapshot()};
    if (switches.read_corner_depth) {
        float corner[41 * 21];
        __real_glReadPixels(0, 0, 41, 21, GL_DEPTH_COMPONENT, GL_FLOAT, corner);
        c.corner_depth = *std::min_element(corner, corner + 41 * 21);
    }
    calls.lists.push_back(c);
    calls.sequence.push_back("list " + std::to_string(list));
    // Comes after both records, so a list that is held back still appears in `lists` and
    // `sequence`.
    if (switches.hold_list && switches.hold_list(c)) return;
    __real_glCallList(list);
}

void __wrap_glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void *out) {
    // The real read goes first, unlike in the other wrappers, because `out` has no pixels to copy
    // until it returns.
    __real_glReadPixels(x, y, w, h, format, type, out);
    if (format == GL_DEPTH_COMPONENT && type == GL_FLOAT)
        calls.depth_reads.emplace_back((float *)out, (float *)out + w * h);
}

void __real_glRotatef(GLfloat, GLfloat, GLfloat, GLfloat);
void __wrap_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    calls.rotations.push_back({angle, x, y, z, snapshot()});
    __real_glRotatef(angle, x, y, z);
}

void __real_glBegin(GLenum);
void __wrap_glBegin(GLenum mode) {
    // Pushed before the real glBegin, both because the snapshot's queries would fail after it and
    // so that the vertices that follow find this entry as the last one.
    calls.begins.push_back({mode, snapshot()});
    __real_glBegin(mode);
}

void __real_glTexCoord2f(GLfloat, GLfloat);
void __wrap_glTexCoord2f(GLfloat s, GLfloat t) {
    texcoord = {s, t};
    calls.texcoords.push_back(texcoord);
    __real_glTexCoord2f(s, t);
}

void __real_glNormal3f(GLfloat, GLfloat, GLfloat);
void __wrap_glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    calls.normals.push_back({x, y, z});
    __real_glNormal3f(x, y, z);
}

void __real_glVertex3f(GLfloat, GLfloat, GLfloat);
void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    // The index is that of the newest glBegin: with three recorded it is 2, and with none since
    // clear() it is -1. The position is stored before the switch below zeroes it, so tests still
    // see the coordinates the scene passed.
    calls.vertex3f.push_back({{x, y, z}, texcoord, (int)calls.begins.size() - 1});
    if (switches.collapse_vertex3f) x = y = z = 0;
    __real_glVertex3f(x, y, z);
}

void __real_glVertex3fv(const GLfloat *);
// collapse_vertex3f has no effect here; vertices given by pointer are drawn as they are.
void __wrap_glVertex3fv(const GLfloat *p) {
    calls.vertex3fv.push_back({{p[0], p[1], p[2]}, texcoord, (int)calls.begins.size() - 1});
    __real_glVertex3fv(p);
}

void __real_glDrawArrays(GLenum, GLint, GLsizei);
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (mode == GL_POINTS) {  // three floats a vertex and a colour, packed
        // Back-to-back point arrays share one entry: two arrays, list 5 and another array give
        // "points", "list 5", "points".
        if (calls.sequence.empty() || calls.sequence.back() != "points") calls.sequence.push_back("points");
        GLvoid *vertices = nullptr, *colours = nullptr;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertices);
        glGetPointerv(GL_COLOR_ARRAY_POINTER, &colours);
        const float *v = (const float *)vertices, *c = (const float *)colours;
        // Indexing starts at `first`, as in GL: first 2 and count 1 read floats 6 to 8 of both
        // arrays. The pointers are read directly, so both arrays must lie in client memory,
        // tightly packed.
        for (GLint i = first; i < first + count; i++)
            calls.points.push_back({{c[3 * i], c[3 * i + 1], c[3 * i + 2]}, {v[3 * i], v[3 * i + 1], v[3 * i + 2]}});
    }
    __real_glDrawArrays(mode, first, count);
}

void __real_glDepthFunc(GLenum);
void __wrap_glDepthFunc(GLenum func) {
    // Acts only when the depth function is set, so flipping the switch later leaves the current
    // depth function in place until the next glDepthFunc.
    __real_glDepthFunc(switches.depth_test_passes_all && func == GL_LEQUAL ? GL_ALWAYS : func);
}

void __real_gluLookAt(double, double, double, double, double, double, double, double, double);
void __wrap_gluLookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy,
                      double uz) {
    calls.looks.push_back({{ex, ey, ez, cx, cy, cz, ux, uy, uz}});
    __real_gluLookAt(ex, ey, ez, cx, cy, cz, ux, uy, uz);
}

// GLX: the swap interval functions are handed out wrapped, so their calls are recorded.

const char *__real_glXQueryExtensionsString(Display *, int);
const char *__wrap_glXQueryExtensionsString(Display *display, int screen) {
    return switches.glx_extensions ? switches.glx_extensions : __real_glXQueryExtensionsString(display, screen);
}

__GLXextFuncPtr __real_glXGetProcAddress(const GLubyte *);
static __GLXextFuncPtr real_proc(const char *name) { return __real_glXGetProcAddress((const GLubyte *)name); }
// Records the request and returns whether to pass it on, which is true only while no replacement
// extension list is set.
static bool pass_swap_interval(const char *function, int interval) {
    calls.swap_intervals.push_back({function, interval});
    return !switches.glx_extensions;
}
static void swap_interval_ext(Display *display, GLXDrawable drawable, int interval) {
    if (pass_swap_interval("glXSwapIntervalEXT", interval))
        ((PFNGLXSWAPINTERVALEXTPROC)real_proc("glXSwapIntervalEXT"))(display, drawable, interval);
}
static int swap_interval_mesa(unsigned interval) {
    // Zero is the success answer of this function and of the SGI one, so the caller carries on as
    // if the interval had been set.
    if (!pass_swap_interval("glXSwapIntervalMESA", (int)interval)) return 0;
    return ((PFNGLXSWAPINTERVALMESAPROC)real_proc("glXSwapIntervalMESA"))(interval);
}
static int swap_interval_sgi(int interval) {
    if (!pass_swap_interval("glXSwapIntervalSGI", interval)) return 0;
    return ((PFNGLXSWAPINTERVALSGIPROC)real_proc("glXSwapIntervalSGI"))(interval);
}
__GLXextFuncPtr __wrap_glXGetProcAddress(const GLubyte *name) {
    const char *n = (const char *)name;
    if (!strcmp(n, "glXSwapIntervalEXT")) return (__GLXextFuncPtr)swap_interval_ext;
    if (!strcmp(n, "glXSwapIntervalMESA")) return (__GLXextFuncPtr)swap_interval_mesa;
    if (!strcmp(n, "glXSwapIntervalSGI")) return (__GLXextFuncPtr)swap_interval_sgi;
    return __real_glXGetProcAddress(name);
}

// GLUT

void __real_glutSolidIcosahedron();
void __wrap_glutSolidIcosahedron() {
    calls.icosahedra.push_back(snapshot());
    __real_glutSolidIcosahedron();
}

// The toolkit

void __real__Z8draw_boxffffff(float, float, float, float, float, float);
// The linker name spells out the signature: 8 is the length of draw_box and each f is a float
// parameter. A changed parameter list changes the name, so the wrapper and its wrap entry must
// change with it.
void __wrap__Z8draw_boxffffff(float sx, float sy, float sz, float px, float py, float pz) {
    calls.boxes.push_back({{sx, sy, sz}, {px, py, pz}, snapshot()});
    __real__Z8draw_boxffffff(sx, sy, sz, px, py, pz);
}

void __real__Z17draw_oriented_boxffffffffffff(float, float, float, float, float, float, float, float, float,
                                              float, float, float);
void __wrap__Z17draw_oriented_boxffffffffffff(float sx, float sy, float sz, float dx, float dy, float dz,
                                              float px, float py, float pz, float ox, float oy, float oz) {
    calls.sequence.push_back("box");
    calls.oriented_boxes.push_back({{sx, sy, sz}, {dx, dy, dz}, {px, py, pz}, {ox, oy, oz}, snapshot()});
    __real__Z17draw_oriented_boxffffffffffff(sx, sy, sz, dx, dy, dz, px, py, pz, ox, oy, oz);
}

void __real__Z22draw_oriented_trianglefffffffffffff(float, float, float, float, float, float, float, float,
                                                    float, float, float, float, float);
void __wrap__Z22draw_oriented_trianglefffffffffffff(float a0, float a1, float a2, float a3, float a4, float a5,
                                                    float a6, float a7, float a8, float a9, float a10,
                                                    float a11, float a12) {
    calls.spikes.push_back({{a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12}, snapshot()});
    __real__Z22draw_oriented_trianglefffffffffffff(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12);
}

void __real__Z14draw_cube_ringfff(float, float, float);
void __wrap__Z14draw_cube_ringfff(float open, float angle, float z) {
    calls.rings.push_back({open, angle, z, snapshot()});
    __real__Z14draw_cube_ringfff(open, angle, z);
}

void __real__Z12glow_captureii(int, int);
void __wrap__Z12glow_captureii(int w, int h) {
    calls.sequence.push_back("capture");
    // This capture takes no centre, so the record's centre is filled with zeros.
    calls.captures.push_back({w, h, {0, 0}, snapshot()});
    __real__Z12glow_captureii(w, h);
}

void __real__Z17glow_capture_zoomiiff(int, int, float, float);
void __wrap__Z17glow_capture_zoomiiff(int w, int h, float cx, float cy) {
    calls.sequence.push_back("capture zoom");
    calls.zoom_captures.push_back({w, h, {cx, cy}, snapshot()});
    __real__Z17glow_capture_zoomiiff(w, h, cx, cy);
}

void __real__Z13glow_add_softf(float);
void __wrap__Z13glow_add_softf(float amount) {
    calls.soft_glows.push_back({amount, snapshot()});
    if (!switches.hold_soft_glow) __real__Z13glow_add_softf(amount);
}

void __real__Z14glow_add_sharpf(float);
void __wrap__Z14glow_add_sharpf(float amount) {
    calls.sharp_glows.push_back({amount, snapshot()});
    __real__Z14glow_add_sharpf(amount);
}

void __real__Z10beat_flashfff(float, float, float);
void __wrap__Z10beat_flashfff(float t, float rate, float peak) {
    calls.flashes.push_back({t, rate, peak});
    __real__Z10beat_flashfff(t, rate, peak);
}

void __real__Z14draw_warp_gridfjf(float, GLuint, float);
// The j in the linker name is the unsigned GLuint. No GL state is kept, and the pass adds nothing
// to `sequence`.
void __wrap__Z14draw_warp_gridfjf(float time, GLuint texture, float level) {
    calls.warps.push_back({time, texture, level});
    if (!switches.hold_warp_grid) __real__Z14draw_warp_gridfjf(time, texture, level);
}

void __real__Z9text_cardfiff(float, int, float, float);
void __wrap__Z9text_cardfiff(float grow, int index, float left, float top) {
    calls.cards.push_back({grow, index, left, top});
    __real__Z9text_cardfiff(grow, index, left, top);
}

}  // extern "C"
