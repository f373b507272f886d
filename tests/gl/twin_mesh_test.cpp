// Scene 17's twin: the plain white copy of mesh_03 inside the sphere-mapped one must show
// between the outer copy's studs in every frame, without taking the frame over. The floor is
// 1 % of the frame: the copy's tips cover 1.3 to 3.3 % over the scene, and more of them would
// whiten more than the 8 % white budget allows once the zoom-blurred glow piles onto them
// (see white_share_test).
// The program is linked with glCallList and glow_add_soft wrapped (see tests/CMakeLists), so
// a frame can be drawn again with the white copy left out of the main pass: the pixels that
// change, and are pure white where it was drawn, are the ones it covers. Both frames leave
// the glow out, which is strong enough to whiten a pixel whichever copy is in front there;
// flash and text are the same in both.
#include "assets/meshes.h"
#include "show/start.h"
#include "tests/support/call_recorder.h"
#include "tests/support/gl_test.h"
#include <cstdio>
#include <gtest/gtest.h>

// The white copy: mesh_03 untextured, drawn into the whole frame (not the glow's corner).
static bool is_white_copy(const list_call &c) {
    return c.list == mesh_03 && !c.state.texturing && c.state.viewport[2] == frame_width;
}

// The share of the frame at demo time t that the white copy covers.
static double white_copy_share(float t) {
    switches.hold_soft_glow = true;
    image with = render_at(t);
    switches.hold_list = is_white_copy;
    image without = render_at(t);
    switches.hold_soft_glow = false;
    switches.hold_list = nullptr;
    size_t covered = 0;
    for (size_t i = 0; i < with.size(); i += 3) {
        bool white = with[i] == 255 && with[i + 1] == 255 && with[i + 2] == 255;
        bool changed = with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2];
        covered += white && changed;
    }
    return (double)covered / (with.size() / 3);
}

// Times across the scene (50 to 52), clear of the quarter beat after each flash peak (local
// time 1/16 + n/8, where the spin's axis also jumps), so each one is a different view.
TEST(twin_mesh, white_copy_shows_in_every_frame_of_the_enclosure_scene) {
    load_assets();
    render_at(50.0f);  // the glow's reductions take the filters its last composite left
    const float times[] = {50.0f,  50.12f, 50.22f, 50.35f, 50.47f, 50.6f,  50.72f, 50.85f,
                           50.98f, 51.1f,  51.23f, 51.35f, 51.47f, 51.6f,  51.72f, 51.85f, 51.97f};
    for (float t : times) {
        double share = white_copy_share(t);
        printf("%6.2f  white copy %5.2f %%\n", t, 100 * share);
        EXPECT_GE(share, 0.01) << "demo time " << t;
        EXPECT_LE(share, 0.08) << "demo time " << t;
    }
}
