// What scenes 13 to 15 hand to their rings, spikes, zoom blur, camera and mesh corners, seen
// through the call recorder.
#include "assets/meshes.h"
#include "assets/vec.h"
#include "scenes/scenes.h"
#include "tests/support/call_recorder.h"
#include "tests/support/gl_test.h"
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

class flight_calls : public scene_calls_test<> {
protected:
    // One call of a scene inside the frame's attribute save.
    template <class F> static void draw(F scene) {
        scene_frame frame;
        scene();
    }
};

// Scene 13: sixteen rings per pass, n - 8 to n + 7 for n = the integer part of 16 t, each
// opening by its distance from 16 t in quarters and turned by 70 sin(0.2803 i); the main pass
// draws exactly what the glow pass drew, through the same matrices.
static std::vector<float> ring_depths(float t) {
    calls.rings.clear();
    scene_13(t);
    std::vector<float> z;
    for (const ring_call &r : calls.rings) z.push_back(r.z);
    return z;
}

TEST_F(flight_calls, corridor_rings_follow_the_sixteenth_in_both_passes) {
    draw([] { scene_13(0.7f); });
    ASSERT_EQ(calls.rings.size(), 32u);
    float p = 16 * 0.7f;
    for (int k = 0; k < 16; k++) {
        const ring_call &glow = calls.rings[k], &main = calls.rings[16 + k];
        EXPECT_EQ(glow.z, (float)(11 - 8 + k));
        EXPECT_NEAR(glow.open, std::fabs(glow.z - p) / 4, 1e-5);
        EXPECT_NEAR(glow.angle, 70 * std::sin(0.2803 * glow.z), 1e-4);
        EXPECT_EQ(main.z, glow.z);
        EXPECT_EQ(main.open, glow.open);
        EXPECT_EQ(main.angle, glow.angle);
        EXPECT_EQ(main.state.modelview, glow.state.modelview);
    }
    // The set moves on exactly when the integer part of 16 t does, also at 0.
    for (float at : {0.0f, 5 / 16.0f, 23 / 16.0f}) {
        std::vector<float> a, b, c;
        draw([&] { a = ring_depths(std::nextafter(at, -1.0f)); });
        draw([&] { b = ring_depths(at); });
        draw([&] { c = ring_depths(at + 0.06f); });
        int n = (int)(16 * at);
        EXPECT_EQ(b.front(), (float)(n - 8)) << at;
        EXPECT_EQ(b, c) << at;
        EXPECT_EQ(a.front(), (float)(at > 0 ? n - 9 : n - 8)) << at;  // toward zero just below 0
    }
}

// Scene 14: one spike per vertex of mesh_08, in array order, each a tenth of a turn ahead.
TEST_F(flight_calls, spikes_stand_on_every_vertex_of_mesh_08) {
    const float t = 0.6f;
    draw([&] { scene_14(t); });
    ASSERT_EQ(calls.spikes.size(), (size_t)mesh_08_vertex_count);
    for (int i = 0; i < mesh_08_vertex_count; i++) {
        const std::array<float, 13> &a = calls.spikes[i].args;
        const float *v = mesh_08_vertices + 3 * i, *n = mesh_08_normals + 3 * i;
        std::array<float, 13> want = {(float)(t + 0.1 * i), 0.01f, 0.01f, 0.25f, n[0], n[1], n[2],
                                      0.02f * v[0], 0.02f * v[1], 0.02f * v[2], 0, 0, 0.27f};
        ASSERT_EQ(a, want) << "spike " << i;
        ASSERT_EQ(calls.spikes[i].state.modelview, calls.spikes[0].state.modelview) << "spike " << i;
    }
}

