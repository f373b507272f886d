// Warp grids drawn into the 640 x 480 frame: orientation, blending, level, and the matrices,
// bindings and colour each leaves behind; warp_depth's intro and its depth-driven easing.
#include "assets/textures.h"
#include "fx/warp.h"
#include "tests/support/gl_test.h"
#include <cmath>

static const float *point(int i, int j) { return warp_grid[warp_columns * i + j]; }

static void expect_rgb(const unsigned char *p, int r, int g, int b, const char *where) {
    EXPECT_NEAR(p[0], r, 3) << where;
    EXPECT_NEAR(p[1], g, 3) << where;
    EXPECT_NEAR(p[2], b, 3) << where;
}

// The ripple grid through the texture matrix reads the picture near t = 0.35 at the top of
// the screen and t = 0.65 at the bottom (row 0 drawn at the top), added at level 0.5.
TEST(warp, grid_add_is_additive_and_leaves_its_matrices) {
    GLuint picture = make_red_over_green();
    scene_frame frame;
    clear_to(0.25f, 0.25f, 0.25f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_GEN_S);
    glColor3f(0.2f, 0.3f, 0.4f);
    draw_warp_grid_add(1, 0, 0, 0.5f, picture);
    frame_pixels px;
    expect_rgb(px.at(320, 4), 191, 64, 64, "top");
    expect_rgb(px.at(320, 475), 64, 191, 64, "bottom");

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST) && glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_CULL_FACE) &&
                glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint bound;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ((GLuint)bound, picture);
    EXPECT_TRUE(matrix_is(GL_TEXTURE_MATRIX, {50, 0, 0, 0, 0, 150, 0, 0, 0, 0, 1, 0, -0.75f, -0.5f, 0, 1}));
    EXPECT_TRUE(matrix_is(GL_PROJECTION_MATRIX, ortho2d(0, 1, 1, 0)));
    EXPECT_TRUE(matrix_is(GL_MODELVIEW_MATRIX, identity_matrix));
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1);
    EXPECT_EQ(colour[2], 1);
}

// The swirl at T = 0.5 reads t = 0.875 +- 0.04 on grid row 5 (screen y 0.25) and 0.125 on
// row 15 (y 0.75): opaque, at grey 0.75 level, whatever blending the caller had on.
TEST(warp, grid_draws_opaquely_and_restores_the_entry_matrix) {
    GLuint picture = make_red_over_green();
    const struct { GLenum mode, matrix; } entries[] = {
        {GL_MODELVIEW, GL_MODELVIEW_MATRIX},
        {GL_PROJECTION, GL_PROJECTION_MATRIX},
    };
    for (const auto &e : entries) {
        scene_frame frame;
        clear_to(1, 0, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glColor3f(0.2f, 0.3f, 0.4f);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glScalef(3, 3, 3);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(e.mode);
        glTranslatef(0.5f, 0.25f, 0);
        std::vector<float> entry_matrix = identity_matrix;
        entry_matrix[12] = 0.5f;
        entry_matrix[13] = 0.25f;

        draw_warp_grid(0.5f, picture, 0.8f);
        frame_pixels px;
        expect_rgb(px.at(320, 120), 0, 153, 0, "row 5");
        expect_rgb(px.at(320, 360), 153, 0, 0, "row 15");

        GLint mode, bound;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ((GLenum)mode, e.mode);
        EXPECT_TRUE(matrix_is(e.matrix, entry_matrix));
        if (e.mode == GL_MODELVIEW) EXPECT_TRUE(matrix_is(GL_PROJECTION_MATRIX, ortho2d(0, 1, 1, 0)));
        else EXPECT_TRUE(matrix_is(GL_MODELVIEW_MATRIX, identity_matrix));
        EXPECT_TRUE(matrix_is(GL_TEXTURE_MATRIX, identity_matrix));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 0);
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[1], 0.3f);
    }
}

