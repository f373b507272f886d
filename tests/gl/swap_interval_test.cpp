// The show's windows ask for a swap interval of 1 through whichever swap control the driver
// has, or 0 with --no-vsync where the driver can take it; seen through the call recorder with
// the driver's GLX extensions given as another driver would list them.
#include "platform/display.h"
#include "tests/support/call_recorder.h"
#include <gtest/gtest.h>

TEST(swap_interval, the_show_window_asks_through_the_swap_control_the_driver_has) {
    struct {
        const char *extensions;
        bool vsync;
        const char *function;  // the call made, or null for none
        int interval;
    } cases[] = {
        {"GLX_ARB_create_context GLX_EXT_swap_control GLX_MESA_swap_control GLX_SGI_swap_control", true,
         "glXSwapIntervalEXT", 1},
        {"GLX_MESA_swap_control GLX_SGI_swap_control", true, "glXSwapIntervalMESA", 1},
        {"GLX_SGI_swap_control", true, "glXSwapIntervalSGI", 1},
        // A longer name is not the extension it starts with.
        {"GLX_EXT_swap_control_tear GLX_SGI_swap_control", true, "glXSwapIntervalSGI", 1},
        {"GLX_ARB_create_context GLX_EXT_swap_control_tear", true, nullptr, 0},
        {"", true, nullptr, 0},
        {"GLX_EXT_swap_control GLX_SGI_swap_control", false, "glXSwapIntervalEXT", 0},
        {"GLX_MESA_swap_control", false, "glXSwapIntervalMESA", 0},
        // SGI's control cannot turn the pacing off: the driver's default stays.
        {"GLX_SGI_swap_control", false, nullptr, 0},
    };
    for (const auto &c : cases) {
        std::string what = std::string(c.extensions) + (c.vsync ? ", vsync" : ", --no-vsync");
        switches.glx_extensions = c.extensions;
        set_vsync(c.vsync);
        calls.clear();
        setup_window(160, 120);
        if (c.function) {
            ASSERT_EQ(calls.swap_intervals.size(), 1u) << what;
            EXPECT_EQ(calls.swap_intervals[0].function, c.function) << what;
            EXPECT_EQ(calls.swap_intervals[0].interval, c.interval) << what;
        } else {
            EXPECT_TRUE(calls.swap_intervals.empty()) << what;
        }
        EXPECT_EQ(swaps_paced(), c.function && c.interval == 1) << what;
    }
    switches.glx_extensions = nullptr;
    set_vsync(true);
}
