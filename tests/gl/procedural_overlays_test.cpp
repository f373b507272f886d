// The plasma and noise overlays, drawn through the real code in the 640 x 480 frame.
#include "fx/procedural.h"
#include "assets/random.h"
#include "assets/textures.h"
#include "tests/support/gl_test.h"
#include <algorithm>

struct procedural : frame_test {
    static void SetUpTestSuite() {
        build_plasma_tables(11.4f);
        if (!noise_texture) glGenTextures(1, &noise_texture);
        if (!plasma_texture) glGenTextures(1, &plasma_texture);
    }
};

// The plasma multiplies a white frame into the plasma image itself, row 0 at the top: each
// pixel lies within the 2 x 2 texels it is filtered from.
TEST_F(procedural, plasma_overlay_shows_the_plasma_upright) {
    for (float t : {0.6f, 3.3f}) {
        std::vector<unsigned char> img(256 * 256 * 3);
        render_plasma(img.data(), t);
        paint_frame(255);
        glLoadIdentity();
        glTranslatef(3, 4, 5);  // the caller's model-view comes back
        plasma_overlay(t);
        image rgb = frame_pixels().rgb;
        int outside = 0, lit = 0;
        for (int y = 4; y < 476; y += 5)
            for (int x = 4; x < 636; x += 5) {
                double u = (x + 0.5) * 256 / 640 - 0.5, v = (y + 0.5) * 256 / 480 - 0.5;
                int i = (int)u, j = (int)v, lo = 255, hi = 0;
                for (int jj = j; jj <= j + 1; jj++)
                    for (int ii = i; ii <= i + 1; ii++)
                        lo = std::min(lo, (int)img[3 * (256 * jj + ii)]),
                        hi = std::max(hi, (int)img[3 * (256 * jj + ii)]);
                int got = rgb[3 * (640 * y + x)];
                outside += got < lo - 2 || got > hi + 2;
                lit += got > 0;
            }
        EXPECT_EQ(outside, 0) << "t = " << t;
        EXPECT_GT(lit, 1000) << "t = " << t;
        std::vector<float> m = read_matrix(GL_MODELVIEW_MATRIX);
        EXPECT_EQ(m[12] + m[13] + m[14], 12.0f);
        EXPECT_EQ(read_matrix(GL_TEXTURE_MATRIX), identity_matrix);
        EXPECT_FLOAT_EQ(read_matrix(GL_PROJECTION_MATRIX)[5], -2);  // y down
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(texture_parameter(plasma_texture, GL_TEXTURE_WRAP_S), GL_CLAMP);
    }
}

// Level 0 turns every noise pixel white (nothing changes), level 1 black; a zoom of 0 would
// tile the noise infinitely often, so it draws nothing and the frame stays as it was.
TEST_F(procedural, noise_overlay_levels_and_zero_zoom) {
    const struct { float zoom, level; int v; } cases[] = {
        {1, 0, 180}, {0.5f, 0, 180}, {1, 1, 0}, {2, 1, 0}, {0, 0.5f, 180}, {-0.0f, 1, 180}};
    for (const auto &c : cases) {
        paint_frame(180);
        uint32_t noise_before = noise_state, lcg_before = lcg_state;
        noise_overlay(c.zoom, c.level);
        image rgb = frame_pixels().rgb;
        int wrong = 0;
        for (unsigned char v : rgb) wrong += std::abs(v - c.v) > 1;
        EXPECT_EQ(wrong, 0) << "zoom " << c.zoom << " level " << c.level;
        // The random sources move on by the same draws whatever the zoom.
        uint32_t noise_after = noise_state, lcg_after = lcg_state;
        noise_state = noise_before, lcg_state = lcg_before;
        for (int i = 0; i < 16384; i++) noise_random();
        for (int i = 0; i < 3; i++) lcg_random();
        EXPECT_EQ(noise_after, noise_state);
        EXPECT_EQ(lcg_after, lcg_state);
    }
}

// The texture matrix keeps the random offset (third draw on s, second on t, first on z), the
// noise texture keeps hard pixels, and every attribute comes back.
TEST_F(procedural, noise_overlay_leaves_its_offset_and_filters) {
    uint32_t before = lcg_state;
    int a = lcg_random(), b = lcg_random(), c = lcg_random();
    lcg_state = before;
    glColor3f(0.2f, 0.3f, 0.4f);
    noise_overlay(1, 0.5f);
    std::vector<float> m = read_matrix(GL_TEXTURE_MATRIX);
    EXPECT_FLOAT_EQ(m[12], c / 32768.0f);
    EXPECT_FLOAT_EQ(m[13], b / 32768.0f);
    EXPECT_FLOAT_EQ(m[14], a / 32768.0f);
    EXPECT_EQ(read_matrix(GL_MODELVIEW_MATRIX), identity_matrix);
    EXPECT_FLOAT_EQ(read_matrix(GL_PROJECTION_MATRIX)[5], -2);
    EXPECT_EQ(texture_parameter(noise_texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(texture_parameter(noise_texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texture_parameter(noise_texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.3f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND) || glIsEnabled(GL_TEXTURE_2D));
}

// The 128-pixel tile repeats 5/zoom times across and 3/zoom times down: the noise on white
// repeats every 640 zoom / 5 pixels across and 480 zoom / 3 down, and not at half of that.
TEST_F(procedural, noise_overlay_tiles_by_zoom) {
    const struct { float zoom; int across, down; } cases[] = {{1, 128, 160}, {0.5f, 64, 80}};
    for (const auto &c : cases) {
        paint_frame(255);
        noise_overlay(c.zoom, 0.5f);
        image rgb = frame_pixels().rgb;
        auto same_fraction = [&](int dx, int dy) {
            int same = 0, n = 0;
            for (int y = 0; y + dy < 480; y += 3)
                for (int x = 0; x + dx < 640; x += 3, n++)
                    same += rgb[3 * (640 * y + x)] == rgb[3 * (640 * (y + dy) + x + dx)];
            return same / (double)n;
        };
        EXPECT_GT(same_fraction(c.across, 0), 0.97) << c.zoom;
        EXPECT_GT(same_fraction(0, c.down), 0.97) << c.zoom;
        EXPECT_LT(same_fraction(c.across / 2, 0), 0.6) << c.zoom;
        EXPECT_LT(same_fraction(0, c.down / 2), 0.6) << c.zoom;
    }
}
