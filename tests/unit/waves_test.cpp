// Wave functions and the oriented primitives' basis.
#include "fx/waves.h"
#include <cmath>
#include <gtest/gtest.h>

TEST(waves, int_part_truncates_toward_zero) {
    const struct { float x, r; } cases[] = {
        {-1.5f, -1}, {2.75f, 2}, {-0.5f, 0}, {0, 0}, {3, 3}, {-3, -3}, {-2.999f, -2},
    };
    for (const auto &c : cases) EXPECT_EQ(int_part(c.x), c.r) << c.x;
}

TEST(waves, rhythm_gate_follows_the_bar) {
    const struct { float t, r; } cases[] = {
        {0, 1},                  // hit on step 0
        {1 / 128.0f, 0.5f},      // half-way through step 0
        {1 / 64.0f, 0},          // step 1 is silent
        {3 / 128.0f, 0},         // and stays silent through it
        {6 / 64.0f, 1},          // hit on step 6
        {10 / 64.0f, 1},         // hit on step 10
        {13 / 64.0f + 1 / 256.0f, 0.75f},
        {0.25f + 6 / 64.0f, 1},  // the bar repeats every quarter pattern
        {7.0f + 13 / 64.0f, 1},  // and far into the show
        {7.0f + 14 / 64.0f, 0},
    };
    for (const auto &c : cases) EXPECT_NEAR(rhythm_gate(c.t), c.r, 1e-6) << c.t;
}

TEST(waves, triangle_wave_for_positive_and_negative_arguments) {
    const struct { float x, r; } cases[] = {
        {0.25f, 0.25f}, {1, 1}, {1.5f, 0.5f}, {2, 0}, {3.75f, 0.25f},
        {-0.5f, -0.5f}, {-1.5f, -1.5f},  // negative: fmod(x, 2) itself, as callers expect
    };
    for (const auto &c : cases) EXPECT_NEAR(triangle_wave(c.x), c.r, 1e-6) << c.x;
}

// Column-major: column k is m[4k .. 4k+3].
static void expect_columns(const float m[16], const float s[3], const float v[3],
                           const float d[3], const float p[3]) {
    const float *want[4] = {s, v, d, p};
    for (int c = 0; c < 4; c++) {
        for (int r = 0; r < 3; r++) EXPECT_NEAR(m[4 * c + r], want[c][r], 1e-6) << c << "," << r;
        EXPECT_EQ(m[4 * c + 3], c == 3 ? 1.0f : 0.0f);
    }
}

static float det3(const float m[16]) {
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

TEST(waves, oriented_basis_axes_and_mirroring) {
    const struct { float d[3], s[3], v[3], dn[3]; } cases[] = {
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {{0, 0, -5}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  // length does not matter
        {{3, 4, 0}, {0, 0, 1}, {-0.8f, 0.6f, 0}, {0.6f, 0.8f, 0}},
    };
    const float p[3] = {1, 2, 3};
    for (const auto &c : cases) {
        float m[16];
        ASSERT_TRUE(oriented_basis(m, c.d[0], c.d[1], c.d[2], p[0], p[1], p[2]));
        expect_columns(m, c.s, c.v, c.dn, p);
        EXPECT_NEAR(det3(m), -1, 1e-6);  // left-handed: mirrors what is drawn through it
    }
}

TEST(waves, oriented_basis_without_a_direction) {
    float m[16];
    for (int i = 0; i < 16; i++) m[i] = 7;
    EXPECT_FALSE(oriented_basis(m, 0, 0, 0, 1, 2, 3));
    EXPECT_FALSE(oriented_basis(m, 1e-30f, 0, 0, 1, 2, 3));  // squared length underflows
    EXPECT_EQ(m[0], 7);

    // Straight up or down: S = (-1, 0, 0), the limit of (0, +-1, e); still finite and mirrored.
    const float p[3] = {0, 0, 0}, s[3] = {-1, 0, 0};
    const float up_v[3] = {0, 0, -1}, up_d[3] = {0, 1, 0};
    const float down_v[3] = {0, 0, 1}, down_d[3] = {0, -1, 0};
    ASSERT_TRUE(oriented_basis(m, 0, 2, 0, 0, 0, 0));
    expect_columns(m, s, up_v, up_d, p);
    EXPECT_NEAR(det3(m), -1, 1e-6);
    ASSERT_TRUE(oriented_basis(m, 0, -1, 1e-30f, 0, 0, 0));
    expect_columns(m, s, down_v, down_d, p);
    EXPECT_NEAR(det3(m), -1, 1e-6);
    // Continuous with its neighbours from the +z side.
    float near_up[16];
    ASSERT_TRUE(oriented_basis(near_up, 0, 1, 1e-4f, 0, 0, 0));
    ASSERT_TRUE(oriented_basis(m, 0, 1, 0, 0, 0, 0));
    for (int i = 0; i < 16; i++) EXPECT_NEAR(m[i], near_up[i], 1e-3) << i;
}
