// What scenes 10 to 12 hand to their drawing calls, seen through the call recorder with the
// state in force; the warp grid can be held back to leave the strips alone on screen.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/waves.h"
#include "scenes/scenes.h"
#include "tests/support/call_recorder.h"
#include "tests/support/gl_test.h"
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

// The corners as (x, y, z, s, v): position and the texture coordinate given before it.
struct polygon { matrix modelview, texture; float grey; std::vector<std::array<float, 5>> corners; };

// The polygons drawn with the tube's picture bound, from the recorded glBegin and glVertex3fv calls.
static std::vector<polygon> tube_polygons() {
    std::vector<polygon> tube;
    std::vector<int> index(calls.begins.size(), -1);
    for (size_t i = 0; i < calls.begins.size(); i++) {
        const begin_call &b = calls.begins[i];
        if (b.mode != GL_POLYGON || !tex_blueenvi || b.state.bound != (GLint)tex_blueenvi) continue;
        index[i] = (int)tube.size();
        tube.push_back({b.state.modelview, b.state.texture, b.state.grey(), {}});
    }
    for (const vertex_call &v : calls.vertex3fv)
        if (v.begin >= 0 && index[v.begin] >= 0)
            tube[index[v.begin]].corners.push_back({v.p[0], v.p[1], v.p[2], v.texcoord[0], v.texcoord[1]});
    return tube;
}

