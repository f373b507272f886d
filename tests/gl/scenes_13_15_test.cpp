// Scenes 13 to 15 (demo time 40 to 48), drawn through the real frame function.
#include "assets/textures.h"
#include "fx/overlays.h"
#include "scenes/scenes.h"
#include "show/start.h"
#include "tests/support/gl_test.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

class flight : public testing::Test {
protected:
    static void SetUpTestSuite() { load_assets(); }
};

// The grey a flash adds at local time t, in 8 bits.
static int flash_grey(float t, float peak) {
    return (int)std::lround(255 * beat_flash_level(t + 0.0625f, 8, peak));
}

static int brightest(const image &rgb) { return *std::max_element(rgb.begin(), rgb.end()); }

// At each scene's first instant its brightness is 0 (scene 15: the mesh black and the light
// cloud above the glow view): the frame is one grey, the tail of a flash (peak x 0.5^5).
TEST_F(flight, scenes_open_black_but_for_a_flash_tail) {
    const struct { float demo, local, peak; } starts[] = {{40, 0, 0.2f}, {42, 0, 0.3f}, {43.5f, -0.5f, 0.4f}};
    for (const auto &s : starts) {
        image frame = render_at(s.demo);
        int grey = flash_grey(s.local, s.peak);
        EXPECT_GT(grey, 0);
        for (unsigned char v : frame) ASSERT_NEAR(v, grey, 1) << "at " << s.demo;
        EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [&](unsigned char v) { return v == frame[0]; }))
            << "at " << s.demo;
    }
}

// Scenes 13 and 14 fade to black at their ends, all but the flashes; before that they are
// bright.
TEST_F(flight, scenes_13_and_14_fade_out_but_for_the_flash) {
    const struct { float middle, last, local, peak; } ends[] = {{41.0f, 41.9999f, 1.9999f, 0.2f},
                                                                {42.7f, 43.4999f, 1.4999f, 0.3f}};
    for (const auto &e : ends) {
        EXPECT_GT(mean_brightness(render_at(e.middle)), 40) << e.middle;
        EXPECT_LE(brightest(render_at(e.last)), flash_grey(e.local, e.peak) + 1) << e.last;
    }
}

// Scene 15 adds the stepping text only for t > 0: the text picture changes nothing up to local
// zero and everything right after it.
TEST_F(flight, scene_15_text_starts_right_after_zero) {
    for (float demo : {43.75f, 44.0f, 44.0001f}) {
        white_and_black text = render_white_and_black(tex_text1, demo);
        if (demo > 44) EXPECT_NE(text.white, text.black) << demo;
        else EXPECT_EQ(text.white, text.black) << demo;
    }
}

// The hard cut at demo time 48: scene 15's last frame still draws its mesh at full strength.
// With a white environment every mesh pixel (where a black environment leaves the frame
// different) is white.
TEST_F(flight, scene_15_last_frame_is_at_full_strength) {
    white_and_black mesh = render_white_and_black(tex_red5envi, 47.9999f);
    std::vector<int> mesh_pixels = changed_pixels(mesh.white, mesh.black);
    for (int p : mesh_pixels) {
        const unsigned char *lit = &mesh.white[3 * p];
        ASSERT_EQ(lit[0] + lit[1] + lit[2], 3 * 255) << "pixel " << p;
    }
    EXPECT_GT(mesh_pixels.size(), 640u * 480 / 20);
}
