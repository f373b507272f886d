// What scenes 7, 8 and 9 hand to GL, seen through the call recorder with the state in force.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "scenes/scenes.h"
#include "tests/support/call_recorder.h"
#include "tests/support/gl_test.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

// With the pixel shortcuts on, the greetings' quads are cut to their lit box.
class calls_07_09 : public scene_calls_test<frame_test> {
protected:
    void SetUp() override {
        scene_calls_test::SetUp();
        switches.read_corner_depth = true;  // for the depth image the twins leave for the warp
    }
    void TearDown() override {
        switches.read_corner_depth = false;
        frame_test::TearDown();
    }
};

static float fovy_of(const matrix &projection) {
    return 2 * std::atan(1 / projection[5]) * 180 / 3.14159265f;
}
// The far plane of a gluPerspective matrix: (2 f n / (n - f)) / ((f + n) / (n - f) - 1).
static float far_of(const matrix &projection) { return projection[14] / (projection[10] + 1); }

// At 0.5 the eye is at z = -5.375 looking at about (0.5948, 0.9886, 0.6684), the pair turned
// 22.5 degrees about (sin 2.41359, sin 1.98745, 0). mesh_12 is drawn twice: first into the
// 41 x 21 corner for the warp, then 1.1 times larger over mesh_11.
TEST_F(calls_07_09, twins_camera_at_half_a_pattern) {
    scene_07(0.5f);
    ASSERT_EQ(calls.lists.size(), 3u);
    EXPECT_EQ(calls.lists[0].list, mesh_12);
    EXPECT_EQ(calls.lists[1].list, mesh_11);
    EXPECT_EQ(calls.lists[2].list, mesh_12);
    EXPECT_EQ(calls.lists[0].state.viewport, (std::array<GLint, 4>{0, 0, 41, 21}));
    EXPECT_EQ(calls.lists[1].state.viewport, (std::array<GLint, 4>{0, 0, 640, 480}));
    matrix camera = build([] {
        gluLookAt(0, 0, -5.375, 0.5948, 0.9886, 0.6684, 0, 1, 0);
        glRotatef(22.5f, (float)std::sin(2.41359), (float)std::sin(1.98745), 0);
    });
    matrix shell = build([&] {
        glLoadMatrixf(camera.data());
        glScalef(1.1f, 1.1f, 1.1f);
    });
    expect_near(calls.lists[0].state.modelview, camera, 2e-4f);
    expect_near(calls.lists[1].state.modelview, camera, 2e-4f);
    expect_near(calls.lists[2].state.modelview, shell, 2e-4f);
    for (const list_call &c : calls.lists) {
        EXPECT_NEAR(fovy_of(c.state.projection), 90, 1e-3);
        EXPECT_NEAR(far_of(c.state.projection), 4, 1e-3);
    }
    EXPECT_EQ(calls.lists[1].state.bound, (GLint)tex_redenvi);
    EXPECT_EQ(calls.lists[2].state.bound, (GLint)tex_blueenvi);
}

TEST_F(calls_07_09, twins_lens_zooms_to_one_degree_in_the_last_eighth) {
    const struct { float t, fovy, tolerance; } cases[] = {
        {1.0f, 90, 1e-3f}, {1.875f, 90, 1e-3f}, {1.95f, 36.6f, 0.01f}, {1.99999f, 1.0f, 0.01f}};
    for (const auto &c : cases) {
        calls.clear();
        scene_07(c.t);
        ASSERT_EQ(calls.lists.size(), 3u);
        for (const list_call &l : calls.lists) EXPECT_NEAR(fovy_of(l.state.projection), c.fovy, c.tolerance) << c.t;
    }
}

// The warp reads the corner's depth image: empty (all 1) while the pair is beyond the far
// plane, and the mesh pass is depth-tested against that same image, not a cleared buffer.
TEST_F(calls_07_09, twins_depth_corner_feeds_the_warp_and_stays_for_the_mesh_pass) {
    scene_07(0.1f);
    EXPECT_TRUE(calls.depth_reads.empty());  // the intro zoom reads nothing
    scene_07(0.3f);
    ASSERT_EQ(calls.depth_reads.size(), 1u);
    EXPECT_EQ(calls.depth_reads[0].size(), 41u * 21u);
    for (float d : calls.depth_reads[0]) ASSERT_EQ(d, 1.0f);

    calls.clear();
    scene_07(1.0f);
    ASSERT_EQ(calls.depth_reads.size(), 1u);
    float least = *std::min_element(calls.depth_reads[0].begin(), calls.depth_reads[0].end());
    EXPECT_LT(least, 0.99f);
    ASSERT_EQ(calls.lists.size(), 3u);
    EXPECT_EQ(calls.lists[0].corner_depth, 1.0f);    // cleared before the depth image
    EXPECT_EQ(calls.lists[1].corner_depth, least);   // the image is still there for mesh_11
}

