// main() of the GL test programs: a private Xvfb, then the render window with the demo's
// display mode and 640 x 480 frame, then the tests. Working directory: the build folder.
#include "platform/display.h"
#include "show/start.h"
#include "tests/support/xvfb.h"
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!start_xvfb("1024x768x24")) {
        fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    int glut_argc = 1;
    open_render_window(&glut_argc, argv, "gl-test");
    on_reshape(base_frame_width, base_frame_height);  // the show's start-up projection
    return RUN_ALL_TESTS();
}
