// Text cards in the 640 x 480 frame: which atlas cell lands where, the smear's clamps and
// brightness, the streak's brightness and drift, and what each leaves behind.
#include "assets/textures.h"
#include "fx/text_cards.h"
#include "tests/support/gl_test.h"

// Atlas picture p: 2 x 8 cells of 16 x 8 texels, each its own colour.
static unsigned char cell_red(int row) { return (unsigned char)(20 + 25 * row); }
static unsigned char cell_green(int column) { return column ? 200 : 100; }
static unsigned char picture_blue(int picture) { return picture ? 200 : 50; }
static GLuint make_atlas(int picture) {
    return make_test_texture(32, 64, [picture](int x, int y, unsigned char *p) {
        p[0] = cell_red(y / 8);
        p[1] = cell_green(x / 16);
        p[2] = picture_blue(picture);
    });
}

static void expect_near_rgb(const unsigned char *p, int r, int g, int b, int tolerance, const std::string &where) {
    EXPECT_NEAR(p[0], r, tolerance) << where;
    EXPECT_NEAR(p[1], g, tolerance) << where;
    EXPECT_NEAR(p[2], b, tolerance) << where;
}

TEST(text_cards, cells_land_on_their_cards) {
    tex_alkutxt = make_atlas(0);
    tex_alkutxt2 = make_atlas(1);
    const struct { float grow; int index; float left, top; int picture, column, row; } cases[] = {
        {0, 0, 0.5f, 0.5f, 0, 0, 0},  // x 0.05..0.35, y 0.5..0.6
        {0, 9, 0.6f, 0.1f, 0, 1, 1},
        {0, 16, 0.7f, 0.8f, 1, 0, 0},
        {0, 31, 0.55f, 0.3f, 1, 1, 7},
        {2, 0, 0.5f, 0.5f, 0, 0, 0},  // 0.6 wide, the same cell stretched
    };
    for (const auto &c : cases) {
        scene_frame frame;
        clear_to(0, 0, 0);
        glEnable(GL_DEPTH_TEST);
        glColor3f(0.5f, 0.5f, 0.5f);  // the card takes the caller's colour
        text_card(c.grow, c.index, c.left, c.top);
        frame_pixels px;
        int x0 = (int)std::lround((2.1f * c.left - 1) * 640);
        int x1 = x0 + (int)std::lround((0.3f + 0.15f * c.grow) * 640);
        int y0 = (int)std::lround(c.top * 480), y1 = y0 + 48;
        std::string where = "index " + std::to_string(c.index) + " grow " + std::to_string(c.grow);
        expect_near_rgb(px.at((x0 + x1) / 2, (y0 + y1) / 2), cell_red(c.row) / 2, cell_green(c.column) / 2,
                        picture_blue(c.picture) / 2, 2, where);
        EXPECT_GT(px.at(x0 + 2, y0 + 2)[1], 0) << where;
        EXPECT_GT(px.at(x1 - 3, y1 - 3)[1], 0) << where;
        EXPECT_EQ(px.at(x0 - 3, (y0 + y1) / 2)[1], 0) << where;
        EXPECT_EQ(px.at(x1 + 2, (y0 + y1) / 2)[1], 0) << where;
        EXPECT_EQ(px.at((x0 + x1) / 2, y0 - 3)[1], 0) << where;
        EXPECT_EQ(px.at((x0 + x1) / 2, y1 + 2)[1], 0) << where;

        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0], 0.5f);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(matrix_is(GL_PROJECTION_MATRIX, ortho2d(0, 1, 1, 0)));
        EXPECT_TRUE(matrix_is(GL_MODELVIEW_MATRIX, identity_matrix));
        EXPECT_TRUE(matrix_is(GL_TEXTURE_MATRIX, identity_matrix));
    }
}

// White in the top half of the picture, black below: every band used here is white.
static GLuint make_white_top() {
    return make_test_texture(16, 64, [](int, int y, unsigned char *p) { p[0] = p[1] = p[2] = y < 32 ? 255 : 0; });
}

