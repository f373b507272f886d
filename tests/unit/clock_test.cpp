#include "shell/clock.h"
#include <gtest/gtest.h>

// Demo time is patterns of 960/139 s: set the start so that a known span has passed.
TEST(clock, converts_elapsed_seconds_to_patterns) {
    start_clock();
    EXPECT_EQ(clock_frequency, 1000000000);
    EXPECT_NEAR(clock_demo_time(), 0.0f, 0.001f);
    clock_start -= (int64_t)(960.0 / 139.0 * 8 * 1e9);  // eight patterns ago
    EXPECT_NEAR(clock_demo_time(), 8.0f, 0.001f);
    clock_start -= (int64_t)(376.403 * 1e9) - (int64_t)(960.0 / 139.0 * 8 * 1e9);
    EXPECT_NEAR(clock_demo_time(), 54.5f, 0.001f);
}
