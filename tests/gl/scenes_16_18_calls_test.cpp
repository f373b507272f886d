// What scenes 16 to 18 hand to the drawing calls, seen through the call recorder with the
// matrices and the arrays in force.
#include "assets/meshes.h"
#include "scenes/scenes.h"
#include "tests/support/call_recorder.h"
#include "tests/support/gl_test.h"
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// With the pixel shortcuts on, the closing points that later ones paint over are left out.
using closing_calls = scene_calls_test<>;

template <class F> static matrix build(GLenum mode, F calls) {
    glMatrixMode(mode);
    glPushMatrix();
    glLoadIdentity();
    calls();
    matrix m = current(mode == GL_MODELVIEW ? GL_MODELVIEW_MATRIX
                       : mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_TEXTURE_MATRIX);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return m;
}

static float max_difference(const matrix &a, const matrix &b) {
    float d = 0;
    for (int i = 0; i < 16; i++) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

// At t = 0 the eye is below its later range, at (0, -0.5, 1.5); the swarm has not turned and
// every box, 0.1 in size at half the mesh's drawn scale, faces the target at the origin.
TEST_F(closing_calls, swarm_starts_below_facing_the_centre) {
    scene_frame frame;
    scene_16(0);
    ASSERT_EQ(calls.oriented_boxes.size(), 2u * mesh_06_vertex_count);  // glow pass, then main pass
    std::vector<std::string> passes(calls.sequence.begin() + mesh_06_vertex_count - 1,
                                    calls.sequence.begin() + mesh_06_vertex_count + 2);
    EXPECT_EQ(passes, (std::vector<std::string>{"box", "capture", "box"}));
    matrix camera = build(GL_MODELVIEW, [] { gluLookAt(0, -0.5, 1.5, 0, 0, 0, 0, 1, 0); });
    matrix lens = build(GL_PROJECTION, [] { gluPerspective(70, 1.2, 0.1, 10); });
    matrix environment = build(GL_TEXTURE, [] { glScalef(4, 4, 4); });
    for (size_t i = 0; i < calls.oriented_boxes.size(); i++) {
        const oriented_box_call &b = calls.oriented_boxes[i];
        const float *p = mesh_06_vertices + 3 * (i % mesh_06_vertex_count);
        float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(b.s[k], 0.1f);
            EXPECT_NEAR(b.d[k], -p[k] / length, 1e-6);
            EXPECT_FLOAT_EQ(b.p[k], 0.01f * p[k]);
            EXPECT_EQ(b.o[k], 0);
        }
        EXPECT_LT(max_difference(b.state.modelview, camera), 1e-6);
        EXPECT_LT(max_difference(b.state.projection, lens), 1e-6);
        EXPECT_LT(max_difference(b.state.texture, environment), 1e-6);
        if (HasFailure()) break;
    }
}

// Half-way round, the eye is at (1.5, 0, 0), the swarm turned 45 degrees about (1, 1, 0),
// and each box faces the target (0, -100, 100 sin 0.65 pi) in the units of the mesh array.
TEST_F(closing_calls, swarm_half_way_round_faces_the_wandering_target) {
    scene_frame frame;
    scene_16(0.5f);
    ASSERT_EQ(calls.oriented_boxes.size(), 2u * mesh_06_vertex_count);
    matrix turned = build(GL_MODELVIEW, [] {
        gluLookAt(1.5, 0, 1.5 * std::cos(3.14159265358979 * 0.5), 0, 0, 0, 0, 1, 0);
        glRotatef(45, 1, 1, 0);
    });
    const float target[3] = {0, -100, (float)(100 * std::sin(0.65 * 3.14159265358979))};
    for (size_t i = 0; i < calls.oriented_boxes.size(); i++) {
        const oriented_box_call &b = calls.oriented_boxes[i];
        const float *p = mesh_06_vertices + 3 * (i % mesh_06_vertex_count);
        float d[3] = {target[0] - p[0], target[1] - p[1], target[2] - p[2]};
        float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int k = 0; k < 3; k++) EXPECT_NEAR(b.d[k], d[k] / length, 2e-4);
        EXPECT_LT(max_difference(b.state.modelview, turned), 1e-5);
        if (HasFailure()) break;
    }
}

// The far plane at 10 cuts no box: every centre lies well between the near and far planes.
TEST_F(closing_calls, every_box_lies_between_the_near_and_far_planes) {
    scene_frame frame;
    for (float t : {0.0f, 0.3f, 0.77f, 1.5f, 1.99f}) {
        calls.clear();
        scene_16(t);
        for (const oriented_box_call &b : calls.oriented_boxes) {
            const float *m = b.state.modelview.data();
            float depth = -(m[2] * b.p[0] + m[6] * b.p[1] + m[10] * b.p[2] + m[14]);
            EXPECT_GT(depth, 0.2f) << t;
            EXPECT_LT(depth, 9.5f) << t;
        }
    }
}

