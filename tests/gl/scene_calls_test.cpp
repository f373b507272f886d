// What scenes 2, 4 and 6 hand to the drawing calls: the test program is linked with
// draw_box, glow_capture, glutSolidIcosahedron and glCallList wrapped (see tests/CMakeLists),
// so each call is seen with the matrices in force, then passed on to the real one.
#include "assets/meshes.h"
#include "scenes/scenes.h"
#include "shell/startup.h"
#include "tests/support/gl_test.h"
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

typedef std::array<float, 16> matrix;

static matrix current(GLenum which) {
    matrix m;
    glGetFloatv(which, m.data());
    return m;
}

struct box_call { float sx, sy, sz; matrix modelview; };
static std::vector<box_call> boxes;
static std::vector<matrix> capture_modelviews, room_modelviews, room_projections;
static std::vector<std::pair<GLuint, matrix>> lists;

// draw_box and glow_capture are C++ functions: they are wrapped under their linker names.
extern "C" void __real__Z8draw_boxffffff(float, float, float, float, float, float);
extern "C" void __wrap__Z8draw_boxffffff(float sx, float sy, float sz, float px, float py, float pz) {
    boxes.push_back({sx, sy, sz, current(GL_MODELVIEW_MATRIX)});
    __real__Z8draw_boxffffff(sx, sy, sz, px, py, pz);
}
extern "C" void __real__Z12glow_captureii(int, int);
extern "C" void __wrap__Z12glow_captureii(int w, int h) {
    capture_modelviews.push_back(current(GL_MODELVIEW_MATRIX));
    __real__Z12glow_captureii(w, h);
}
extern "C" void __real_glutSolidIcosahedron();
extern "C" void __wrap_glutSolidIcosahedron() {
    room_modelviews.push_back(current(GL_MODELVIEW_MATRIX));
    room_projections.push_back(current(GL_PROJECTION_MATRIX));
    __real_glutSolidIcosahedron();
}
extern "C" void __real_glCallList(GLuint);
extern "C" void __wrap_glCallList(GLuint list) {
    lists.push_back({list, current(GL_MODELVIEW_MATRIX)});
    __real_glCallList(list);
}

class scene_calls : public testing::Test {
protected:
    static void SetUpTestSuite() { load_assets(); }
    void SetUp() override {
        boxes.clear(), capture_modelviews.clear(), room_modelviews.clear();
        room_projections.clear(), lists.clear();
    }
};

// The matrix a sequence of GL matrix calls builds, for comparing with what a scene built.
template <class F> static matrix build(F calls) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    calls();
    matrix m = current(GL_MODELVIEW_MATRIX);
    glPopMatrix();
    return m;
}