class scenes_10_12_calls : public scene_calls_test<> {
protected:
    // One scene call as the frame function brackets it.
    static void call(void (*scene)(float), float t) {
        scene_frame bracket;
        scene(t);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
};

// Before the cut one faint pass over scene 9's picture; from the cut a glow pass into the
// corner, the full pass in white, the soft glow, and a single flash.
TEST_F(scenes_10_12_calls, glow_mesh_passes_glow_and_flash) {
    const struct { float t; int passes; float grey; int flashes; } cases[] = {
        {0, 1, 0, 0}, {1.0f, 1, 0.5f, 0}, {1.99f, 1, 0.995f, 0}, {2.0f, 2, 1, 1},
        {2.2f, 2, 1, 1}, {2.25f, 2, 1, 0}, {3.9f, 2, 1, 0}};
    for (const auto &c : cases) {
        calls.clear();
        call(scene_10, c.t);
        std::vector<list_call> mesh = calls.of_list(mesh_03);
        ASSERT_EQ(mesh.size(), (size_t)c.passes) << c.t;
        EXPECT_EQ(mesh.back().state.viewport[2], 640) << c.t;
        EXPECT_NEAR(mesh.back().state.grey(), c.grey, 1e-6) << c.t;
        bool owns = c.t >= 2;
        EXPECT_EQ(calls.captures.size(), owns ? 1u : 0u) << c.t;
        if (owns) {
            EXPECT_EQ(mesh[0].state.viewport[2], 128) << c.t;
            EXPECT_EQ(mesh[0].state.modelview, mesh[1].state.modelview) << c.t;
        }
        ASSERT_EQ(calls.soft_glows.size(), owns ? 1u : 0u) << c.t;
        if (owns) {
            EXPECT_EQ(calls.soft_glows[0].amount, 0.33f);
        }
        ASSERT_EQ(calls.flashes.size(), (size_t)c.flashes) << c.t;
        if (c.flashes) {
            EXPECT_EQ(calls.flashes[0].t, c.t);
            EXPECT_EQ(calls.flashes[0].rate, 4);
            EXPECT_EQ(calls.flashes[0].peak, 0.5f);
        }
    }
}

// The camera at (0, 0, 1) and the tumble of (t + 10) 180 degrees about the wandering axis.
TEST_F(scenes_10_12_calls, glow_mesh_tumbles_in_front_of_a_fixed_camera) {
    for (float t : {0.7f, 3.3f}) {
        calls.clear();
        call(scene_10, t);
        matrix expected = build([t] {
            gluLookAt(0, 0, 1, 0, 0, 0, 0, 1, 0);
            glRotatef((t + 10) * 180, std::sin(1.282f * t), std::sin(2.189f * t), std::sin(1.492f * t));
        });
        expect_near(calls.of_list(mesh_03).back().state.modelview, expected, 1e-4f);
    }
}

// The cut k = int(2 t) moves the camera, the swirl phase k + t and the strips in the same
// frame; over the last half pattern the mesh and the backdrop fade with b.
TEST_F(scenes_10_12_calls, swirl_scene_cuts_move_camera_and_backdrop_together) {
    const double pi = 3.14159265358979323846;
    const struct { float t; int k; float b; } cases[] = {
        {0.2f, 0, 1}, {0.4999f, 0, 1}, {0.5f, 1, 1}, {0.9999f, 1, 1}, {1.0f, 2, 1},
        {1.4999f, 2, 1}, {1.5f, 3, 1}, {1.75f, 3, 0.5f}, {1.9f, 3, 0.2f}};
    for (const auto &c : cases) {
        calls.clear();
        call(scene_11, c.t);
        ASSERT_EQ(calls.warps.size(), 1u) << c.t;
        EXPECT_EQ(calls.warps[0].time, c.k + c.t) << c.t;
        EXPECT_EQ(calls.warps[0].texture, tex_vepsor);
        EXPECT_NEAR(calls.warps[0].level, c.b, 1e-5) << c.t;
        std::vector<list_call> mesh = calls.of_list(mesh_05);
        ASSERT_EQ(mesh.size(), 2u) << c.t;  // glow pass and main pass
        EXPECT_EQ(mesh[0].state.viewport[2], 128);
        EXPECT_EQ(mesh[1].state.viewport[2], 640);
        matrix expected = build([&] {
            int k = c.k;
            gluLookAt(1.5 * std::sin(k + 0.5), std::cos(pi * k), 1.5 * std::cos(k + 0.5),
                      0.75 * std::cos(k + 2.0), 0, 0.75 * std::sin(k + 2.0), 0, 1, 0);
            glRotatef(90 * c.t, 0, 1, 0);
        });
        for (const list_call &pass : mesh) {
            expect_near(pass.state.modelview, expected, 1e-4f);
            EXPECT_NEAR(pass.state.grey(), c.b, 1e-5) << c.t;
        }
        ASSERT_EQ(calls.soft_glows.size(), 1u);
        EXPECT_EQ(calls.soft_glows[0].amount, 0.25f);
    }
}

// The tube: 31 bands of 32 quads, one polygon each, on rings of radius 5 from z = -48 to 45,
// with the mesh's spin and lift turned a quarter about x, the picture turned a quarter, and
// that texture matrix still set when the glow is added. Its grey rises to 0.5 by 0.25. The
// picture goes once round the tube (s = angle step / 32, the ring closing at s = 1, not 0)
// and once along it (v = ring / 32).
TEST_F(scenes_10_12_calls, tube_is_992_quads_turned_with_the_mesh) {
    const struct { float t, grey, lift; } cases[] = {{0, 0, 0.5f}, {0.1f, 0.2f, 0.5f}, {0.24f, 0.48f, 0.5f},
                                                    {0.3f, 0.5f, 0.5f},
                                                    {1.75f, 0.5f, -0.5f}, {1.8f, 0.5f, -3.79982f}};
    matrix quarter_turn = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const auto &c : cases) {
        calls.clear();
        call(scene_12, c.t);
        std::vector<polygon> tube = tube_polygons();
        ASSERT_EQ(tube.size(), 992u) << c.t;
        float t = c.t;
        double h = 4.75 * triangle_wave(0.75f * t);
        matrix mesh_view = build([&] {
            gluLookAt(0, h, 2, 0, -1, 0, 0, 1, 0);
            glRotatef(97 * t, 1, 0, 0);
            glRotatef(-180 * t, 0, 1, 0);
            glTranslatef(0, c.lift, 0);
        });
        std::vector<list_call> mesh = calls.of_list(mesh_02);
        ASSERT_EQ(mesh.size(), 2u);
        for (const list_call &pass : mesh) expect_near(pass.state.modelview, mesh_view, 2e-3f);
        matrix tube_view = build([&] {
            glMultMatrixf(mesh_view.data());
            glRotatef(90, 1, 0, 0);
        });
        expect_near(tube[0].modelview, tube_view, 2e-3f);
        expect_near(tube[0].texture, quarter_turn, 1e-6f);
        EXPECT_NEAR(tube[0].grey, c.grey, 1e-6) << c.t;
        float z_low = 1e9f, z_high = -1e9f;
        int off_ring = 0, off_picture = 0, wide = 0;
        for (const polygon &quad : tube) {
            ASSERT_EQ(quad.corners.size(), 4u);
            float s_low = 2, s_high = -1;
            for (const auto &p : quad.corners) {
                off_ring += std::fabs(std::hypot(p[0], p[1]) - 5) > 1e-5;
                z_low = std::min(z_low, p[2]), z_high = std::max(z_high, p[2]);
                double step = std::atan2(p[0], p[1]) * 16 / 3.14159265358979;
                off_picture += std::fabs(std::fmod(32 * p[3], 32) - std::fmod(step + 32, 32)) > 1e-3 ||
                               std::fabs(32 * p[4] - (p[2] / 3 + 16)) > 1e-5;
                s_low = std::min(s_low, p[3]), s_high = std::max(s_high, p[3]);
            }
            wide += std::fabs(s_high - s_low - 1 / 32.0f) > 1e-6;
        }
        EXPECT_EQ(off_ring, 0);
        EXPECT_EQ(off_picture, 0);
        EXPECT_EQ(wide, 0);
        EXPECT_EQ(z_low, -48);
        EXPECT_EQ(z_high, 45);
        ASSERT_EQ(calls.sharp_glows.size(), 1u);
        EXPECT_EQ(calls.sharp_glows[0].amount, 0.4f);
        expect_near(calls.sharp_glows[0].state.texture, quarter_turn, 1e-6f);
    }
}