// Only the pair of mesh_03 copies goes into the glow; the tenfold mesh_04 enclosure is drawn
// in the main pass alone, then the pair again. The zoom centre leans against the aim height.
TEST_F(closing_calls, enclosure_is_drawn_in_the_main_pass_only) {
    scene_frame frame;
    scene_17(0.6f);
    std::string m03 = "list " + std::to_string(mesh_03), m04 = "list " + std::to_string(mesh_04);
    EXPECT_EQ(calls.sequence, (std::vector<std::string>{m03, m03, "capture zoom", m04, m03, m03}));
    double c = std::sin(7 * 5 + 4.9181 * 0.6f);  // k = 8 t = 4.8 rounded
    EXPECT_EQ(calls.zoom_captures.at(0).centre[0], 0);
    EXPECT_NEAR(calls.zoom_captures.at(0).centre[1], -0.33 * c, 1e-6);
    ASSERT_EQ(calls.lists.size(), 5u);
    matrix enclosure = build(GL_MODELVIEW, [&] {
        gluLookAt(0, 0, 3, 0, c, 0, 0, 1, 0);
        glRotatef(360 * 0.6f, (float)std::sin(35 + 5.282 * 0.6f), (float)std::sin(35 + 3.189 * 0.6f),
                  (float)std::sin(35 + 4.492 * 0.6f));
        glScalef(10, 10, 10);
    });
    EXPECT_LT(max_difference(calls.lists[2].state.modelview, enclosure), 1e-5);
}

// The spin's axis and the camera's aim jump at t = 1/16 (k goes from 0 to 1); within a step
// the picture turns on smoothly.
TEST_F(closing_calls, meshes_and_aim_jump_at_each_step) {
    scene_frame frame;
    auto first_mesh = [](float t) {
        calls.clear();
        scene_17(t);
        return calls.lists.at(0).state.modelview;
    };
    matrix before = first_mesh(0.0622f), just_before = first_mesh(0.0624f), after = first_mesh(0.0626f);
    EXPECT_LT(max_difference(before, just_before), 0.01f);
    EXPECT_GT(max_difference(just_before, after), 0.2f);
}

// The closing lines: none before 0.25, one at 0.25, all eight in the table's order until
// just before 1, none from 1.
TEST_F(closing_calls, closing_lines_in_their_windows_and_order) {
    scene_frame frame;
    scene_18(0.2499f);
    EXPECT_TRUE(calls.cards.empty());
    scene_18(0.25f);
    ASSERT_EQ(calls.cards.size(), 1u);
    EXPECT_EQ(calls.cards[0].index, 24);
    EXPECT_NEAR(calls.cards[0].grow, 0.05f, 1e-6);
    calls.clear();
    float t = 0.9999f;
    scene_18(t);
    const card_call want[8] = {{t - 0.2f, 24, 0.75f, 0.2f},  {t - 0.2f, 25, 0.73f, 0.3f},
                               {t - 0.35f, 26, 0.71f, 0.4f}, {t - 0.35f, 27, 0.78f, 0.4f},
                               {t - 0.46f, 28, 0.72f, 0.5f}, {t - 0.48f, 29, 0.79f, 0.5f},
                               {t - 0.75f, 30, 0.7f, 0.6f},  {t - 0.75f, 31, 0.81f, 0.6f}};
    ASSERT_EQ(calls.cards.size(), 8u);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(calls.cards[i].index, want[i].index);
        EXPECT_NEAR(calls.cards[i].grow, want[i].grow, 1e-6);
        EXPECT_EQ(calls.cards[i].left, want[i].left);
        EXPECT_EQ(calls.cards[i].top, want[i].top);
    }
    calls.clear();
    scene_18(1);
    EXPECT_TRUE(calls.cards.empty());
}

// The glow points: vertices of mesh_10 in order at their drawn size (those that later ones
// paint over left out), in the glow pass only, dark except within 0.5 of the shell radius r.
// Near t = 0.33 the shell is at the centre; at t = 1 it is at about 1.5, where the points
// it lights are all painted over; at 2.125 everything is at half brightness; from 2.25 all
// of it is black, but every pass still runs.
TEST_F(closing_calls, glow_points_light_up_near_the_shell) {
    scene_frame frame;
    const struct { float t, r, b; int lit; } cases[] = {
        {0.33f, 0, 1, 30}, {1, 1.502f, 1, 0}, {2.125f, -1, 0.5f, 0}, {2.3f, -1, 0, 0}};
    std::string m10 = "list " + std::to_string(mesh_10);
    for (const auto &c : cases) {
        calls.clear();
        scene_18(c.t);
        EXPECT_EQ(calls.sequence, (std::vector<std::string>{m10, "points", "capture", m10})) << c.t;
        ASSERT_GT(calls.points.size(), 1000u) << c.t;
        ASSERT_LT(calls.points.size(), (size_t)mesh_10_vertex_count) << c.t;
        int lit = 0, vertex = 0;
        for (size_t i = 0; i < calls.points.size(); i++) {
            const point_call &q = calls.points[i];
            auto at = [&](int k) { return 0.02f * mesh_10_vertices[3 * vertex + k]; };
            while (vertex < mesh_10_vertex_count && !(q.p[0] == at(0) && q.p[1] == at(1) && q.p[2] == at(2)))
                vertex++;
            ASSERT_LT(vertex++, mesh_10_vertex_count) << "point " << i << " is no later vertex";
            EXPECT_TRUE(q.colour[0] == q.colour[1] && q.colour[1] == q.colour[2]);
            EXPECT_GE(q.colour[0], 0);
            EXPECT_LE(q.colour[0], c.b);
            lit += q.colour[0] > 0;
            if (c.r < 0) continue;  // late in the scene the radius is effectively arbitrary
            float distance = std::abs(std::sqrt(q.p[0] * q.p[0] + q.p[1] * q.p[1] + q.p[2] * q.p[2]) - c.r);
            if (distance > 0.501f) {
                EXPECT_EQ(q.colour[0], 0) << i;
            } else if (distance < 0.25f) {
                EXPECT_GE(q.colour[0], 0.49f * c.b) << i;
            }
            if (HasFailure()) break;
        }
        if (c.b == 0) {
            EXPECT_EQ(lit, 0);
        }
        EXPECT_GE(lit, c.lit) << c.t;
    }
}
