// What scenes 2, 4, 5 and 6 hand to the drawing calls, seen through the call recorder with
// the matrices in force.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "scenes/scenes.h"
#include "tests/support/call_recorder.h"
#include "tests/support/gl_test.h"
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using scene_calls = scene_calls_test<>;

// The lit boxes of the cube walls (longer than 0.9 along some axis), as lattice cells. The
// camera stands at the origin, so a box's modelview is the camera's turn R times its cell's
// translation: the cell is R transposed times the translation column.
static std::set<std::array<int, 3>> lit_cells(const std::vector<box_call> &boxes) {
    std::set<std::array<int, 3>> lit;
    for (const box_call &b : boxes) {
        if (b.s[0] == 0.9f && b.s[1] == 0.9f && b.s[2] == 0.9f) continue;
        const float *m = b.state.modelview.data();
        std::array<int, 3> cell;
        for (int i = 0; i < 3; i++)
            cell[i] = (int)std::lround(m[4 * i] * m[12] + m[4 * i + 1] * m[13] + m[4 * i + 2] * m[14]);
        lit.insert(cell);
    }
    return lit;
}

TEST_F(scene_calls, cube_draws_96_boxes_and_its_lit_set_moves_every_eighth) {
    scene_02(0.30f);
    EXPECT_EQ(calls.boxes.size(), 96u);
    std::set<std::array<int, 3>> first = lit_cells(calls.boxes);
    EXPECT_EQ(first.size(), 8u);
    for (const box_call &b : calls.boxes) {
        float longest = std::max(b.s[0], std::max(b.s[1], b.s[2]));
        if (longest != 0.9f) {
            EXPECT_NEAR(longest, 2.268f, 1e-5);  // 0.9 p v with p = 1.8, v = 1.4
        }
    }
    for (const auto &cell : first) {  // every lit box stands in a wall
        int on_wall = 0;
        for (int k : cell) on_wall += k == -2 || k == 3;
        EXPECT_EQ(on_wall, 1);
    }
    calls.clear();
    scene_02(0.36f);  // the same eighth of a pattern
    EXPECT_EQ(calls.boxes.size(), 96u);
    EXPECT_EQ(lit_cells(calls.boxes), first);
    calls.clear();
    scene_02(0.38f);  // the next eighth
    EXPECT_EQ(calls.boxes.size(), 96u);
    std::set<std::array<int, 3>> next = lit_cells(calls.boxes);
    EXPECT_FALSE(next.empty());
    EXPECT_NE(next, first);
}

// At local time 0.5 the orbit step is k = 28: eye about (-0.5516, -0.1831, -0.4741), look-at
// about (0.2447, 0.1812, 0.2411), and the mesh spun 180 degrees about (0.9747, 0.8283, 0.9994).
TEST_F(scene_calls, lattice_orbit_at_half_a_pattern) {
    scene_04(0.5f);
    ASSERT_EQ(calls.captures.size(), 1u);
    matrix expected = build([] {
        gluLookAt(-0.5516, -0.1831, -0.4741, 0.2447, 0.1812, 0.2411, 0, 1, 0);
        glScalef(0.25f, 0.25f, 0.25f);
        glRotatef(180, 0.9747f, 0.8283f, 0.9994f);
    });
    expect_near(calls.captures[0].state.modelview, expected, 2e-3f);
    scene_04(-0.25f);
    EXPECT_EQ(calls.captures.size(), 1u);  // no glow pass before local zero
}

// At t = 0 the orbit's three sines vanish together; the camera takes the direction it has
// right after, not a division by zero.
TEST_F(scene_calls, lattice_orbit_at_zero_looks_as_just_after) {
    scene_04(0.0005f);
    scene_04(0.0f);
    scene_04(1e-30f);
    ASSERT_EQ(calls.captures.size(), 3u);
    for (int i : {1, 2}) {
        for (float v : calls.captures[i].state.modelview) ASSERT_TRUE(std::isfinite(v));
        expect_near(calls.captures[i].state.modelview, calls.captures[0].state.modelview, 0.02f);
    }
}