TEST(warp, depth_intro_zooms_out_of_the_centre) {
    tex_3dstylee = make_red_over_green();
    scene_frame frame;
    glColor3f(0.2f, 0.3f, 0.4f);
    glViewport(0, 0, 41, 21);  // where the caller rendered its geometry
    warp_depth(0);
    for (int k = 0; k < warp_rows * warp_columns; k++) {
        ASSERT_EQ(warp_grid[k][0], 0.5f) << k;
        ASSERT_EQ(warp_grid[k][1], 0.5f) << k;
    }
    frame_pixels centre;  // one texel fills the screen
    for (int c = 0; c < 3; c++) {
        EXPECT_EQ(centre.at(0, 0)[c], centre.at(320, 240)[c]);
        EXPECT_EQ(centre.at(639, 479)[c], centre.at(320, 240)[c]);
    }
    GLint viewport[4], bound;
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    EXPECT_TRUE(matrix_is(GL_PROJECTION_MATRIX, ortho2d(0, 1, 0, 1)));
    EXPECT_TRUE(matrix_is(GL_TEXTURE_MATRIX, identity_matrix));
    EXPECT_TRUE(matrix_is(GL_MODELVIEW_MATRIX, identity_matrix));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.2f);

    warp_depth(0.0625f);  // k = 0.25
    EXPECT_FLOAT_EQ(point(0, 0)[0], 0.375f);
    EXPECT_FLOAT_EQ(point(0, 0)[1], 0.625f);
    EXPECT_FLOAT_EQ(point(20, 40)[0], 0.625f);
    EXPECT_FLOAT_EQ(point(20, 40)[1], 0.375f);

    warp_depth(0.1249f);  // nearly the whole picture, upright: row 0 at the bottom reads t ~ 1
    frame_pixels whole;
    expect_rgb(whole.at(320, 60), 255, 0, 0, "top");
    expect_rgb(whole.at(320, 420), 0, 255, 0, "bottom");
}

// Depth phase over an empty corner: every point but the last row and column moves a tenth of
// the way to the undistorted picture per call.
TEST(warp, depth_phase_eases_towards_an_empty_corner) {
    tex_3dstylee = make_red_over_green();
    scene_frame frame;
    warp_depth(0.0625f);
    std::vector<float> start(&warp_grid[0][0], &warp_grid[0][0] + warp_rows * warp_columns * 2);
    auto start_of = [&](int i, int j, int c) { return start[(warp_columns * i + j) * 2 + c]; };
    for (int call = 1; call <= 20; call++) {
        glViewport(0, 0, 41, 21);
        glClear(GL_DEPTH_BUFFER_BIT);
        warp_depth(0.5f);
        if (call != 1 && call != 20) continue;
        float keep = std::pow(0.9f, (float)call);
        for (int i = 0; i < warp_rows; i++) {
            for (int j = 0; j < warp_columns; j++) {
                if (i == warp_rows - 1 || j == warp_columns - 1) {
                    ASSERT_EQ(point(i, j)[0], start_of(i, j, 0)) << i << "," << j;
                    ASSERT_EQ(point(i, j)[1], start_of(i, j, 1)) << i << "," << j;
                    continue;
                }
                float s = 0.025f * j, t = 1 - 0.05f * i;
                ASSERT_NEAR(point(i, j)[0], s + keep * (start_of(i, j, 0) - s), 1e-5) << call << ": " << i << "," << j;
                ASSERT_NEAR(point(i, j)[1], t + keep * (start_of(i, j, 1) - t), 1e-5) << call << ": " << i << "," << j;
            }
        }
    }
}

// A linear depth ramp survives the smoothing unchanged, so its slope alone moves the target:
// along the columns it shifts s by g x 0.02, along the rows (row 0 at the bottom) t by g x 0.04.
// Both ramps cover the corner by S = 296.4, so g = 200 / 296.6.
TEST(warp, depth_ramps_shift_the_picture) {
    tex_3dstylee = make_red_over_green();
    const struct { float dc, dr, shift_s, shift_t; } ramps[] = {
        {-0.02f, 0, 0.02f, 0},
        {0, -0.04f, 0, 0.04f},
    };
    const float g = 200 / 296.6f;
    for (const auto &ramp : ramps) {
        scene_frame frame;
        warp_depth(0);  // every point (0.5, 0.5)
        std::vector<float> depth(warp_rows * warp_columns);
        for (int r = 0; r < warp_rows; r++)
            for (int c = 0; c < warp_columns; c++) depth[r * warp_columns + c] = 1 + ramp.dc * c + ramp.dr * r;
        glViewport(0, 0, 41, 21);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glRasterPos2f(-1, -1);
        glDrawPixels(warp_columns, warp_rows, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glDepthFunc(GL_LESS);
        glDisable(GL_DEPTH_TEST);

        warp_depth(0.5f);
        for (int i = 0; i < warp_rows - 1; i++) {
            for (int j = 0; j < warp_columns - 1; j++) {
                float s = 0.025f * j - g * ramp.shift_s, t = 1 - 0.05f * i + g * ramp.shift_t;
                ASSERT_NEAR(point(i, j)[0], 0.45f + 0.1f * s, 2e-5) << i << "," << j;
                ASSERT_NEAR(point(i, j)[1], 0.45f + 0.1f * t, 2e-5) << i << "," << j;
            }
        }
        EXPECT_EQ(point(20, 3)[1], 0.5f);
        EXPECT_EQ(point(3, 40)[0], 0.5f);
    }
}
