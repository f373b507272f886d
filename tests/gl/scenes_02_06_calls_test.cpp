// What scenes 2, 4, 5 and 6 hand to the drawing calls: the test program is linked with
// draw_box, draw_oriented_box, glow_capture, glutSolidIcosahedron, glCallList and glRotatef
// wrapped (see tests/CMakeLists), so each call is seen with the matrices in force, then passed
// on to the real one.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "scenes/scenes.h"
#include "shell/startup.h"
#include "tests/support/gl_test.h"
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

struct box_call { float sx, sy, sz; matrix modelview; };
static std::vector<box_call> boxes;
struct oriented_box_call { float s[3], d[3], p[3], t[3]; };
static std::vector<oriented_box_call> oriented_boxes;
struct rotation { float angle, x, y, z; GLuint texture; };
static std::vector<rotation> rotations;
static std::vector<matrix> capture_modelviews, room_modelviews, room_projections;
static std::vector<std::pair<GLuint, matrix>> lists;

// draw_box and glow_capture are C++ functions: they are wrapped under their linker names.
extern "C" void __real__Z8draw_boxffffff(float, float, float, float, float, float);
extern "C" void __wrap__Z8draw_boxffffff(float sx, float sy, float sz, float px, float py, float pz) {
    boxes.push_back({sx, sy, sz, current(GL_MODELVIEW_MATRIX)});
    __real__Z8draw_boxffffff(sx, sy, sz, px, py, pz);
}
extern "C" void __real__Z17draw_oriented_boxffffffffffff(float, float, float, float, float, float,
                                                          float, float, float, float, float, float);
extern "C" void __wrap__Z17draw_oriented_boxffffffffffff(float sx, float sy, float sz, float dx, float dy,
                                                          float dz, float px, float py, float pz,
                                                          float tx, float ty, float tz) {
    oriented_boxes.push_back({{sx, sy, sz}, {dx, dy, dz}, {px, py, pz}, {tx, ty, tz}});
    __real__Z17draw_oriented_boxffffffffffff(sx, sy, sz, dx, dy, dz, px, py, pz, tx, ty, tz);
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
extern "C" void __real_glRotatef(GLfloat, GLfloat, GLfloat, GLfloat);
extern "C" void __wrap_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    GLint bound;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    rotations.push_back({angle, x, y, z, (GLuint)bound});
    __real_glRotatef(angle, x, y, z);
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
        room_projections.clear(), lists.clear(), oriented_boxes.clear(), rotations.clear();
    }
};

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

