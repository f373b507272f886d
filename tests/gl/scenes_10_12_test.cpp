// Scenes 10 to 12 (demo time 32 to 40), drawn through the real code and read back: the glow
// mesh over scene 9 and on its own, the fade of the swirl scene, the tube's grey and the
// flight out of view.
#include "assets/textures.h"
#include "scenes/scenes.h"
#include "show/start.h"
#include "tests/support/gl_test.h"
#include <algorithm>
#include <gtest/gtest.h>

class scenes_10_12 : public testing::Test {
protected:
    static void SetUpTestSuite() {
        load_assets();
        render_at(34.5f);  // the glow texture takes the filters of its composite
    }
};

// One scene call on its own, bracketed as the frame function brackets it, over what the
// frame holds.
static image scene_alone(void (*scene)(float), float t) {
    {
        scene_frame bracket;
        scene(t);
    }
    return frame_pixels().rgb;
}

static int max_value(const image &rgb, int x0 = 0, int x1 = 640) {
    int most = 0;
    for (int y = 0; y < 480; y++)
        for (int x = x0; x < x1; x++)
            for (int c = 0; c < 3; c++) most = std::max(most, (int)rgb[(y * 640 + x) * 3 + c]);
    return most;
}

// Largest difference between a and min(255, b + c), over every byte.
static int additive_error(const image &a, const image &b, const image &c) {
    int worst = 0;
    for (size_t i = 0; i < a.size(); i++)
        worst = std::max(worst, std::abs(a[i] - std::min(255, b[i] + c[i])));
    return worst;
}

// The mesh is added over the picture the frame holds, and at local time 0 it adds nothing.
TEST_F(scenes_10_12, glow_mesh_adds_onto_the_picture_before_the_cut) {
    paint_frame(0);
    image mesh_on_black = scene_alone(scene_10, 1.5f);
    EXPECT_GT(max_value(mesh_on_black), 100);
    paint_frame(60);
    image mesh_on_grey = scene_alone(scene_10, 1.5f);
    image grey(mesh_on_grey.size(), 60);
    EXPECT_LE(additive_error(mesh_on_grey, grey, mesh_on_black), 1);
    paint_frame(60);
    EXPECT_EQ(scene_alone(scene_10, 0), grey);
}

// Over the overlap the frame is scene 9's picture with the mesh added: nothing at demo time
// 32, nearly the whole mesh just before 34.
TEST_F(scenes_10_12, glow_mesh_draws_over_scene_9_in_the_same_frame) {
    paint_frame(0);
    image shells = scene_alone(scene_09, 10);
    EXPECT_EQ(render_at(32), shells);
    for (float time : {33.0f, 33.99f}) {
        paint_frame(0);
        image mesh = scene_alone(scene_10, time - 32);
        paint_frame(0);
        shells = scene_alone(scene_09, time - 22);
        EXPECT_LE(additive_error(render_at(time), shells, mesh), 2) << time;
    }
}

// From the cut the scene clears: with a black environment only the flash is left, 0.5 at the
// cut, 0.5 (3/4)^5 a sixteenth later, none from 2.25 on.
TEST_F(scenes_10_12, glow_mesh_owns_the_frame_from_the_cut_with_one_flash) {
    GLuint black = solid_texture(0, 0, 0);
    texture_swap environment(tex_red3envi, black);
    const struct { float time; int level; } cases[] = {
        {34.0f, 128}, {34.0625f, 30}, {34.25f, 0}, {35.0f, 0}, {35.99f, 0}};
    for (const auto &c : cases) {
        paint_frame(200);
        image rgb = render_at(c.time);
        auto [lo, hi] = std::minmax_element(rgb.begin(), rgb.end());
        EXPECT_NEAR(*lo, c.level, 1) << c.time;
        EXPECT_NEAR(*hi, c.level, 1) << c.time;
    }
    glDeleteTextures(1, &black);
}

