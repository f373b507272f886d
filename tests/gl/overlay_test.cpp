// The screen overlays, drawn through the real code in the 640 x 480 frame and read back.
#include "fx/overlays.h"
#include "assets/random.h"
#include "assets/textures.h"
#include "tests/support/gl_test.h"

// The frame pixel at screen point (sx, sy) of the overlays' box: y = 0 is the top.
static const unsigned char *at(const std::vector<unsigned char> &rgb, float sx, float sy) {
    return &rgb[3 * (640 * (int)(sy * 480) + (int)(sx * 640))];
}
static void expect_y_down_ortho() {
    std::vector<float> p = read_matrix(GL_PROJECTION_MATRIX);
    EXPECT_FLOAT_EQ(p[0], 2);
    EXPECT_FLOAT_EQ(p[5], -2);
    EXPECT_FLOAT_EQ(p[13], 1);
}

// A 64 x 64 test picture in quadrants, top row first: red top left, green top right, blue
// bottom left, white bottom right.
static GLuint quadrant_picture() {
    std::vector<unsigned char> img(64 * 64 * 3);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            unsigned char *p = &img[3 * (64 * y + x)];
            bool right = x >= 32, bottom = y >= 32;
            p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
            p[1] = right ? 255 : 0;
            p[2] = bottom ? 255 : 0;
        }
    GLuint t;
    glGenTextures(1, &t);
    upload_texture(t, img.data(), 64, 64, GL_RGB, GL_REPEAT);
    return t;
}

struct overlay : frame_test {
    void SetUp() override {
        if (!tex_text1) tex_text1 = quadrant_picture();
        if (!tex_3dstylee) tex_3dstylee = quadrant_picture();
        frame_test::SetUp();
    }
};

// The caller's blending, texturing and matrix mode do not change what fade_black does and
// come back afterwards.
TEST_F(overlay, fade_black_keeps_a_fraction_of_the_frame) {
    const struct { float a; int v; } cases[] = {{1, 200}, {0.25f, 50}, {0, 0}, {-1, 0}};
    for (const auto &c : cases) {
        paint_frame(200);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex_text1);
        glMatrixMode(GL_TEXTURE);
        fade_black(c.a);
        image rgb = frame_pixels().rgb;
        int wrong = 0;
        for (unsigned char v : rgb) wrong += std::abs(v - c.v) > 1;
        EXPECT_EQ(wrong, 0) << "a = " << c.a;
        GLint mode, dst;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetIntegerv(GL_BLEND_DST, &dst);
        EXPECT_EQ(mode, GL_TEXTURE);
        EXPECT_EQ(dst, GL_ONE);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        glMatrixMode(GL_MODELVIEW);
        expect_y_down_ortho();
        EXPECT_EQ(read_matrix(GL_MODELVIEW_MATRIX), identity_matrix);
    }
}

// Flat white whatever the caller left on: lighting, a bound picture, a tinted colour.
TEST_F(overlay, beat_flash_adds_flat_white_and_leaves_white) {
    const struct { float t, rate, peak; int add; } cases[] = {
        {0, 8, 0.4f, 102}, {0.0625f, 8, 0.4f, 3}, {2.0625f, 8, 0.2f, 2}, {2.125f, 8, 0.2f, 51},
        {0.1f, 8, 0.4f, 0}};  // the last a flash too faint to show: the state all the same
    for (const auto &c : cases) {
        paint_frame(10);
        glEnable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex_text1);
        glColor3f(0.2f, 0.4f, 0.6f);
        beat_flash(c.t, c.rate, c.peak);
        image rgb = frame_pixels().rgb;
        for (float s : {0.1f, 0.5f, 0.9f})
            for (int ch = 0; ch < 3; ch++)
                EXPECT_NEAR(at(rgb, s, s)[ch], 10 + c.add, 1) << "t = " << c.t;
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0] + colour[1] + colour[2], 3.0f);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_EQ(read_matrix(GL_TEXTURE_MATRIX), identity_matrix);
        EXPECT_FLOAT_EQ(read_matrix(GL_PROJECTION_MATRIX)[5], 2);  // y up
    }
}