// At 0.1 the room is unturned and the mesh turned 24 degrees about (0.4, 0.3, -0.9); the eye
// sits 1.06 along (sin 0.1692, sin 0.2192, sin 0.1929) normalised.
TEST_F(scene_calls, mirror_room_and_mesh_turns_at_a_tenth) {
    scene_06(0.1f);
    ASSERT_EQ(calls.icosahedra.size(), 2u);  // glow pass and main pass
    double ex = std::sin(0.1692), ey = std::sin(0.2192), ez = std::sin(0.1929);
    double n = 1.06 / std::sqrt(ex * ex + ey * ey + ez * ez);
    double lx = 0.5 * std::sin(0.2982), ly = 0.5 * std::sin(0.1872), lz = 0.5 * std::sin(0.2392);
    matrix room = build([&] {
        gluLookAt(ex * n, ey * n, ez * n, lx, ly, lz, 0, 1, 0);
        glScalef(10, 10, 10);
    });
    expect_near(calls.icosahedra[1].modelview, room, 1e-4f);
    matrix mesh = build([&] {
        gluLookAt(ex * n, ey * n, ez * n, lx, ly, lz, 0, 1, 0);
        glRotatef(24, 0.4f, 0.3f, -0.9f);
    });
    int seen = 0;
    for (const list_call &call : calls.of_list(mesh_09)) expect_near(call.state.modelview, mesh, 1e-4f), seen++;
    EXPECT_EQ(seen, 2);
}

// The field of view is 110 - 109 (4 (t - 1.75))^4 from t = 1.75: 17.4 at 1.99, 1 at 2.
TEST_F(scene_calls, mirror_lens_closes_to_one_degree) {
    const struct { float t, fovy, tolerance; } cases[] = {{1.0f, 110, 0.01f}, {1.99f, 17.43f, 0.02f}, {1.99999f, 1.0f, 0.03f}};
    for (const auto &c : cases) {
        scene_06(c.t);
        ASSERT_FALSE(calls.icosahedra.empty());
        float fovy = 2 * std::atan(1 / calls.icosahedra.back().projection[5]) * 180 / 3.14159265f;
        EXPECT_NEAR(fovy, c.fovy, c.tolerance) << c.t;
    }
}

// The turns made while a texture is bound, in call order.
static std::vector<rotate_call> turns_with(GLuint texture) {
    std::vector<rotate_call> out;
    for (const rotate_call &r : calls.rotations)
        if (r.state.bound == (GLint)texture) out.push_back(r);
    return out;
}

// One spine per vertex of mesh_06, in array order: 0.2 x 0.2 x 1, along the stored normal,
// at the vertex as the list draws it, pushed out by lift + 2 A + 0.5 with the wave
// A = 0.05 sin(0.2 i + 8 pi t). The lift is 1000 e^2: 10 at 0, 2.5 at 0.05 and 1.95, 0 between.
TEST_F(scene_calls, ball_grows_one_spine_per_vertex_lifted_in_and_out) {
    const struct { float t; double lift; } cases[] = {{0, 10}, {0.05f, 2.5}, {1, 0}, {1.95f, 2.5}};
    for (const auto &c : cases) {
        calls.clear();
        {
            scene_frame frame;
            scene_05(c.t);
        }
        ASSERT_EQ(calls.oriented_boxes.size(), 276u) << c.t;
        int wrong = 0;
        for (int i = 0; i < 276; i++) {
            const oriented_box_call &b = calls.oriented_boxes[i];
            const float *p = mesh_06_vertices + 3 * i, *n = mesh_06_normals + 3 * i;
            double a = 0.05 * std::sin(0.2 * i + 8 * 3.14159265358979 * c.t);
            bool ok = b.s[0] == 0.2f && b.s[1] == 0.2f && b.s[2] == 1 && b.o[0] == 0 && b.o[1] == 0 &&
                      std::fabs(b.o[2] + (c.lift + 2 * a + 0.5)) < 1e-4;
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
        calls.clear();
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
        std::vector<rotate_call> shell = turns_with(tex_interfr2);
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
        calls.clear();
        {
            scene_frame frame;
            scene_05(c.t);
        }
        std::vector<rotate_call> turns = turns_with(tex_crossh2);
        ASSERT_EQ(turns.size(), 4u) << c.t;
        const struct { float angle, x, y, z; } want[4] = {{90, 1, 0, 0}, {c.a1, 1, 0, 1}, {c.a2, 1, 0, 0}, {c.a3, 0, 0, 1}};
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(turns[k].angle, want[k].angle) << "turn " << k << " at " << c.t;
            EXPECT_EQ(turns[k].x, want[k].x) << "turn " << k << " at " << c.t;
            EXPECT_EQ(turns[k].y, want[k].y) << "turn " << k << " at " << c.t;
            EXPECT_EQ(turns[k].z, want[k].z) << "turn " << k << " at " << c.t;
        }
    }
}
