// The small vector routines shared by the scenes.
#include "assets/vec.h"
#include <cmath>
#include <gtest/gtest.h>

// The tolerance covers rounding in x, y and z, but w must be exactly zero.
static void expect_vec(const vec4 &v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
    EXPECT_EQ(v.w, 0.0f);
}

TEST(vec, cross_is_right_handed_and_clears_w) {
    // The nonzero w values would show up in the result if w were carried over or left unwritten.
    vec4 x{1, 0, 0, 7}, y{0, 1, 0, 7}, out{9, 9, 9, 9};
    EXPECT_EQ(vec_cross(&out, &x, &y), &out);
    expect_vec(out, 0, 0, 1);
    vec_cross(&out, &y, &x);
    expect_vec(out, 0, 0, -1);
    vec4 a{1, 2, 3, 0}, b{-2, 0.5f, 4, 0};
    vec_cross(&a, &a, &b);  // the result may overwrite an input
    // Expected is (6.5, -10, 4.5). Were x stored before y is computed, y would come out as 3 * -2
    // - 6.5 * 4 = -32.
    expect_vec(a, 2 * 4 - 3 * 0.5f, 3 * -2 - 1 * 4, 1 * 0.5f - 2 * -2);
    vec4 p{1, 2, 3, 0};
    vec_cross(&out, &p, &p);
    expect_vec(out, 0, 0, 0);
}

TEST(vec, dot_ignores_w) {
    vec4 a{1, 2, 3, 9}, b{4, 5, 6, 9};
    // 4 + 10 + 18 = 32; counting w would add 81.
    EXPECT_EQ(vec_dot(&a, &b), 32.0f);
    vec4 x{1, 0, 0, 0}, y{0, 1, 0, 5};
    EXPECT_EQ(vec_dot(&x, &y), 0.0f);
}

TEST(vec, normalize_gives_unit_length_and_w_zero) {
    vec4 v{3, 0, -4, 2};
    vec_normalize(&v);
    // The length is 5, from 3 and -4 alone; w = 2 must not lengthen it.
    expect_vec(v, 0.6f, 0, -0.8f);
}

TEST(vec, face_normal_points_against_the_corner_order) {
    // In the first case (p1 - p0) x (p2 - p0) is +z, so the expected normal is -z.
    const struct { vec4 p0, p1, p2; float x, y, z; } cases[] = {
        {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, 0, 0, -1},
        {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, 0, 0, 1},      // reversed order, reversed normal
        {{5, 5, 5, 3}, {5, 5, 7, 3}, {5, 8, 5, 3}, 1, 0, 0},      // off the origin, w ignored
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, -0.57735027f, -0.57735027f, -0.57735027f},
    };
    for (const auto &c : cases) {
        vec4 n{9, 9, 9, 9};
        face_normal(&c.p0, &c.p1, &c.p2, &n);
        expect_vec(n, c.x, c.y, c.z);
    }
}
