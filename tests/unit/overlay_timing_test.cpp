// When the overlays flash and step: pure functions of the pattern time.
#include "fx/overlays.h"
#include <gtest/gtest.h>

// The levels follow peak x (1 - f)^5, with f the fraction of t x rate: t = 2.0625 at rate 8 gives
// 16.5, so 0.2 x 0.5^5 = 0.00625.
TEST(overlay_timing, beat_flash_level) {
    const struct { float t, rate, peak, level; } cases[] = {
        {0, 8, 0.4f, 0.4f},          {0.125f, 8, 0.4f, 0.4f},
        {0.25f, 8, 0.4f, 0.4f},      {0.0625f, 8, 0.4f, 0.0125f},  // half-way: 0.5^5
        {2.0625f, 8, 0.2f, 0.00625f}, {2.125f, 8, 0.2f, 0.2f},
        {-0.5f, 4, 1, 1},            {0.1875f, 4, 1, 0.0009765625f},  // 0.25^5
    };
    for (const auto &c : cases)
        EXPECT_NEAR(beat_flash_level(c.t, c.rate, c.peak), c.level, 1e-6)
            << c.t << " " << c.rate;
}

// The step is 8 t + 0.5 truncated toward zero, so step 0 lasts longer than the others, from just
// above -0.1875 up to 0.0625.
TEST(overlay_timing, step_changes_half_way_between_eighths) {
    const struct { float t; int n; } cases[] = {
        {0, 0}, {0.0624f, 0}, {0.0626f, 1}, {0.125f, 1}, {1.0f, 8},
        {-0.1f, 0},   // 8 t + 0.5 = -0.3 truncates to 0
        {-0.2f, -1},  // -1.1 truncates to -1
    };
    for (const auto &c : cases) EXPECT_EQ(overlay_step(c.t), c.n) << c.t;
}
