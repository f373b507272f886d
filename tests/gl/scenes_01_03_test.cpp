// The opening scenes (demo time 0 to 11.5), drawn through the real frame function.
#include "assets/random.h"
#include "assets/textures.h"
#include "scenes/scenes.h"
#include "show/start.h"
#include "tests/support/gl_test.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

extern float fragment_table[1024];
extern int fragment_calls;

class opening : public testing::Test {
protected:
    static void SetUpTestSuite() { load_assets(); }
};

// Text shows exactly when blacking out the text pictures changes the frame.
static bool text_shows(float t) {
    image with_text = render_at(t);
    GLuint black = solid_texture(0, 0, 0);
    texture_swap a(tex_tulmix, black), b(tex_qe2rin, black), c(tex_alkutxt, black), d(tex_alkutxt2, black);
    image without = render_at(t);
    glDeleteTextures(1, &black);
    return with_text != without;
}

TEST_F(opening, title_lines_and_cards_show_only_in_their_windows) {
    for (float t : {0.2f, 0.5f, 1.3f, 1.75f, 1.9f, 2.2f, 2.8f, 3.3f, 4.7f, 5.5f, 6.8f, 7.7f, 7.9f})
        EXPECT_TRUE(text_shows(t)) << "no text at " << t;
    for (float t : {1.675f, 3.7f, 4.2f, 5.1f, 6.2f, 7.4f})
        EXPECT_FALSE(text_shows(t)) << "text at " << t;
}

TEST_F(opening, first_title_line_is_sharp_and_bright_at_its_centre) {
    // The line's band is drawn ten times on the screen's middle; at 0.2 they coincide.
    GLuint white = solid_texture(255, 255, 255);
    texture_swap title(tex_tulmix, white);
    image frame = render_at(0.2f);
    glDeleteTextures(1, &white);
    const unsigned char *centre = &frame[(240 * 640 + 320) * 3];
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 255);
}

TEST_F(opening, the_chamber_goes_nearly_black_at_the_end) {
    EXPECT_LT(mean_brightness(render_at(7.99f)), 10.0);
    EXPECT_GT(mean_brightness(render_at(6.5f)), 10.0);
}

TEST_F(opening, fragment_table_fills_from_the_random_state_after_the_meshes) {
    uint32_t saved = lcg_state;
    lcg_state = 1;
    for (int i = 0; i < 3000; i++) lcg_random();
    fragment_calls = 0;
    scene_01(1.99f);
    EXPECT_EQ(fragment_calls, 0);  // no fragment before pattern 2
    scene_01(2.0f);
    EXPECT_EQ(fragment_calls, 3);
    EXPECT_NEAR(fragment_table[0], -0.16976f, 1e-5);
    EXPECT_NEAR(fragment_table[1], 0.12741f, 1e-5);
    EXPECT_NEAR(fragment_table[2], -0.19920f, 1e-5);
    EXPECT_NEAR(fragment_table[3], -0.13656f, 1e-5);
    EXPECT_NEAR(fragment_table[1023], -0.19155f, 1e-5);
    int negatives = 0;
    for (float v : fragment_table) {
        negatives += v < 0;
        EXPECT_GE(std::fabs(v), 0.1f);
        EXPECT_LT(std::fabs(v), 0.2f);
    }
    EXPECT_EQ(negatives, 484);
    lcg_state = saved;
}

TEST_F(opening, box_cube_opens_with_only_the_title_line_over_black) {
    image frame = render_at(8.0f);
    GLuint black = solid_texture(0, 0, 0);
    texture_swap title(tex_qe2rin, black);
    image without_title = render_at(8.0f);
    glDeleteTextures(1, &black);
    EXPECT_EQ(*std::max_element(without_title.begin(), without_title.end()), 0);
    EXPECT_GT(*std::max_element(frame.begin(), frame.end()), 100);
}

// At the start of the corridor the rings sample the one texel in the middle of their picture,
// so wherever rings cover the picture (once or many times over) it is multiplied by that
// texel only. With a magenta middle, a grey picture shows grey or magenta and nothing else.
TEST_F(opening, corridor_multiplies_the_picture_by_one_colour_at_first) {
    const unsigned char middle[3] = {255, 0, 255};
    GLuint background = solid_texture(200, 200, 200);
    GLuint rings = solid_texture(30, 200, 90, 64, 8, middle);
    texture_swap a(tex_aeaeni, background), b(tex_crysenvi, rings);
    image frame = render_at(10.0f);
    glDeleteTextures(1, &background);
    glDeleteTextures(1, &rings);
    int tinted = 0, other = 0;
    for (size_t i = 0; i < frame.size(); i += 3) {
        int r = frame[i], g = frame[i + 1], b = frame[i + 2];
        // The flash at t = 0.0625 before its peak adds 0.4 / 32 of white: about 3.
        if (std::abs(r - 203) <= 2 && std::abs(g - 203) <= 2 && std::abs(b - 203) <= 2) continue;
        if (std::abs(r - 203) <= 2 && g <= 5 && std::abs(b - 203) <= 2) tinted++;
        else other++;
    }
    EXPECT_GT(tinted, 1000);
    EXPECT_EQ(other, 0);
}
