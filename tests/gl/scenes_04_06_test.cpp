// Scenes 4 to 6 (demo time 11.5 to 18), drawn through the real frame function.
#include "assets/textures.h"
#include "scenes/scenes.h"
#include "show/start.h"
#include "tests/support/call_recorder.h"
#include "tests/support/gl_test.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

class lattice : public testing::Test {
protected:
    static void SetUpTestSuite() { load_assets(); }
};

static bool uniform(const image &rgb) {
    for (size_t i = 3; i < rgb.size(); i++)
        if (rgb[i] != rgb[i % 3]) return false;
    return true;
}

TEST_F(lattice, fly_in_starts_black_but_for_the_flash) {
    EXPECT_TRUE(uniform(render_at(11.5f)));
    EXPECT_FALSE(uniform(render_at(11.75f)));
}

// While it holds, the logo covers exactly 255 x 255 pixels in the lower-left corner.
TEST_F(lattice, logo_sits_255_pixels_square_in_the_corner) {
    render_at(13.0f);  // the glow's reductions take the filters its last composite left
    white_and_black logo = render_white_and_black(tex_tarsvihr, 13.0f);
    int left = 640, right = -1, top = 480, bottom = -1;
    for (int p : changed_pixels(logo.white, logo.black)) {
        int x = p % frame_width, y = p / frame_width;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 254);
    EXPECT_EQ(top, 480 - 255);
    EXPECT_EQ(bottom, 479);
}

// The mirror mesh wears a copy of the previous frame's middle: a frame drawn after another at
// the same time differs from the first (which wore an older picture), and the third equals
// the second.
TEST_F(lattice, mirror_shows_the_previous_frame) {
    std::vector<unsigned char> red(256 * 256 * 3, 0);
    for (size_t i = 0; i < red.size(); i += 3) red[i] = 255;
    upload_texture(plasma_texture, red.data(), 256, 256, GL_RGB, GL_CLAMP);
    image first = render_at(16.3f), second = render_at(16.3f), third = render_at(16.3f);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, third);
}

// Once the glow texture carries the filters of a composite (as from the second frame of the
// scene on), these scenes are functions of the time alone.
TEST_F(lattice, pure_scenes_draw_the_same_frame_for_the_same_time) {
    render_at(12.5f);
    for (float t : {12.6f, 14.05f, 15.5f}) EXPECT_EQ(render_at(t), render_at(t)) << t;
}

// The lattice and the glow left out under the solid mesh change no byte: the mark covers
// what the mesh then covers, no more (switches.depth_test_passes_all lets the LEQUAL through
// which they skip the mesh's marked pixels pass all). Times across the orbit, a jump and the
// look away.
TEST_F(lattice, skipping_under_the_mesh_changes_nothing) {
    render_at(12.5f);
    for (float t : {12.0f, 12.3f, 12.72f, 13.0f, 13.45f, 13.8f, 13.97f}) {
        switches.depth_test_passes_all = true;
        image whole = render_at(t);
        switches.depth_test_passes_all = false;
        EXPECT_TRUE(render_at(t) == whole) << t;
    }
}
