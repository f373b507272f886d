// The call recorder of the GL test programs that look at what the scenes hand to GL and to
// the toolkit. A program whose source includes this header is linked with call_recorder.cpp
// and with every function of CALL_RECORDER_WRAPS (tests/CMakeLists) wrapped by the linker's
// --wrap: each call is recorded in `calls` with the state in force, then passed on to the
// real function, unless one of the `call_switches` holds it back or changes it.
// scene_calls_test is the fixture of the tests that look at the recorded calls of scenes.
#pragma once
#include "fx/pixel_shortcuts.h"
#include "show/start.h"
#include "tests/support/gl_test.h"
#include <array>
#include <string>
#include <vector>

// The GL state in force at a call.
struct gl_snapshot {
    matrix modelview, projection, texture;
    std::array<GLint, 4> viewport;
    GLint bound;                  // the 2D texture bound
    bool texturing;               // GL_TEXTURE_2D enabled
    std::array<float, 4> colour;  // the current colour
    float grey() const;           // the colour's grey level; not a number when it is not a grey
};

struct list_call { GLuint list; float corner_depth; gl_snapshot state; };  // corner_depth: see switches
struct rotate_call { float angle, x, y, z; gl_snapshot state; };
struct begin_call { GLenum mode; gl_snapshot state; };
// A vertex: its position, the texture coordinate given before it and the glBegin it belongs
// to (an index into calls.begins). No state: GL answers no queries between glBegin and glEnd.
struct vertex_call { std::array<float, 3> p; std::array<float, 2> texcoord; int begin; };
struct box_call { float s[3], p[3]; gl_snapshot state; };                     // draw_box
struct oriented_box_call { float s[3], d[3], p[3], o[3]; gl_snapshot state; };  // draw_oriented_box
struct capture_call { int w, h; float centre[2]; gl_snapshot state; };         // glow_capture(_zoom)
struct amount_call { float amount; gl_snapshot state; };                       // glow_add_soft/sharp
struct flash_call { float t, rate, peak; };
struct warp_call { float time; GLuint texture; float level; };
struct card_call { float grow; int index; float left, top; };
struct ring_call { float open, angle, z; gl_snapshot state; };
struct spike_call { std::array<float, 13> args; gl_snapshot state; };  // draw_oriented_triangle
struct look_call { std::array<double, 9> args; };                       // gluLookAt
struct point_call { float colour[3], p[3]; };                           // one point of glDrawArrays
// A swap interval asked for through a function glXGetProcAddress handed out:
// "glXSwapIntervalEXT", "glXSwapIntervalMESA" or "glXSwapIntervalSGI".
struct swap_interval_call { std::string function; int interval; };

// Everything recorded since the last clear(), in call order per kind.
struct recorded_calls {
    // The drawing passes in order: "box" (draw_oriented_box), "list N", "capture", "capture
    // zoom" and "points" (a run of point arrays).
    std::vector<std::string> sequence;
    std::vector<list_call> lists;
    std::vector<rotate_call> rotations;
    std::vector<begin_call> begins;
    std::vector<vertex_call> vertex3f, vertex3fv;
    std::vector<std::array<float, 2>> texcoords;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::vector<float>> depth_reads;  // glReadPixels of depth as floats
    std::vector<box_call> boxes;
    std::vector<oriented_box_call> oriented_boxes;
    std::vector<capture_call> captures, zoom_captures;
    std::vector<amount_call> soft_glows, sharp_glows;
    std::vector<flash_call> flashes;
    std::vector<warp_call> warps;
    std::vector<card_call> cards;
    std::vector<ring_call> rings;
    std::vector<spike_call> spikes;
    std::vector<look_call> looks;
    std::vector<gl_snapshot> icosahedra;  // glutSolidIcosahedron
    std::vector<point_call> points;
    std::vector<swap_interval_call> swap_intervals;

    void clear() { *this = recorded_calls(); }
    // The calls of one list, in order.
    std::vector<list_call> of_list(GLuint list) const;
};
extern recorded_calls calls;

// What the wrappers change; all off, every call is passed on as made.
struct call_switches {
    bool collapse_vertex3f = false;     // glVertex3f draws at the origin: its triangles draw nothing
    bool hold_warp_grid = false;        // draw_warp_grid is recorded, not drawn
    bool hold_soft_glow = false;        // glow_add_soft is recorded, not drawn
    bool depth_test_passes_all = false;  // glDepthFunc(GL_LEQUAL) becomes GL_ALWAYS
    bool read_corner_depth = false;     // glCallList records the least depth in the 41 x 21 corner
    bool (*hold_list)(const list_call &) = nullptr;  // glCallList is left out where it says so
    // Set: glXQueryExtensionsString answers this list, as another driver would, and the swap
    // interval calls are recorded but not passed on (the real driver may lack them).
    const char *glx_extensions = nullptr;
};
extern call_switches switches;

// The show's assets loaded once per test program, the pixel shortcuts on or off as the
// environment asks (each call test runs both ways). The recorder is emptied before each test.
// Base is testing::Test, or frame_test to run each test inside a scene_frame.
template <class Base = testing::Test> class scene_calls_test : public Base {
protected:
    static void SetUpTestSuite() { load_assets(); }
    void SetUp() override {
        Base::SetUp();
        calls.clear();
    }
};
