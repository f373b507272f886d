// The ripple and swirl fields (pure: no GL needed to fill the grid).
#include "fx/warp.h"
#include <cmath>
#include <gtest/gtest.h>

static const float *point(int i, int j) { return warp_grid[warp_columns * i + j]; }

TEST(warp, ripple_field_points) {
    const float far = 0.00001f * std::sqrt(500.0f);
    const struct { float cx, cy; int i, j; float s, t; } cases[] = {
        {0, 0, 10, 20, 0, 0},                     // grid middle
        {0, 0, 0, 0, far * -20, far * -10},       // about (-0.00447, -0.00224)
        {0, 0, 20, 40, far * 20, far * 10},
        {0, 0, 10, 0, 0.00001f * 20 * -20, 0},    // middle row: t = 0
        {1, 0, 10, 20, 0, 0},                     // middle column: s = 0 wherever the centre
        // The centre moves to (X, Y) = (-9.75 cx, -4 cy): point (6, 1) has X = -19, Y = -4,
        // r = |(-19 + 19.5, -4 + 4)| = 0.5 for cx = 2, cy = 1.
        {2, 1, 6, 1, 0.00001f * 0.5f * -19, 0.00001f * 0.5f * -4},
    };
    for (const auto &c : cases) {
        warp_ripple(c.cx, c.cy);
        EXPECT_NEAR(point(c.i, c.j)[0], c.s, 1e-9) << c.cx << "," << c.cy << " " << c.i << "," << c.j;
        EXPECT_NEAR(point(c.i, c.j)[1], c.t, 1e-9) << c.cx << "," << c.cy << " " << c.i << "," << c.j;
    }
    warp_ripple(0, 0);
    EXPECT_NEAR(point(0, 0)[0], -0.00447, 1e-5);
    EXPECT_NEAR(point(0, 0)[1], -0.00224, 1e-5);
}

TEST(warp, swirl_field_points) {
    warp_swirl(0);
    EXPECT_NEAR(point(0, 0)[0], 0.02 * -std::sin(-1.0), 1e-7);  // 0.01683
    EXPECT_NEAR(point(0, 0)[1], 0, 1e-7);
    EXPECT_NEAR(point(20, 40)[0], 0.5, 0.04);
    EXPECT_NEAR(point(20, 40)[1], 0.5, 0.04);
    // Point (3, 7) at T = 1.25, written out in double precision.
    const double pi = 3.14159265358979323846, T = 1.25;
    double s = 0.0125 * 7 + 0.02 * (std::sin(1.7 * pi * T + 0.33 * 3) - std::sin(3.6 * pi * T - std::cos(0.4 * 7)));
    double t = 0.025 * 3 - 0.5 * T + 0.02 * (std::sin(0.5 * 7 - 4.2 * pi * T) + std::sin(1.8 * pi * T + std::sin(0.3 * 3)));
    warp_swirl(1.25f);
    EXPECT_FLOAT_EQ(point(3, 7)[0], (float)s);
    EXPECT_FLOAT_EQ(point(3, 7)[1], (float)t);
    // Scrolls half a picture per pattern: from T = 0 to T = 20 every sine argument moves by a
    // multiple of 2 pi, so only the scroll of -10 is left.
    warp_swirl(0);
    float s0 = point(5, 9)[0], t0 = point(5, 9)[1];
    warp_swirl(20);
    EXPECT_NEAR(point(5, 9)[0], s0, 1e-5);
    EXPECT_NEAR(point(5, 9)[1], t0 - 10, 1e-5);
}