static void expect_near(const matrix &a, const matrix &b, float tolerance) {
    for (int i = 0; i < 16; i++) EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

// The lit boxes of the cube walls (longer than 0.9 along some axis), as lattice cells. The
// camera stands at the origin, so a box's modelview is the camera's turn R times its cell's
// translation: the cell is R transposed times the translation column.
static std::set<std::array<int, 3>> lit_cells(const std::vector<box_call> &calls) {
    std::set<std::array<int, 3>> lit;
    for (const box_call &b : calls) {
        if (b.sx == 0.9f && b.sy == 0.9f && b.sz == 0.9f) continue;
        const float *m = b.modelview.data();
        std::array<int, 3> cell;
        for (int i = 0; i < 3; i++)
            cell[i] = (int)std::lround(m[4 * i] * m[12] + m[4 * i + 1] * m[13] + m[4 * i + 2] * m[14]);
        lit.insert(cell);
    }
    return lit;
}

TEST_F(scene_calls, cube_draws_96_boxes_and_its_lit_set_moves_every_eighth) {
    scene_02(0.30f);
    EXPECT_EQ(boxes.size(), 96u);
    std::set<std::array<int, 3>> first = lit_cells(boxes);
    EXPECT_EQ(first.size(), 8u);
    for (const box_call &b : boxes) {
        float longest = std::max(b.sx, std::max(b.sy, b.sz));
        if (longest != 0.9f) {
            EXPECT_NEAR(longest, 2.268f, 1e-5);  // 0.9 p v with p = 1.8, v = 1.4
        }
    }
    for (const auto &cell : first) {  // every lit box stands in a wall
        int on_wall = 0;
        for (int k : cell) on_wall += k == -2 || k == 3;
        EXPECT_EQ(on_wall, 1);
    }
    boxes.clear();
    scene_02(0.36f);  // the same eighth of a pattern
    EXPECT_EQ(boxes.size(), 96u);
    EXPECT_EQ(lit_cells(boxes), first);
    boxes.clear();
    scene_02(0.38f);  // the next eighth
    EXPECT_EQ(boxes.size(), 96u);
    std::set<std::array<int, 3>> next = lit_cells(boxes);
    EXPECT_FALSE(next.empty());
    EXPECT_NE(next, first);
}

// At local time 0.5 the orbit step is k = 28: eye about (-0.5516, -0.1831, -0.4741), look-at
// about (0.2447, 0.1812, 0.2411), and the mesh spun 180 degrees about (0.9747, 0.8283, 0.9994).
TEST_F(scene_calls, lattice_orbit_at_half_a_pattern) {
    scene_04(0.5f);
    ASSERT_EQ(capture_modelviews.size(), 1u);
    matrix expected = build([] {
        gluLookAt(-0.5516, -0.1831, -0.4741, 0.2447, 0.1812, 0.2411, 0, 1, 0);
        glScalef(0.25f, 0.25f, 0.25f);
        glRotatef(180, 0.9747f, 0.8283f, 0.9994f);
    });
    expect_near(capture_modelviews[0], expected, 2e-3f);
    scene_04(-0.25f);
    EXPECT_EQ(capture_modelviews.size(), 1u);  // no glow pass before local zero
}

// At 0.1 the room is unturned and the mesh turned 24 degrees about (0.4, 0.3, -0.9); the eye
// sits 1.06 along (sin 0.1692, sin 0.2192, sin 0.1929) normalised.
TEST_F(scene_calls, mirror_room_and_mesh_turns_at_a_tenth) {
    scene_06(0.1f);
    ASSERT_EQ(room_modelviews.size(), 2u);  // glow pass and main pass
    double ex = std::sin(0.1692), ey = std::sin(0.2192), ez = std::sin(0.1929);
    double n = 1.06 / std::sqrt(ex * ex + ey * ey + ez * ez);
    double lx = 0.5 * std::sin(0.2982), ly = 0.5 * std::sin(0.1872), lz = 0.5 * std::sin(0.2392);
    matrix room = build([&] {
        gluLookAt(ex * n, ey * n, ez * n, lx, ly, lz, 0, 1, 0);
        glScalef(10, 10, 10);
    });
    expect_near(room_modelviews[1], room, 1e-4f);
    matrix mesh = build([&] {
        gluLookAt(ex * n, ey * n, ez * n, lx, ly, lz, 0, 1, 0);
        glRotatef(24, 0.4f, 0.3f, -0.9f);
    });
    int seen = 0;
    for (auto &call : lists)
        if (call.first == mesh_09) expect_near(call.second, mesh, 1e-4f), seen++;
    EXPECT_EQ(seen, 2);
}

// The field of view is 110 - 109 (4 (t - 1.75))^4 from t = 1.75: 17.4 at 1.99, 1 at 2.
TEST_F(scene_calls, mirror_lens_closes_to_one_degree) {
    const struct { float t, fovy, tolerance; } cases[] = {{1.0f, 110, 0.01f}, {1.99f, 17.43f, 0.02f}, {1.99999f, 1.0f, 0.03f}};
    for (const auto &c : cases) {
        scene_06(c.t);
        ASSERT_FALSE(room_projections.empty());
        float fovy = 2 * std::atan(1 / room_projections.back()[5]) * 180 / 3.14159265f;
        EXPECT_NEAR(fovy, c.fovy, c.tolerance) << c.t;
    }
}