// The burst is drawn only strictly inside (0.1875, 1.9375): 1726 triangles of 3 corners.
TEST_F(calls_07_09, burst_window) {
    const struct { float t; size_t corners; } cases[] = {
        {0.1f, 0}, {0.1875f, 0}, {0.19f, 5178}, {1.93f, 5178}, {1.9375f, 0}, {1.99f, 0}};
    for (const auto &c : cases) {
        calls.clear();
        scene_08(c.t);
        EXPECT_EQ(calls.vertex3f.size(), c.corners) << c.t;
    }
}

// Each triangle spins about random_directions[k mod 1000]: triangles 1000 to 1725 take the
// axes of 0 to 725; one full turn per burst (162 degrees at phase 0.45).
TEST_F(calls_07_09, burst_axes_repeat_after_a_thousand_triangles) {
    scene_08(0.3f);
    ASSERT_EQ(calls.rotations.size(), 1u + 1726u);  // the mesh's slow turn, then one per triangle
    EXPECT_NEAR(calls.rotations[0].angle, 27, 1e-4);
    EXPECT_NEAR(calls.rotations[0].x, std::sin(0.3 * 3.14159265358979), 1e-6);
    EXPECT_NEAR(calls.rotations[0].z, std::cos(0.3 * 3.14159265358979), 1e-6);
    const rotate_call *spin = &calls.rotations[1];
    for (int k = 0; k < 1726; k++) {
        EXPECT_NEAR(spin[k].angle, 162, 1e-3) << k;
        const vec4 &axis = random_directions[k % 1000];
        ASSERT_TRUE(spin[k].x == axis.x && spin[k].y == axis.y && spin[k].z == axis.z) << k;
    }
    for (int k = 1000; k < 1726; k++)
        ASSERT_TRUE(spin[k].x == spin[k - 1000].x && spin[k].z == spin[k - 1000].z) << k;
    EXPECT_FALSE(spin[0].x == spin[1].x && spin[0].y == spin[1].y);
}

// Bytes that differ between two frames by more than tolerance.
static int differing(const image &a, const image &b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i < a.size(); i++) n += std::abs(a[i] - b[i]) > tolerance;
    return n;
}

// At the start of a burst (phase 0, t = 0.4375) the copy lies on the solid mesh and adds
// nothing: the frame is the one without it, but for the odd pixel where the copy's own
// rounding wins the depth test by a hair and samples a neighbouring texel.
TEST_F(calls_07_09, burst_at_phase_zero_adds_nothing) {
    image with_copy = render_at(20.4375f);
    ASSERT_EQ(calls.vertex3f.size(), 5178u);
    switches.collapse_vertex3f = true;
    image without = render_at(20.4375f);
    switches.collapse_vertex3f = false;
    EXPECT_LE(differing(with_copy, without, 0), 10);
    // A sixteenth of a pattern on, it shows.
    image moved = render_at(20.5f);
    switches.collapse_vertex3f = true;
    image moved_without = render_at(20.5f);
    switches.collapse_vertex3f = false;
    EXPECT_GT(differing(moved, moved_without, 1), 10000);
}

// Six shells, each m times the last, the environment scaled 0.4 d and then by the step
// factor after each one: at 0.25, d = 1 + sin(pi / 4), m = 1 - 0.025 d, step 1.1.
TEST_F(calls_07_09, shells_step_in_size_and_texture_scale) {
    scene_09(0.25f);
    std::vector<list_call> shells = calls.of_list(mesh_04);
    ASSERT_EQ(shells.size(), 6u);
    double d = 1 + std::sin(3.14159265358979 / 4), m = 1 - 0.025 * d;
    float angle = 177 * 0.25f;
    matrix camera = build([&] {
        gluLookAt(2, 0, 2, 0, 0, 0, 0, 1, 0);
        glRotatef(angle, (float)std::sin(0.3955), (float)std::sin(0.62225), (float)std::sin(0.323));
    });
    for (int i = 0; i < 6; i++) {
        float s = (float)std::pow(m, i + 1);
        matrix expected = build([&] {
            glLoadMatrixf(camera.data());
            glScalef(s, s, s);
        });
        expect_near(shells[i].state.modelview, expected, 1e-5f);
        float texture = (float)(0.4 * d * std::pow(1.1, i));
        EXPECT_NEAR(shells[i].state.texture[0], texture, 1e-5) << i;
        EXPECT_NEAR(shells[i].state.texture[10], texture, 1e-5) << i;
        EXPECT_NEAR(fovy_of(shells[i].state.projection), 50, 1e-3);
        EXPECT_EQ(shells[i].state.bound, (GLint)tex_interfer);
    }
}

