// Where a texture samples anything but black: the box must hold every lit sample as the
// rasteriser really filters the texture, stay tight around the lit texels, and give up on
// parameters that let black texels pick up colour from elsewhere.
#include "fx/lit_texels.h"
#include "tests/support/gl_test.h"

// 16 x 16, black but for texels (5, 3) and (9, 10), and (0, 12) when edge_lit.
static GLuint sheet(bool edge_lit) {
    return make_test_texture(16, 16, [=](int x, int y, unsigned char *p) {
        bool lit = (x == 5 && y == 3) || (x == 9 && y == 10) || (edge_lit && x == 0 && y == 12);
        p[0] = p[1] = p[2] = lit ? 200 : 0;
        if (x == 9 && y == 10) p[0] = p[1] = 0;  // lit in blue alone
    });
}

// The band t0..t1 of the bound texture stretched over the whole frame; every pixel that is
// not black must have its texture coordinate inside box.
static void expect_lit_pixels_inside(float t0, float t1, const float box[4], const char *name) {
    clear_to(0, 0, 0);
    glViewport(0, 0, frame_width, frame_height);
    load_texture_identity();
    load_screen_ortho(0, 1, 0, 1);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_POLYGON);
    glTexCoord2f(0, t0); glVertex2f(0, 0);
    glTexCoord2f(1, t0); glVertex2f(1, 0);
    glTexCoord2f(1, t1); glVertex2f(1, 1);
    glTexCoord2f(0, t1); glVertex2f(0, 1);
    glEnd();
    frame_pixels px;
    int lit = 0, outside = 0;
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++) {
            const unsigned char *p = px.at(x, frame_height - 1 - y);
            if (!(p[0] | p[1] | p[2])) continue;
            lit++;
            double s = (x + 0.5) / frame_width, t = t0 + (t1 - t0) * (y + 0.5) / frame_height;
            outside += s < box[0] || s > box[1] || t < box[2] || t > box[3];
        }
    EXPECT_EQ(outside, 0) << name << ": " << lit << " lit pixels";
    if (box[0] <= box[1]) {
        EXPECT_GT(lit, 0) << name;
    }
}

TEST(lit_texels, box_holds_every_lit_sample_and_no_more) {
    const double slack = 1.0 / 64;
    const struct {
        const char *name;
        float t0, t1;
        GLint wrap;
        bool edge_lit;
        float box[4];  // expected; s0 > s1 for black all over
    } cases[] = {
        {"texel (5, 3) inside the band", 2 / 16.0f, 6 / 16.0f, GL_CLAMP, false,
         {(float)((4.5 - slack) / 16), (float)((6.5 + slack) / 16), (float)((2.5 - slack) / 16), (float)((4.5 + slack) / 16)}},
        {"row 3 read from the band's lower edge", 4.2f / 16, 8 / 16.0f, GL_CLAMP, false,
         {(float)((4.5 - slack) / 16), (float)((6.5 + slack) / 16), (float)((2.5 - slack) / 16), (float)((4.5 + slack) / 16)}},
        {"nothing lit", 4.7f / 16, 9 / 16.0f, GL_CLAMP, false, {1, 0, 4.7f / 16, 9 / 16.0f}},
        {"blue alone counts", 8 / 16.0f, 12 / 16.0f, GL_CLAMP, false,
         {(float)((8.5 - slack) / 16), (float)((10.5 + slack) / 16), (float)((9.5 - slack) / 16), (float)((11.5 + slack) / 16)}},
        {"edge texel, clamped to the edge", 11.6f / 16, 14 / 16.0f, GL_CLAMP_TO_EDGE, true,
         {(float)((-0.5 - slack) / 16), (float)((1.5 + slack) / 16), (float)((11.5 - slack) / 16), (float)((13.5 + slack) / 16)}},
    };
    for (const auto &c : cases) {
        scene_frame frame;
        GLuint texture = sheet(c.edge_lit);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, c.wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, c.wrap);
        float box[4];
        ASSERT_TRUE(lit_sample_box(c.t0, c.t1, box)) << c.name;
        for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(box[k], c.box[k]) << c.name << " " << k;
        expect_lit_pixels_inside(c.t0, c.t1, box, c.name);
        glDeleteTextures(1, &texture);
    }
}

TEST(lit_texels, gives_up_where_black_texels_can_sample_colour) {
    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1};
    const struct { const char *name; void (*set)(const GLfloat *); } cases[] = {
        {"repeat", [](const GLfloat *) { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT); }},
        {"mipmaps", [](const GLfloat *) { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR); }},
        {"grey border", [](const GLfloat *g) { glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, g); }},
    };
    for (const auto &c : cases) {
        scene_frame frame;
        GLuint texture = sheet(false);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        c.set(grey);
        float box[4];
        EXPECT_FALSE(lit_sample_box(0, 1, box)) << c.name;
        glDeleteTextures(1, &texture);
    }
}
