// The glow buffer, drawn through the real code in the 640 x 480 frame and read back.
#include "fx/glow.h"
#include "assets/textures.h"
#include "fx/glow_tiles.h"
#include "tests/support/gl_test.h"

// Paints a window rectangle (x, y from the bottom) in an 8-bit grey or colour.
static void paint(int x, int y, int w, int h, int r, int g, int b) {
    glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
}

// glow_texture's image, 128 x 128 RGB, bottom row first.
static std::vector<unsigned char> glow_image() {
    std::vector<unsigned char> img(128 * 128 * 3);
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, glow_texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, img.data());
    glPopAttrib();
    return img;
}
static const unsigned char *texel(const std::vector<unsigned char> &img, int x, int y) {
    return &img[3 * (128 * y + x)];
}
static int frame_grey(int x, int y) {
    unsigned char px[3];
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
    return px[0];
}
static GLint glow_parameter(GLenum name) { return texture_parameter(glow_texture, name); }

struct glow : frame_test {
    void SetUp() override {
        if (!glow_texture) {
            glGenTextures(1, &glow_texture);
            std::vector<unsigned char> grey(128 * 128 * 3, 77);
            upload_texture(glow_texture, grey.data(), 128, 128, GL_RGB, GL_REPEAT);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        frame_test::SetUp();
    }
};

struct level_rect { int x, y, size; };
static const level_rect level_rects[4] = {{0, 0, 32}, {112, 0, 16}, {120, 120, 8}, {0, 124, 4}};

TEST_F(glow, capture_packs_four_reductions_and_clears_the_frame) {
    paint_frame(90);
    // The corner: red lower left, green lower right, blue upper left, white upper right.
    paint(0, 0, 64, 64, 255, 0, 0);
    paint(64, 0, 64, 64, 0, 255, 0);
    paint(0, 64, 64, 64, 0, 0, 255);
    paint(64, 64, 64, 64, 255, 255, 255);
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearColor(0.1f, 0.2f, 0.3f, 0);
    glEnable(GL_BLEND);
    glColor3f(0.5f, 0.5f, 0.5f);
    glow_capture(128, 128);

    // Every level is the whole corner reduced, upright; every other texel is black.
    std::vector<unsigned char> img = glow_image();
    const struct { int qx, qy; unsigned char r, g, b; } quadrants[] = {
        {0, 0, 255, 0, 0}, {1, 0, 0, 255, 0}, {0, 1, 0, 0, 255}, {1, 1, 255, 255, 255}};
    std::vector<bool> inside(128 * 128, false);
    for (const level_rect &l : level_rects) {
        for (int y = l.y; y < l.y + l.size; y++)
            for (int x = l.x; x < l.x + l.size; x++) inside[128 * y + x] = true;
        for (const auto &q : quadrants) {
            int x = l.x + (q.qx ? 3 * l.size / 4 : l.size / 4);
            int y = l.y + (q.qy ? 3 * l.size / 4 : l.size / 4);
            const unsigned char *p = texel(img, x, y);
            EXPECT_EQ(p[0], q.r) << "level " << l.size << " at " << x << "," << y;
            EXPECT_EQ(p[1], q.g) << "level " << l.size << " at " << x << "," << y;
            EXPECT_EQ(p[2], q.b) << "level " << l.size << " at " << x << "," << y;
        }
    }
    int lit_outside = 0;
    for (int i = 0; i < 128 * 128; i++)
        lit_outside += !inside[i] && (img[3 * i] | img[3 * i + 1] | img[3 * i + 2]);
    EXPECT_EQ(lit_outside, 0);

    // The frame: the layout in the corner, black elsewhere; depth 1 everywhere.
    frame_pixels frame;
    int wrong = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            const unsigned char *p = frame.at(x, 479 - y);
            const unsigned char *want = x < 128 && y < 128 ? texel(img, x, y) : nullptr;
            for (int c = 0; c < 3; c++) wrong += p[c] != (want ? want[c] : 0);
        }
    EXPECT_EQ(wrong, 0);
    std::vector<float> depth(640 * 480);
    glReadPixels(0, 0, 640, 480, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    int not_far = 0;
    for (float d : depth) not_far += d != 1.0f;
    EXPECT_EQ(not_far, 0);

    // Attributes come back; the matrices stay as the capture loaded them.
    GLfloat clear[4], colour[4];
    GLint viewport[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_FLOAT_EQ(clear[2], 0.3f);
    EXPECT_FLOAT_EQ(colour[0], 0.5f);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    std::vector<float> projection = read_matrix(GL_PROJECTION_MATRIX);
    EXPECT_FLOAT_EQ(projection[0], 2);  // gluOrtho2D(0, 1, 0, 1)
    EXPECT_FLOAT_EQ(projection[5], 2);
    EXPECT_FLOAT_EQ(projection[13], -1);
    EXPECT_EQ(read_matrix(GL_MODELVIEW_MATRIX), identity_matrix);
    EXPECT_EQ(read_matrix(GL_TEXTURE_MATRIX), identity_matrix);
}

// A uniform corner of grey v gives uniform levels; away from the edges a composite adds
// 4.75 a v (soft) or 1.875 a v (sharp), clamped; strength 0 or a black capture add nothing.
TEST_F(glow, composites_add_the_weighted_levels) {
    const struct { int v, base; bool soft; float a; double add; } cases[] = {
        {0, 30, true, 0.5f, 0},      {0, 30, false, 1, 0},
        {40, 20, true, 0.5f, 95},    {40, 20, false, 0.5f, 37.5},
        {120, 20, false, 1, 225},    {100, 20, true, 1, 235},  // clamped at white
        {120, 20, true, 0, 0},       {120, 20, false, 0, 0},
    };
    for (const auto &c : cases) {
        paint_frame(c.v);
        glow_capture(128, 128);
        paint_frame(c.base);
        glColor3f(0.3f, 0.6f, 0.9f);
        if (c.soft) glow_add_soft(c.a); else glow_add_sharp(c.a);
        for (int x : {160, 320, 480})
            for (int y : {120, 240, 360})
                EXPECT_NEAR(frame_grey(x, y), c.base + c.add, 3)
                    << (c.soft ? "soft " : "sharp ") << c.a << " on " << c.v << " at " << x
                    << "," << y;
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0] + colour[1] + colour[2], 3.0f);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(glow_parameter(GL_TEXTURE_MAG_FILTER), c.soft ? GL_LINEAR : GL_NEAREST);
        EXPECT_EQ(glow_parameter(GL_TEXTURE_MIN_FILTER), c.soft ? GL_LINEAR : GL_NEAREST);
        EXPECT_EQ(glow_parameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
        EXPECT_EQ(glow_parameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
    }
}

// The zoom blur keeps one point fixed: 53/30 (cx, cy) in the corner's -1..1 box. A block of
// grey 60 there gathers all 30 copies (60 x 3.325); the same block elsewhere smears away.
TEST_F(glow, zoom_blur_centres_on_its_fixed_point) {
    const struct { float cx, cy; int px, py; bool fixed; } cases[] = {
        {0, 0, 64, 64, true},      {0, -0.33f, 64, 27, true},  // 0.583 below the middle
        {0, 0, 64, 27, false},     {0, -0.33f, 64, 64, false},
    };
    for (const auto &c : cases) {
        paint_frame(0);
        paint(c.px - 12, c.py - 12, 24, 24, 60, 60, 60);
        glow_capture_zoom(128, 128, c.cx, c.cy);
        int v = texel(glow_image(), c.px / 4, c.py / 4)[0];  // in the 1/4 level
        if (c.fixed)
            EXPECT_NEAR(v, 199.5, 15) << c.cx << "," << c.cy;
        else
            EXPECT_LT(v, 150) << c.cx << "," << c.cy;
        EXPECT_EQ(glow_parameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
        EXPECT_EQ(glow_parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    }
}

// Each level alone in glow_texture: the composite stretches exactly that rectangle over the
// screen with that level's weight (a = 0.5 keeps 1.75 a below 1: GL clamps colours to 1).
TEST_F(glow, each_level_carries_its_own_weight) {
    const double soft[4] = {0.75, 1, 1.25, 1.75}, sharp[4] = {1, 0.5, 0.25, 0.125};
    for (int i = 0; i < 4; i++)
        for (bool is_soft : {true, false}) {
            std::vector<unsigned char> img(128 * 128 * 3, 0);
            const level_rect &l = level_rects[i];
            for (int y = l.y; y < l.y + l.size; y++)
                for (int x = l.x; x < l.x + l.size; x++)
                    for (int c = 0; c < 3; c++) img[3 * (128 * y + x) + c] = 100;
            upload_texture(glow_texture, img.data(), 128, 128, GL_RGB, GL_REPEAT);
            paint_frame(10);
            if (is_soft) glow_add_soft(0.5f); else glow_add_sharp(0.5f);
            double add = 0.5 * 100 * (is_soft ? soft[i] : sharp[i]);
            EXPECT_NEAR(frame_grey(320, 240), 10 + add, 2)
                << "level " << i + 1 << (is_soft ? " soft" : " sharp");
        }
}

// The composite as four plain full-screen quads, each level's weight times a, as the
// composite's own state would draw them; the reference for the lit-tile drawing below.
static void plain_composite(float a, GLint filter, const double weights[4]) {
    static const float st[4][4] = {{0, 0, 0.25f, 0.25f}, {0.875f, 0, 1, 0.125f},
                                   {0.9375f, 0.9375f, 1, 1}, {0, 0.96875f, 0.03125f, 1}};
    glPushAttrib(all_attrib_bits);
    glBindTexture(GL_TEXTURE_2D, glow_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 1, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (int i = 0; i < 4; i++) {
        float k = (float)weights[i] * a;
        glColor3f(k, k, k);
        glBegin(GL_POLYGON);
        glTexCoord2f(st[i][0], st[i][1]); glVertex2f(0, 0);
        glTexCoord2f(st[i][2], st[i][1]); glVertex2f(1, 0);
        glTexCoord2f(st[i][2], st[i][3]); glVertex2f(1, 1);
        glTexCoord2f(st[i][0], st[i][3]); glVertex2f(0, 1);
        glEnd();
    }
    glPopAttrib();
}

// The composites leave out the screen tiles whose samples reach only black texels
// (fx/glow_tiles.h); the frame must come out byte for byte as with the four whole quads.
// Sparse textures with lit texels on the levels' edges, on the texture's edges and between
// the levels, in the whole frame, in an offset viewport, and inside a scissor box the caller
// left on.
TEST_F(glow, composites_leave_out_only_what_adds_nothing) {
    ASSERT_TRUE(choose_glow_tiles()) << "the software renderer takes the tiles";
    const double soft[4] = {0.75, 1, 1.25, 1.75}, sharp[4] = {1, 0.5, 0.25, 0.125};
    const int lit[][2] = {{0, 0}, {31, 31}, {32, 5}, {5, 32}, {127, 0}, {112, 15}, {111, 3}, {120, 120},
                          {127, 127}, {119, 124}, {0, 127}, {3, 124}, {4, 126}, {60, 60}, {16, 9}};
    unsigned seed = 12345;
    for (int round = 0; round < 6; round++) {
        std::vector<unsigned char> img(128 * 128 * 3, 0);
        for (const auto &p : lit) {
            seed = seed * 1103515245 + 12345;
            if ((seed >> 16) % 3 == 0) continue;  // a different sparse set each round
            unsigned char *t = &img[3 * (128 * p[1] + p[0])];
            t[0] = (unsigned char)(seed >> 8), t[1] = 200, t[2] = (unsigned char)(seed >> 20);
        }
        bool is_soft = round % 2 == 0;
        const GLint view[3][4] = {{0, 0, 640, 480}, {37, 11, 500, 413}, {0, 0, 640, 480}};
        const GLint *v = view[round / 2];
        image expected, got;
        for (int pass = 0; pass < 2; pass++) {
            upload_texture(glow_texture, img.data(), 128, 128, GL_RGB, GL_REPEAT);
            paint_frame(30);
            glPushAttrib(GL_VIEWPORT_BIT | GL_SCISSOR_BIT);
            glViewport(v[0], v[1], v[2], v[3]);
            if (round / 2 == 2) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(100, 50, 301, 333);
            }
            if (pass == 0) plain_composite(0.4f, is_soft ? GL_LINEAR : GL_NEAREST, is_soft ? soft : sharp);
            else if (is_soft) glow_add_soft(0.4f);
            else glow_add_sharp(0.4f);
            glPopAttrib();
            (pass == 0 ? expected : got) = frame_pixels().rgb;
        }
        EXPECT_GT(mean_brightness(expected), 30.05) << "round " << round << ": the glow shows";
        EXPECT_TRUE(got == expected) << "round " << round;
    }
}