// At t = 0 the orbit's three sines vanish together; the camera takes the direction it has
// right after, not a division by zero.
TEST_F(scene_calls, lattice_orbit_at_zero_looks_as_just_after) {
    scene_04(0.0005f);
    scene_04(0.0f);
    scene_04(1e-30f);
    ASSERT_EQ(capture_modelviews.size(), 3u);
    for (int i : {1, 2}) {
        for (float v : capture_modelviews[i]) ASSERT_TRUE(std::isfinite(v));
        expect_near(capture_modelviews[i], capture_modelviews[0], 0.02f);
    }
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

// The turns made while a texture is bound, in call order.
static std::vector<rotation> turns_with(GLuint texture) {
    std::vector<rotation> out;
    for (const rotation &r : rotations)
        if (r.texture == texture) out.push_back(r);
    return out;
}

// One spine per vertex of mesh_06, in array order: 0.2 x 0.2 x 1, along the stored normal,
// at the vertex as the list draws it, pushed out by lift + 2 A + 0.5 with the wave
// A = 0.05 sin(0.2 i + 8 pi t). The lift is 1000 e^2: 10 at 0, 2.5 at 0.05 and 1.95, 0 between.
TEST_F(scene_calls, ball_grows_one_spine_per_vertex_lifted_in_and_out) {
    const struct { float t; double lift; } cases[] = {{0, 10}, {0.05f, 2.5}, {1, 0}, {1.95f, 2.5}};
    for (const auto &c : cases) {
        oriented_boxes.clear();
        {
            scene_frame frame;
            scene_05(c.t);
        }
        ASSERT_EQ(oriented_boxes.size(), 276u) << c.t;
        int wrong = 0;
        for (int i = 0; i < 276; i++) {
            const oriented_box_call &b = oriented_boxes[i];
            const float *p = mesh_06_vertices + 3 * i, *n = mesh_06_normals + 3 * i;
            double a = 0.05 * std::sin(0.2 * i + 8 * 3.14159265358979 * c.t);
            bool ok = b.s[0] == 0.2f && b.s[1] == 0.2f && b.s[2] == 1 && b.t[0] == 0 && b.t[1] == 0 &&
                      std::fabs(b.t[2] + (c.lift + 2 * a + 0.5)) < 1e-4;
            for (int k = 0; k < 3; k++) ok = ok && b.d[k] == n[k] && b.p[k] == 0.02f * p[k];
            wrong += !ok;
        }
        EXPECT_EQ(wrong, 0) << "spines off at " << c.t;
    }
}

// The light brightens as 2 t to full at 0.5; its direction is fixed in eye space; at 0.05 the
// shell copies start turned -4.5 and 4.5 degrees.
TEST_F(scene_calls, ball_light_and_shell_turns) {
    const struct { float t, level; } cases[] = {{0, 0}, {0.05f, 0.1f}, {0.25f, 0.5f}, {0.5f, 1}, {1.5f, 1}};
    for (const auto &c : cases) {
        rotations.clear();
        scene_frame frame;
        glLoadIdentity();  // as every frame before leaves it (beat_flash)
        scene_05(c.t);
        GLfloat diffuse[4], position[4];
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glGetLightfv(GL_LIGHT0, GL_POSITION, position);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(diffuse[i], c.level, 1e-6) << c.t;
        EXPECT_EQ(diffuse[3], 1);
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
        EXPECT_NEAR(position[0], -1, 1e-6);
        EXPECT_NEAR(position[1], 0, 1e-6);
        EXPECT_NEAR(position[2], -0.33, 1e-6);
        EXPECT_EQ(position[3], 0);
        std::vector<rotation> shell = turns_with(tex_interfr2);
        ASSERT_EQ(shell.size(), 13u);  // two per copy of six, then the foreground's tumble
        EXPECT_NEAR(shell[0].angle, -90 * c.t, 1e-4);
        EXPECT_NEAR(shell[1].angle, 90 * c.t, 1e-4);
        EXPECT_EQ(shell[2].angle, -5);
    }
}

// The crosshair: a quarter turn, then squares 1, 2 and 3 at 20 trunc(8 t) about (1, 0, 1),
// 15 trunc(8 t + 0.5) about (1, 0, 0) and 5 trunc(32 t) about (0, 0, 1). Each holds its
// angle between steps and snaps at the step: square 1 at n/8, square 2 at n/8 + 1/16,
// square 3 every 1/32.
TEST_F(scene_calls, crosshair_snaps_on_the_beat_grid) {
    const struct { float t, a1, a2, a3; } cases[] = {
        {0.05f, 0, 0, 5},       {0.0624f, 0, 0, 5},     {0.0626f, 0, 15, 10},
        {0.124f, 0, 15, 15},    {0.126f, 20, 15, 20},   {1.3f, 200, 150, 205},
    };
    for (const auto &c : cases) {
        rotations.clear();
        {
            scene_frame frame;
            scene_05(c.t);
        }
        std::vector<rotation> turns = turns_with(tex_crossh2);
        ASSERT_EQ(turns.size(), 4u) << c.t;
        const rotation want[4] = {{90, 1, 0, 0, 0}, {c.a1, 1, 0, 1, 0}, {c.a2, 1, 0, 0, 0}, {c.a3, 0, 0, 1, 0}};
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(turns[k].angle, want[k].angle) << "turn " << k << " at " << c.t;
            EXPECT_EQ(turns[k].x, want[k].x) << "turn " << k << " at " << c.t;
            EXPECT_EQ(turns[k].y, want[k].y) << "turn " << k << " at " << c.t;
            EXPECT_EQ(turns[k].z, want[k].z) << "turn " << k << " at " << c.t;
        }
    }
}