// The camera does not jump at the cuts.
TEST_F(scenes_10_12_calls, tube_camera_is_continuous_over_the_cuts) {
    for (float cut : {0.5f, 1.0f, 1.5f}) {
        calls.clear();
        call(scene_12, cut - 0.0001f);
        call(scene_12, cut);
        std::vector<list_call> mesh = calls.of_list(mesh_02);
        ASSERT_EQ(mesh.size(), 4u);
        expect_near(mesh[1].state.modelview, mesh[3].state.modelview, 2e-3f);
    }
}

// A picture whose texel column x is its red level in the top half and its green level in the
// bottom half: strip A (second coordinate 0..0.5) shows in red, strip B (0.5..1) in green,
// and each pixel's level tells the first coordinate it reads.
static GLuint coordinate_picture() {
    return make_test_texture(256, 256, [](int x, int y, unsigned char *p) {
        p[0] = y < 128 ? x : 0;
        p[1] = y < 128 ? 0 : x;
        p[2] = 0;
    });
}

// The strips read the picture's first coordinate u0 + 0.5 y down the screen (A) and w0 + 0.5 y
// (B), with u0 = 0.77 k + 0.5 t and w0 = -0.4 t - 0.77 k: they scroll and jump by 0.77 at
// each cut, at grey 0.3 (scene 12: fading from t = 1.7).
TEST_F(scenes_10_12_calls, strips_scroll_and_jump_at_the_cuts) {
    GLuint picture = coordinate_picture(), black = solid_texture(0, 0, 0);
    texture_swap strips(tex_vepsor, picture), mesh_11(tex_red2envi, black);
    texture_swap mesh_12(tex_redenvi, black), wall(tex_blueenvi, black);
    switches.hold_warp_grid = true;  // leave the strips alone on a black screen
    const struct { void (*scene)(float); float t; int k; float grey; } cases[] = {
        {scene_11, 0.3f, 0, 0.3f},   {scene_11, 0.4999f, 0, 0.3f}, {scene_11, 0.5f, 1, 0.3f},
        {scene_11, 1.0f, 2, 0.3f},   {scene_11, 1.6f, 3, 0.3f},    {scene_11, 1.95f, 3, 0.3f},
        {scene_12, 0.4999f, 0, 0.3f}, {scene_12, 0.5f, 1, 0.3f},   {scene_12, 1.5f, 3, 0.3f},
        {scene_12, 1.8f, 3, 0.2f}};
    for (const auto &c : cases) {
        paint_frame(0);
        call(c.scene, c.t);
        image rgb = frame_pixels().rgb;
        double start[2] = {0.77 * c.k + 0.5 * c.t, -0.4 * c.t - 0.77 * c.k};
        int checked = 0;
        for (int y = 0; y < 480; y += 5) {
            const unsigned char *px = &rgb[(y * 640 + 40) * 3];
            for (int strip = 0; strip < 2; strip++) {
                double s = start[strip] + 0.5 * (y + 0.5) / 480, f = s - std::floor(s);
                if (f < 0.03 || f > 0.97) continue;  // the picture's seam
                EXPECT_NEAR(px[strip], c.grey * (256 * f - 0.5), 2.5) << c.t << " strip " << strip << " row " << y;
                checked++;
            }
        }
        EXPECT_GT(checked, 150);
        EXPECT_EQ(rgb[(240 * 640 + 200) * 3], 0);  // nothing right of the quarter
    }
    switches.hold_warp_grid = false;
    glDeleteTextures(1, &picture);
    glDeleteTextures(1, &black);
}
