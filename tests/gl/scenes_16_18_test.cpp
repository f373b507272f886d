// Scenes 16 to 18 (demo time 48 to the end at 54.5), drawn through the real frame function:
// what a viewer sees at the cuts, the closing lines, and the last black frames.
#include "assets/textures.h"
#include "scenes/scenes.h"
#include "show/start.h"
#include "tests/support/gl_test.h"
#include <algorithm>
#include <gtest/gtest.h>

class closing : public testing::Test {
protected:
    static void SetUpTestSuite() { load_assets(); }
};

static bool all_black(const image &rgb) {
    return std::all_of(rgb.begin(), rgb.end(), [](unsigned char v) { return v == 0; });
}

// The card of a closing line at local time t: left edge 2.1 left - 1, 0.3 + 0.15 grow wide,
// 0.1 high from top (screen units, y down). True when every pixel inside it is white.
struct line_card { double from, offset; float left, top; };
static const line_card closing_cards[8] = {
    {0.25, 0.2, 0.75f, 0.2f},  {0.35, 0.2, 0.73f, 0.3f},  {0.45, 0.35, 0.71f, 0.4f},
    {0.5, 0.35, 0.78f, 0.4f},  {0.53, 0.46, 0.72f, 0.5f}, {0.57, 0.48, 0.79f, 0.5f},
    {0.75, 0.75, 0.7f, 0.6f},  {0.8, 0.75, 0.81f, 0.6f},
};

static bool card_is_white(const image &rgb, const line_card &c, double t) {
    double x0 = 2.1 * c.left - 1, x1 = x0 + 0.3 + 0.15 * (t - c.offset);
    int left = (int)(x0 * 640) + 2, right = std::min((int)(x1 * 640) - 2, 639);
    int top = (int)(c.top * 480) + 2, bottom = (int)((c.top + 0.1) * 480) - 2;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            for (int k = 0; k < 3; k++)
                if (rgb[(y * 640 + x) * 3 + k] != 255) return false;
    return true;
}

// With a white atlas over a black picture and a black mesh, a drawn card is a white block.
TEST_F(closing, lines_come_from_a_quarter_and_all_leave_at_one) {
    GLuint white = solid_texture(255, 255, 255), black = solid_texture(0, 0, 0);
    {
        texture_swap atlas(tex_alkutxt2, white), picture(tex_loppu, black), mesh(tex_crysenvi, black);
        EXPECT_FALSE(card_is_white(render_at(52.2499f), closing_cards[0], 0.2499));
        image first = render_at(52.25f);
        EXPECT_TRUE(card_is_white(first, closing_cards[0], 0.25));
        EXPECT_FALSE(card_is_white(first, closing_cards[1], 0.25));
        image last = render_at(52.9999f), gone = render_at(53.0f);
        for (int i = 0; i < 8; i++) {
            EXPECT_TRUE(card_is_white(last, closing_cards[i], 0.9999)) << "line " << i;
            EXPECT_FALSE(card_is_white(gone, closing_cards[i], 0.9999)) << "line " << i;
        }
    }
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &black);
}

// From local time 2 everything dims together; from 2.25 to the end every frame is black,
// although the mesh, its glow, the points and the closing picture are all still drawn.
TEST_F(closing, fades_from_two_and_is_black_from_a_quarter_past) {
    double full = mean_brightness(render_at(54.0f));
    double half = mean_brightness(render_at(54.125f));
    double low = mean_brightness(render_at(54.2f));
    EXPECT_GT(full, half);
    EXPECT_GT(half, low);
    EXPECT_GT(low, 0);
    for (float t : {54.25f, 54.3f, 54.4999f}) EXPECT_TRUE(all_black(render_at(t))) << t;
}

// The box swarm cuts in and out at full brightness: no fade at either end.
TEST_F(closing, swarm_has_no_fade_at_either_end) {
    double middle = mean_brightness(render_at(49.0f));
    EXPECT_GT(middle, 20);
    EXPECT_GT(mean_brightness(render_at(48.0f)), 0.5 * middle);
    EXPECT_GT(mean_brightness(render_at(49.9999f)), 0.5 * middle);
}

static image glow_texels() {
    image rgb(128 * 128 * 3);
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, glow_texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPopAttrib();
    return rgb;
}

// The enclosure shows in the frame but not in the glow: its picture changes the one and
// leaves the other alone, while the meshes' picture changes the glow.
TEST_F(closing, only_the_two_meshes_glow_in_the_enclosure) {
    GLuint white = solid_texture(255, 255, 255), black = solid_texture(0, 0, 0);
    render_at(51.3f);  // the glow's reductions take the filters its last composite left
    image frame_white, glow_white, frame_black, glow_black, glow_dark_meshes;
    {
        texture_swap enclosure(tex_watenvi, white);
        frame_white = render_at(51.3f);
        glow_white = glow_texels();
    }
    {
        texture_swap enclosure(tex_watenvi, black);
        frame_black = render_at(51.3f);
        glow_black = glow_texels();
    }
    {
        texture_swap meshes(tex_red6envi, black);
        render_at(51.3f);
        glow_dark_meshes = glow_texels();
    }
    EXPECT_NE(frame_white, frame_black);
    EXPECT_EQ(glow_white, glow_black);
    EXPECT_NE(glow_dark_meshes, glow_white);
    EXPECT_GT(mean_brightness(glow_white), 0);
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &black);
}

// Scene 17 alone saves and restores every attribute: what it changes does not outlive it,
// whichever way the state was set before.
TEST_F(closing, enclosure_scene_restores_the_state_it_found) {
    scene_frame frame;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_GEN_S);
    glShadeModel(GL_FLAT);
    glViewport(0, 0, 320, 240);
    glColor3f(0.25f, 0.5f, 0.75f);
    glBindTexture(GL_TEXTURE_2D, 0);
    scene_17(0.6f);
    for (GLenum cap : {GL_DEPTH_TEST, GL_CULL_FACE, GL_TEXTURE_GEN_S})
        EXPECT_TRUE(glIsEnabled(cap)) << std::hex << cap;
    for (GLenum cap : {GL_TEXTURE_2D, GL_BLEND, GL_NORMALIZE, GL_TEXTURE_GEN_T})
        EXPECT_FALSE(glIsEnabled(cap)) << std::hex << cap;
    GLint viewport[4], texture, shade;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 240);
    EXPECT_EQ(texture, 0);
    EXPECT_EQ(shade, GL_FLAT);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 0.25f);
    EXPECT_EQ(colour[2], 0.75f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Scenes 17 and 18 carry nothing between frames: the same time gives the same picture.
TEST_F(closing, enclosure_and_closing_scenes_are_functions_of_time) {
    render_at(50.5f);
    for (float t : {50.7f, 51.95f, 52.6f, 53.9f}) EXPECT_EQ(render_at(t), render_at(t)) << t;
}