// The attribute state the scene finds is the state it leaves, before and after the cut.
TEST_F(scenes_10_12, glow_mesh_restores_every_attribute) {
    const GLenum caps[] = {GL_LIGHTING, GL_CULL_FACE, GL_TEXTURE_2D, GL_BLEND, GL_DEPTH_TEST,
                           GL_NORMALIZE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_FOG};
    const GLenum values[] = {GL_CURRENT_COLOR, GL_VIEWPORT, GL_COLOR_CLEAR_VALUE, GL_DEPTH_CLEAR_VALUE,
                             GL_BLEND_SRC, GL_BLEND_DST, GL_SHADE_MODEL, GL_TEXTURE_BINDING_2D};
    auto snapshot = [&] {
        std::vector<float> s;
        for (GLenum cap : caps) s.push_back(glIsEnabled(cap));
        for (GLenum v : values) {
            float f[4] = {0, 0, 0, 0};
            glGetFloatv(v, f);
            s.insert(s.end(), f, f + 4);
        }
        GLint mode;
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
        s.push_back(mode);
        return s;
    };
    for (float t : {1.0f, 2.1f}) {
        glPushAttrib(0xFFFFF);
        glEnable(GL_LIGHTING), glEnable(GL_CULL_FACE), glEnable(GL_DEPTH_TEST), glEnable(GL_FOG);
        glDisable(GL_TEXTURE_2D), glDisable(GL_NORMALIZE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        glColor3f(0.2f, 0.4f, 0.6f);
        glViewport(0, 0, 320, 240);
        glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
        glClearDepth(0.5);
        glShadeModel(GL_FLAT);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glBindTexture(GL_TEXTURE_2D, tex_vepsor);
        std::vector<float> before = snapshot();
        scene_10(t);
        EXPECT_EQ(snapshot(), before) << t;
        glPopAttrib();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

// Just before the end the mesh, its glow and the backdrop are nearly black; the strips keep
// their grey: two strips of 0.3 of a white picture over the left quarter.
TEST_F(scenes_10_12, swirl_scene_fades_all_but_the_strips) {
    EXPECT_GT(max_value(render_at(37.4f), 160, 640), 100);
    image real = render_at(37.999f);
    EXPECT_LE(max_value(real, 160, 640), 2);
    GLuint white = solid_texture(255, 255, 255);
    texture_swap picture(tex_vepsor, white);
    image rgb = render_at(37.999f);
    glDeleteTextures(1, &white);
    EXPECT_LE(max_value(rgb, 160, 640), 2);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 160; x += 9) EXPECT_NEAR(rgb[(y * 640 + x) * 3], 153, 2) << x << "," << y;
}

// The tube alone (mesh, glow and strips on black pictures, the wall white): black at the
// start, brightening to half grey by a quarter pattern; early on the mesh hides much of it.
TEST_F(scenes_10_12, tube_brightens_from_black_to_half_grey) {
    GLuint black = solid_texture(0, 0, 0), white = solid_texture(255, 255, 255);
    texture_swap mesh(tex_redenvi, black), strips(tex_vepsor, black), wall(tex_blueenvi, white);
    const struct { float t; int level; } cases[] = {{0, 0}, {0.125f, 64}, {0.25f, 128}, {1.0f, 128}};
    for (const auto &c : cases) {
        image rgb = render_at(38 + c.t);
        EXPECT_NEAR(max_value(rgb), c.level, 1) << c.t;
        long on_wall = std::count_if(rgb.begin(), rgb.end(), [&](int v) { return std::abs(v - c.level) <= 1; });
        EXPECT_GT(on_wall, (long)rgb.size() / 16) << c.t;
    }
    glDeleteTextures(1, &black);
    glDeleteTextures(1, &white);
}

// Mesh and tube leave the picture at the end: without the strips the last frames are black.
TEST_F(scenes_10_12, mesh_and_tube_fly_out_of_view) {
    GLuint black = solid_texture(0, 0, 0);
    texture_swap strips(tex_vepsor, black);
    EXPECT_GT(max_value(render_at(39.5f)), 100);
    EXPECT_GT(max_value(render_at(39.75f)), 100);
    EXPECT_EQ(max_value(render_at(39.99f)), 0);
    glDeleteTextures(1, &black);
}