// At t = 0 the tumble has angle 0 and a zero axis: the shells still draw, with finite matrices.
TEST_F(calls_07_09, shells_at_time_zero_with_a_zero_axis) {
    scene_09(0);
    ASSERT_EQ(calls.rotations.size(), 2u);  // the tumble and the rolling model's roll
    EXPECT_EQ(calls.rotations[0].angle, 0.0f);
    EXPECT_EQ(calls.rotations[0].x, 0.0f);
    EXPECT_EQ(calls.rotations[0].y, 0.0f);
    EXPECT_EQ(calls.rotations[0].z, 0.0f);
    std::vector<list_call> shells = calls.of_list(mesh_04);
    ASSERT_EQ(shells.size(), 6u);
    for (const list_call &c : shells)
        for (float v : c.state.modelview) ASSERT_TRUE(std::isfinite(v));
}

// The model rolls past for ten patterns, from z = -4, 1.2 a pattern, a quarter turn a pattern.
TEST_F(calls_07_09, rolling_model_only_before_ten) {
    const struct { float t; size_t calls; } cases[] = {{0, 1}, {5, 1}, {9.99f, 1}, {10, 0}, {11, 0}};
    for (const auto &c : cases) {
        calls.clear();
        scene_frame f;
        scene_09(c.t);
        EXPECT_EQ(calls.of_list(mesh_08).size(), c.calls) << c.t;
    }
    calls.clear();
    scene_09(5);
    matrix expected = build([] {
        gluLookAt(-1, 0, 0, 0, 0, 0, 0, 1, 0);
        glTranslatef(0, 0, 2);
        glRotatef(450, 0, 0, 1);
    });
    ASSERT_EQ(calls.of_list(mesh_08).size(), 1u);
    expect_near(calls.of_list(mesh_08)[0].state.modelview, expected, 1e-5f);
    EXPECT_EQ(calls.of_list(mesh_08)[0].state.bound, (GLint)tex_red5envi);
}

// Greetings: a line is twenty polygons of the greetings sheet; brightness 4 u up to 0.2 at
// u = 0.05, then 0.25 - u down to 0; the half height starts at 0.05 + 0.2 u; band index of 12.
// At brightness 0 the polygons would change nothing and none is drawn.
TEST_F(calls_07_09, greetings_schedule_and_brightness) {
    const struct { float t; int line; float e, u; } cases[] = {
        {5.49f, -1, 0, 0},       {5.5f, 0, 0, 0},          {5.55f, 0, 0.2f, 0.05f},
        {5.75f, 0, 0, 0.25f},    {5.85f, 0, 0, 0.35f},     {6.0f, 1, 0.15f, 0.1f},
        {7.0f, 4, 0.1f, 0.15f},  {7.0499f, 4, 0.0501f, 0.1999f}, {7.05f, 5, 0, 0},
        {7.8999f, 7, 0.0501f, 0.1999f}, {8.79f, 10, 0, 0.29f}, {8.8f, -1, 0, 0},
        {9.5f, -1, 0, 0},        {11.0f, -1, 0, 0},
    };
    for (const auto &c : cases) {
        calls.clear();
        {
            scene_frame f;
            scene_09(c.t);
        }
        std::vector<begin_call> quads;
        for (const begin_call &b : calls.begins)
            if (b.state.bound == (GLint)tex_greetmap) quads.push_back(b);
        if (c.line < 0 || c.u >= 0.25f) {
            EXPECT_TRUE(quads.empty()) << c.t;
            continue;
        }
        if (quads.empty() && c.e == 0) continue;  // a line's first frame may be black still
        ASSERT_EQ(quads.size(), 20u) << c.t;
        for (const begin_call &q : quads) {
            EXPECT_EQ(q.mode, (GLenum)GL_POLYGON);
            EXPECT_NEAR(q.state.colour[0], c.e, 2e-4) << c.t;
        }
        // The greeting's corners are the last 80 of the frame's glVertex3f calls.
        ASSERT_GE(calls.vertex3f.size(), 80u);
        ASSERT_EQ(calls.texcoords.size(), 80u);
        const vertex_call *corner = &calls.vertex3f[calls.vertex3f.size() - 80];
        float h = 0.05f + 0.2f * c.u;
        EXPECT_NEAR(corner[0].p[0], 0.5f - 6 * h, 1e-4) << c.t;
        EXPECT_NEAR(corner[0].p[1], 0.5f - h, 1e-4) << c.t;
        EXPECT_NEAR(corner[2].p[1], 0.5f + h, 1e-4) << c.t;
        EXPECT_NEAR(corner[79].p[1], 0.5f + h * std::pow(1.01f, 19), 1e-4) << c.t;
        EXPECT_NEAR(calls.texcoords[0][1], c.line / 12.0f, 1e-6) << c.t;
        EXPECT_NEAR(calls.texcoords[2][1], (c.line + 1) / 12.0f, 1e-6) << c.t;
    }
}