TEST(text_cards, smear_adds_ten_copies_and_clamps) {
    GLuint picture = make_white_top();
    auto smear = [&](float sx, float sy, float level) {
        scene_frame frame;
        clear_to(0, 0, 0);
        glColor3f(0.3f, 0.3f, 0.3f);
        text_smear(sx, sy, 0.125f, 0.375f, level, picture);
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], 0.3f);
        EXPECT_TRUE(matrix_is(GL_PROJECTION_MATRIX, ortho2d(0, 1, 1, 0)));
        return frame_pixels();
    };
    // Ten identical copies from y = 0.25 to 0.75, adding up to full brightness.
    frame_pixels full = smear(0, 0, 1);
    EXPECT_NEAR(full.at(320, 240)[0], 255, 6);
    EXPECT_NEAR(full.at(2, 123)[0], 255, 6);
    EXPECT_NEAR(full.at(637, 357)[0], 255, 6);
    EXPECT_EQ(full.at(320, 116)[0], 0);
    EXPECT_EQ(full.at(320, 364)[0], 0);
    EXPECT_NEAR(smear(0, 0, 0.5f).at(320, 240)[0], 128, 6);
    EXPECT_EQ(smear(0, 0, 3).rgb, full.rgb);    // level above 1 draws as 1
    EXPECT_EQ(smear(-1, -1, 1).rgb, full.rgb);  // negative spread as none
    EXPECT_EQ(smear(0, 0, -1).at(320, 240)[0], 0);

    // Spread: copy i reaches 0.01 i further up and down; only copy 9 reaches y = 0.16.
    frame_pixels spread = smear(0, 0.01f, 1);
    EXPECT_NEAR(spread.at(320, 79)[0], 26, 3);
    EXPECT_EQ(spread.at(320, 74)[0], 0);
    EXPECT_NEAR(spread.at(320, 240)[0], 255, 6);
}

TEST(text_cards, zoom_streak_brightness_and_drift) {
    GLuint picture = make_white_top();
    auto streak = [&](float zoom, float drift) {
        scene_frame frame;
        clear_to(0.2f, 0.2f, 0.2f);
        glColor3f(0.3f, 0.4f, 0.5f);
        text_zoom_streak(zoom, drift, 0.125f, 0.375f, picture);
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0], 1);
        EXPECT_EQ(colour[2], 1);
        EXPECT_TRUE(matrix_is(GL_PROJECTION_MATRIX, ortho2d(-1, 1, 1, -1)));
        EXPECT_TRUE(matrix_is(GL_MODELVIEW_MATRIX, identity_matrix));
        return frame_pixels();
    };
    frame_pixels background = streak(0.5f, 0);  // zoom below 1 counts as 1: black copies
    EXPECT_NEAR(background.at(320, 240)[0], 51, 1);
    for (int i = 0; i < 640 * 480 * 3; i++) ASSERT_EQ(background.rgb[i], background.rgb[0]) << i;
    EXPECT_EQ(streak(1, 0.3f).rgb, background.rgb);

    // zoom 1.01: each copy adds 0.025; all twenty overlap in the middle.
    EXPECT_NEAR(streak(1.01f, 0).at(320, 240)[0], 51 + 128, 8);
    // Copy 0 spans y -0.5..0.5 of the box, copy 19 1.02^19 times that: up to about 0.73.
    frame_pixels still = streak(1.01f, 0);
    EXPECT_NEAR(still.at(320, 122)[0], 51 + 128, 8);  // y -0.49: inside every copy
    EXPECT_NEAR(still.at(320, 68)[0], 51 + 6, 2);     // y -0.717: copy 19 alone
    EXPECT_EQ(still.at(320, 60)[0], 51);              // y -0.75: none


    // Drift steps the copies sideways: to the right the edge gathers them all, to the left
    // only the first copy reaches it.
    const struct { float drift; int bright_x, dim_x; } drifts[] = {{0.05f, 637, 2}, {-0.05f, 2, 637}};
    for (const auto &d : drifts) {
        frame_pixels px = streak(1.01f, d.drift);
        EXPECT_GT(px.at(d.bright_x, 240)[0], 51 + 100) << d.drift;
        EXPECT_LT(px.at(d.dim_x, 240)[0], 51 + 20) << d.drift;
    }
}
