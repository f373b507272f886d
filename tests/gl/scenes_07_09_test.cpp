// Scenes 7 to 9 (demo time 18 to 34) through the real frame function and scene entries: the
// twin meshes out of the far plane, the burst's fade, the trails and the shells' light.
#include "assets/textures.h"
#include "fx/overlays.h"
#include "scenes/scenes.h"
#include "show/start.h"
#include "tests/support/gl_test.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

class scenes_7_to_9 : public testing::Test {
protected:
    static void SetUpTestSuite() { load_assets(); }
};

static int count_near(const image &rgb, int value, int tolerance) {
    int n = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        n += std::abs(rgb[i] - value) <= tolerance && rgb[i] == rgb[i + 1] && rgb[i] == rgb[i + 2];
    return n;
}

// With the warped picture and the overlay black, only the meshes (white) and the flash show.
// The far plane is 4 away: until the eye is within about 4 + 1.86 of the pair, nothing.
TEST_F(scenes_7_to_9, twin_meshes_emerge_from_the_far_plane) {
    GLuint white = solid_texture(255, 255, 255), black = solid_texture(0, 0, 0);
    texture_swap a(tex_redenvi, white), b(tex_blueenvi, white), c(tex_3dstylee, black);
    const struct { float t; bool meshes; } cases[] = {{18.3f, false}, {18.4f, false}, {18.6f, true}, {19.0f, true}};
    for (const auto &c : cases) {
        image frame = render_at(c.t);
        int flash = (int)std::lround(255 * beat_flash_level(c.t - 18 + 0.0625f, 8, 0.4f));
        int background = count_near(frame, flash, 1);
        if (c.meshes) EXPECT_GT(frame.size() / 3 - background, 5000u) << c.t;
        else EXPECT_EQ(background, 640 * 480) << c.t;
    }
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &black);
}

// A black picture, a white mesh: the solid mesh is 255, the picture the flash's grey, and a
// triangle of the burst over the picture 255 times its alpha 1 - e^3 (plus the flash).
TEST_F(scenes_7_to_9, burst_fades_as_one_minus_e_cubed_inside_its_window) {
    GLuint white = solid_texture(255, 255, 255), black = solid_texture(0, 0, 0);
    texture_swap a(tex_red6envi, white), b(tex_sidedude, black);
    const struct { float t; double alpha; } cases[] = {
        {0.1f, 0}, {0.18f, 0}, {0.3f, 0.908875}, {1.9f, 1 - 0.85 * 0.85 * 0.85}, {1.99f, 0}};
    for (const auto &c : cases) {
        image frame = render_at(20 + c.t);
        float flash = beat_flash_level(c.t + 0.0625f, 8, 0.4f) + (c.t < 0.25 ? beat_flash_level(c.t, 4, 1) : 0);
        int background = (int)std::lround(255 * flash), solid = 255;
        int burst = c.alpha ? (int)std::lround(255 * (c.alpha + flash)) : -10;
        int other = (int)(frame.size() / 3) - count_near(frame, background, 1) - count_near(frame, solid, 1);
        if (c.alpha) {
            EXPECT_GT(count_near(frame, burst, 1), 1000) << c.t;
        } else {
            EXPECT_EQ(other, 0) << c.t;
        }
    }
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &black);
}

// Shells and model black: what shows is the frame held before, darkened by (2 - t) / 2, and
// from t = 2 opaque black. The rolling model (black too) covers part of it at times.
TEST_F(scenes_7_to_9, first_two_patterns_darken_what_the_frame_held) {
    GLuint black = solid_texture(0, 0, 0);
    texture_swap a(tex_interfer, black), b(tex_red5envi, black);
    const struct { float t; int kept; } cases[] = {{0, 200}, {1, 100}, {1.5f, 50}, {2, 0}, {3, 0}};
    for (const auto &c : cases) {
        paint_frame(200);
        {
            scene_frame f;
            scene_09(c.t);
        }
        image rgb = frame_pixels().rgb;
        int kept = count_near(rgb, c.kept, 0), black = c.kept ? count_near(rgb, 0, 0) : 0;
        EXPECT_GT(kept, 640 * 480 / 4) << c.t;
        EXPECT_EQ(kept + black, 640 * 480) << c.t;
    }
    glDeleteTextures(1, &black);
}

// At t = 0 nothing is taken away: the shells only add onto the old picture.
TEST_F(scenes_7_to_9, at_the_start_the_shells_add_onto_the_old_picture) {
    GLuint black = solid_texture(0, 0, 0);
    texture_swap model(tex_red5envi, black);
    paint_frame(100);
    {
        scene_frame f;
        scene_09(0);
    }
    image rgb = frame_pixels().rgb;
    glDeleteTextures(1, &black);
    int darker = 0, brighter = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        int sum = rgb[i] + rgb[i + 1] + rgb[i + 2];
        darker += sum > 0 && sum < 300;  // black is the rolling model
        brighter += sum > 300;
    }
    EXPECT_EQ(darker, 0);
    EXPECT_GT(brighter, 640 * 480 / 2);
}

// The shells' light: full for ten patterns, then down to nothing at 12, from the upper right
// and in front in eye space; scene 10 takes this state over.
TEST_F(scenes_7_to_9, light_fades_over_the_last_two_patterns) {
    const struct { float t, level; } cases[] = {{0, 1}, {9.99f, 1}, {10, 1}, {11, 0.5f}, {11.5f, 0.25f}};
    for (const auto &c : cases) {
        scene_frame f;
        scene_09(c.t);
        GLfloat diffuse[4], position[4];
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glGetLightfv(GL_LIGHT0, GL_POSITION, position);
        EXPECT_NEAR(diffuse[0], c.level, 1e-6) << c.t;
        EXPECT_NEAR(diffuse[2], c.level, 1e-6) << c.t;
        EXPECT_EQ(diffuse[3], 1.0f);
        EXPECT_EQ(position[0], 1.0f);
        EXPECT_EQ(position[1], 1.0f);
        EXPECT_EQ(position[2], 1.0f);
        EXPECT_EQ(position[3], 0.0f);
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.t >= 10) << c.t;  // the rolling model turns it off
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