// The roll about the view axis between two frames a float step apart around t: the spikes'
// modelview is camera x roll, and the camera does not move in that step.
static double roll_step_at(float t) {
    matrix a, b;
    calls.spikes.clear();
    {
        scene_frame frame;
        scene_14(std::nextafter(t, 0.0f));
    }
    a = calls.spikes.at(0).state.modelview;
    calls.spikes.clear();
    {
        scene_frame frame;
        scene_14(t);
    }
    b = calls.spikes.at(0).state.modelview;
    // Rows of the rotation part: r = a^T b (a is orthonormal), the relative turn about z.
    double r00 = 0, r10 = 0;
    for (int k = 0; k < 3; k++) {
        r00 += a[k] * b[k];
        r10 += a[4 + k] * b[k];
    }
    return std::atan2(r10, r00) * 180 / 3.14159265358979;
}

TEST_F(flight_calls, roll_jumps_45_7_degrees_at_odd_sixteenths) {
    for (int m : {0, 1, 5, 11}) EXPECT_NEAR(roll_step_at((2 * m + 1) / 16.0f), 45.7, 0.01) << m;
    for (int m : {1, 2, 8}) EXPECT_NEAR(roll_step_at(m / 8.0f), 0, 0.01) << m;
}

// Scene 15's camera jumps whenever k = q(0.5 + 8 t) changes; q truncates toward zero, so
// below t = 0 the jumps fall at -0.1875, -0.3125, -0.4375 and none at -0.0625. (At t = 0 the
// direction turns over: its three sines change sign together.)
static std::array<double, 3> eye_at(float t) {
    calls.clear();
    {
        scene_frame frame;
        scene_15(t);
    }
    EXPECT_EQ(calls.looks.size(), 2u);
    EXPECT_EQ(calls.looks.at(0).args, calls.looks.at(1).args);  // silhouette and main pass
    const std::array<double, 9> &look = calls.looks.at(0).args;
    return {look[0], look[1], look[2]};
}
static double eye_jump(double at) {
    std::array<double, 3> a = eye_at((float)(at - 0.0005)), b = eye_at((float)(at + 0.0005));
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST_F(flight_calls, camera_cuts_follow_the_truncated_index) {
    for (double at : {-0.4375, -0.3125, -0.1875, 0.0625, 0.1875, 1.3125}) EXPECT_GT(eye_jump(at), 0.2) << at;
    for (double at : {-0.375, -0.25, -0.0625, 0.125}) EXPECT_LT(eye_jump(at), 0.05) << at;
    // k = 0 from -0.1875 to 0.0625: the eye is 2.5 along (sin 3.02872 t, sin 5.39291 t, sin 4.89213 t).
    const float t = -0.1f;
    vec4 v = {(float)std::sin(3.02872 * t), (float)std::sin(5.39291 * t), (float)std::sin(4.89213 * t), 0};
    vec_normalize(&v);
    std::array<double, 3> e = eye_at(t);
    EXPECT_NEAR(e[0], 2.5 * v.x, 1e-6);
    EXPECT_NEAR(e[1], 2.5 * v.y, 1e-6);
    EXPECT_NEAR(e[2], 2.5 * v.z, 1e-6);
}

// At t = 0 (and a tiny t) the three sines vanish and have no direction; the camera takes the
// one it has right after instead of a division by zero.
TEST_F(flight_calls, camera_at_zero_looks_as_just_after) {
    std::array<double, 3> after = eye_at(0.0005f);
    for (float t : {0.0f, 1e-30f}) {
        std::array<double, 3> e = eye_at(t);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(e[i], after[i], 0.01) << t;
    }
    std::array<double, 3> before = eye_at(-0.0005f), tiny_before = eye_at(-1e-30f);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(tiny_before[i], before[i], 0.01);
}

// The triangle wave as the toolkit defines it: folded for x >= 0, the signed remainder below.
static float wave(float x) {
    double a = std::fmod((double)x, 2.0);
    return (float)(a <= 1 ? a : 2 - a);
}

// mesh_13 as drawn for phase w: each corner moved by 15 waves, each triangle's normal the
// face_normal of its moved corners.
static void expect_wobbled(float w, size_t first) {
    ASSERT_GE(calls.vertex3fv.size(), first + 3 * mesh_13_triangles);
    for (int i = 0; i < 3 * mesh_13_triangles; i++) {
        float x = mesh_13[i].x, y = mesh_13[i].y, z = mesh_13[i].z;
        std::array<float, 3> want = {x + 15 * wave((float)(0.015 * z - 0.03 * y + 10 * w)),
                                     y + 15 * wave((float)(0.03 * z - 0.015 * x + 16 * w)),
                                     z + 15 * wave((float)(0.015 * y - 0.03 * x + 12 * w))};
        ASSERT_EQ(calls.vertex3fv[first + i].p, want) << "corner " << i << " at w = " << w;
    }
    for (int k = 0; k < mesh_13_triangles; k++) {
        const vertex_call *c = &calls.vertex3fv[first + 3 * k];
        vec4 p[3], n;
        for (int j = 0; j < 3; j++) p[j] = {c[j].p[0], c[j].p[1], c[j].p[2], 0};
        face_normal(&p[0], &p[1], &p[2], &n);
        ASSERT_EQ(calls.normals[first / 3 + k], (std::array<float, 3>{n.x, n.y, n.z})) << "triangle " << k;
    }
}

TEST_F(flight_calls, wobble_is_still_before_zero_and_pulses_after) {
    for (float t : {-0.5f, -0.2f, -0.01f}) {
        calls.clear();
        draw([&] { scene_15(t); });
        ASSERT_EQ(calls.vertex3fv.size(), 2u * 3 * mesh_13_triangles) << t;  // silhouette and main pass
        ASSERT_EQ(calls.normals.size(), 2u * mesh_13_triangles) << t;
        expect_wobbled(0, 0);
        expect_wobbled(0, 3 * mesh_13_triangles);
    }
    // At 0.3: w = 0.1 fmod(2.9, 1)^3 + 2.
    calls.clear();
    draw([] { scene_15(0.3f); });
    expect_wobbled((float)(0.1 * std::pow(std::fmod(0.5 + 8 * 0.3f, 1.0), 3) + 2), 0);
}

// Negative wave arguments (w = 0, before the scene's local zero) give the signed remainder:
// those corners move against the direction a folded wave would push them.
TEST_F(flight_calls, negative_wave_arguments_push_corners_the_other_way) {
    draw([] { scene_15(-0.3f); });
    int pushed_back = 0;
    for (int i = 0; i < 3 * mesh_13_triangles; i++) {
        float x = mesh_13[i].x, y = mesh_13[i].y;
        double a = (float)(0.015 * mesh_13[i].z - 0.03 * y);
        if (a < 0 && std::fmod(a, 2.0) != 0) {
            EXPECT_LT(calls.vertex3fv[i].p[0], x) << "corner " << i;
            pushed_back++;
        }
    }
    EXPECT_GT(pushed_back, 100);
}

// The zoom blur is steered by the light centre: (0, 8 t^2) while the cloud drops in, then
// (0.25 sin 4.918 t, 0.25 sin 3.492 t).
TEST_F(flight_calls, zoom_blur_follows_the_light_centre) {
    draw([] { scene_15(-0.25f); });
    draw([] { scene_15(1.5f); });
    ASSERT_EQ(calls.zoom_captures.size(), 2u);
    EXPECT_EQ(calls.zoom_captures[0].centre[0], 0);
    EXPECT_FLOAT_EQ(calls.zoom_captures[0].centre[1], 0.5f);
    EXPECT_FLOAT_EQ(calls.zoom_captures[1].centre[0], (float)(0.25 * std::sin(4.918 * 1.5)));
    EXPECT_FLOAT_EQ(calls.zoom_captures[1].centre[1], (float)(0.25 * std::sin(3.492 * 1.5)));
}