// What each picture window leaves behind: its texture matrix, its picture bound with nearest
// filters, its colour, and the screen-space state, over a caller whose state differs.
TEST_F(overlay, picture_windows_leave_their_state) {
    enum { steps, tinted, style };
    const struct { int which; float t; int div; float grey, s, tt, k, r, g, b; } cases[] = {
        {steps, 0, 8, 0.5f, 0, 0, 0.125f, 0.5f, 0.5f, 0.5f},
        {steps, 0.0626f, 8, 0.5f, 0.70626f, 0.4f, 0.125f, 0.5f, 0.5f, 0.5f},
        {steps, -0.1f, 4, 0.4f, -0.01f, 0, 0.25f, 0.4f, 0.4f, 0.4f},
        {steps, -0.2f, 4, 0.4f, -0.72f, -0.4f, 0.25f, 0.4f, 0.4f, 0.4f},
        {tinted, 0.0626f, 3, 1, 0.69374f, 0.4f, 1 / 3.0f, 0.3f, 0.3f, 0.4f},
        {tinted, 1, 3, 0.5f, 5.5f, 3.2f, 1 / 3.0f, 0.15f, 0.15f, 0.2f},
        {style, 0.0626f, 0, 0.3f, 0.7f, 0.40626f, 0.25f, 0.3f, 0.3f, 0.3f},
        {style, 0.5f, 0, 0.15f, 2.8f, 1.65f, 0.25f, 0.15f, 0.15f, 0.15f},
    };
    for (const auto &c : cases) {
        GLuint picture = c.which == steps ? tex_text1 : tex_3dstylee;
        glBindTexture(GL_TEXTURE_2D, picture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_GEN_S);
        glDisable(GL_BLEND);
        glMatrixMode(GL_PROJECTION);
        if (c.which == steps) text_steps(c.t, c.div, c.grey);
        else if (c.which == tinted) style_steps_tinted(c.t, c.div, c.grey);
        else style_steps(c.t, c.grey);

        std::vector<float> m = read_matrix(GL_TEXTURE_MATRIX);
        EXPECT_NEAR(m[12], c.s, 1e-5) << c.which << " t = " << c.t;
        EXPECT_NEAR(m[13], c.tt, 1e-5) << c.which << " t = " << c.t;
        EXPECT_FLOAT_EQ(m[0], c.k);
        EXPECT_FLOAT_EQ(m[5], c.k);
        EXPECT_FLOAT_EQ(m[10], c.k);
        GLint bound, mag, min, mode, src, dst;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        EXPECT_EQ((GLuint)bound, picture);
        EXPECT_EQ(mag, GL_NEAREST);
        EXPECT_EQ(min, GL_NEAREST);
        EXPECT_EQ(mode, GL_MODELVIEW);
        EXPECT_TRUE(src == GL_ONE && dst == GL_ONE);
        EXPECT_TRUE(glIsEnabled(GL_BLEND) && glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_CULL_FACE) ||
                     glIsEnabled(GL_TEXTURE_GEN_S) || glIsEnabled(GL_TEXTURE_GEN_T));
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_NEAR(colour[0], c.r, 1e-6);
        EXPECT_NEAR(colour[1], c.g, 1e-6);
        EXPECT_NEAR(colour[2], c.b, 1e-6);
        expect_y_down_ortho();
        EXPECT_EQ(read_matrix(GL_MODELVIEW_MATRIX), identity_matrix);
    }
}

// The pictures are added upright (t = 0 at the top), wrapped, and tinted by their colour.
TEST_F(overlay, picture_windows_add_the_window_upright_and_wrapped) {
    paint_frame(20);
    text_steps(0, 1, 0.5f);  // the whole picture
    image rgb = frame_pixels().rgb;
    const struct { float x, y; int r, g, b; } whole[] = {
        {0.2f, 0.2f, 148, 20, 20}, {0.8f, 0.2f, 20, 148, 20},
        {0.2f, 0.8f, 20, 20, 148}, {0.8f, 0.8f, 148, 148, 148}};
    for (const auto &p : whole) {
        EXPECT_NEAR(at(rgb, p.x, p.y)[0], p.r, 1) << p.x << "," << p.y;
        EXPECT_NEAR(at(rgb, p.x, p.y)[1], p.g, 1) << p.x << "," << p.y;
        EXPECT_NEAR(at(rgb, p.x, p.y)[2], p.b, 1) << p.x << "," << p.y;
    }

    paint_frame(0);
    text_steps(-0.2f, 1, 1);  // corner (-0.72, -0.4), that is (0.28, 0.6) wrapped
    rgb = frame_pixels().rgb;
    EXPECT_EQ(at(rgb, 0.1f, 0.1f)[2], 255);  // reads (0.38, 0.7): blue, bottom left
    EXPECT_EQ(at(rgb, 0.1f, 0.1f)[0], 0);
    EXPECT_EQ(at(rgb, 0.3f, 0.1f)[0], 255);  // reads (0.58, 0.7): white
    EXPECT_EQ(at(rgb, 0.1f, 0.6f)[0], 255);  // reads (0.38, 0.2): red, top left
    EXPECT_EQ(at(rgb, 0.1f, 0.6f)[2], 0);

    paint_frame(0);
    style_steps_tinted(0.0626f, 3, 1);  // (0.5, 0.5) reads (0.86, 0.57): white, tinted
    rgb = frame_pixels().rgb;
    EXPECT_NEAR(at(rgb, 0.5f, 0.5f)[0], 77, 1);
    EXPECT_NEAR(at(rgb, 0.5f, 0.5f)[1], 77, 1);
    EXPECT_NEAR(at(rgb, 0.5f, 0.5f)[2], 102, 1);
}

// Every call takes two fresh lcg_random values: the 1/16 window moves within the top-left
// tenth of the picture.
TEST_F(overlay, text_flicker_draws_two_randoms_per_call) {
    for (int call = 0; call < 2; call++) {
        uint32_t before = lcg_state;
        double a = lcg_random() * 3.0517578125e-6, b = lcg_random() * 3.0517578125e-6;
        uint32_t after = lcg_state;
        lcg_state = before;
        paint_frame(20);
        text_flicker();
        EXPECT_EQ(lcg_state, after);
        std::vector<float> m = read_matrix(GL_TEXTURE_MATRIX);
        EXPECT_FLOAT_EQ(m[12], (float)a);
        EXPECT_FLOAT_EQ(m[13], (float)b);
        EXPECT_FLOAT_EQ(m[0], 0.0625f);
        GLint bound;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ((GLuint)bound, tex_text1);
        image rgb = frame_pixels().rgb;  // all of the window is the red quadrant
        EXPECT_NEAR(at(rgb, 0.5f, 0.5f)[0], 20 + 77, 1);
        EXPECT_NEAR(at(rgb, 0.5f, 0.5f)[1], 20, 1);
    }
}
