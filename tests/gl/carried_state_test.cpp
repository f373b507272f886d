// A frame drawn in a fresh process after warm_up_to equals the frame the show draws when it
// plays there from an earlier scene: the texture parameters that toolkit helpers leave on
// shared textures, and the warp grid's edges, are in place before the warm-up frames.
#include "assets/textures.h"
#include "fx/warp.h"
#include "show/start.h"
#include "show/timeline.h"
#include "show/warm_up.h"
#include "tests/support/gl_test.h"
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

// Every texture's parameters as the texture library leaves them at start-up, and its binding:
// the plasma texture, whose parameters each frame's attribute pop therefore puts back.
static void restore_loaded_parameters() {
    auto set = [](GLuint texture, GLint wrap) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    };
    for (const texture_file &f : texture_file_table) set(*f.handle, f.wrap);
    for (GLuint t : {noise_texture, glow_texture, plasma_texture}) set(t, GL_REPEAT);
}

typedef std::array<GLint, 4> parameters;
static parameters parameters_of(GLuint texture) {
    return {texture_parameter(texture, GL_TEXTURE_MIN_FILTER), texture_parameter(texture, GL_TEXTURE_MAG_FILTER),
            texture_parameter(texture, GL_TEXTURE_WRAP_S), texture_parameter(texture, GL_TEXTURE_WRAP_T)};
}
static std::vector<parameters> shared_parameters() {
    std::vector<parameters> all;
    for (GLuint t : {noise_texture, glow_texture, plasma_texture, tex_3dstylee, tex_text1}) all.push_back(parameters_of(t));
    return all;
}

// The 60 fps frames of the quarter pattern before time.
static const int lead_in_frames = (int)(0.25 / show_frame_step);
static void draw_lead_in_to(double time) {
    for (int k = lead_in_frames; k >= 1; k--) draw_frame_saved((float)(time - k * show_frame_step));
}

// Scene 13's corridor, which wears the 3dstylee picture with the nearest filtering that scene
// 6's stepping overlay left on it 22 patterns earlier.
static const double corridor_time = 40.5;
// Times whose quarter pattern before does not call the helpers that set the shared textures'
// parameters.
static const double parameter_times[] = {9.0, 15.0, 30.0, 45.0};

class carried_state : public testing::Test {
protected:
    static image fresh;                                 // corridor_time, first frame of the process
    static GLint fresh_filter;                          // 3dstylee's after the fresh frame
    static image played;                                // corridor_time, the show played up to it
    static std::vector<std::vector<parameters>> played_parameters;  // at parameter_times

    // The fresh frame first, then one played show for both tests that compare with it: a
    // frame every eighth of a pattern from 0, and the 60 fps frames of the quarter pattern
    // before corridor_time. Each frame is a function of its time and of what earlier frames
    // left, so the coarse step only leaves out frames that repeat the same calls.
    static void SetUpTestSuite() {
        load_assets();
        warm_up_to(corridor_time);
        fresh = render_at((float)corridor_time);
        fresh_filter = texture_parameter(tex_3dstylee, GL_TEXTURE_MIN_FILTER);

        restore_loaded_parameters();
        const double lead_in = corridor_time - lead_in_frames * show_frame_step;
        size_t next = 0;
        for (double t = 0; next < std::size(parameter_times); t += 1 / 8.0) {
            if (t >= parameter_times[next]) played_parameters.push_back(shared_parameters()), next++;
            if (t < lead_in || t > corridor_time) {
                draw_frame_saved((float)t);
            } else if (played.empty()) {
                draw_lead_in_to(corridor_time);
                played = render_at((float)corridor_time);
            }
        }
    }
};
image carried_state::fresh, carried_state::played;
GLint carried_state::fresh_filter;
std::vector<std::vector<parameters>> carried_state::played_parameters;

TEST_F(carried_state, scene_13_from_a_fresh_start_equals_the_played_show) {
    EXPECT_EQ(fresh_filter, GL_NEAREST);
    EXPECT_EQ(played, fresh);

    // The quarter pattern alone does not bring it about: the picture then differs.
    restore_loaded_parameters();
    draw_lead_in_to(corridor_time);
    EXPECT_NE(render_at((float)corridor_time), fresh);
}

// At those times the parameters come from the warm-up's own knowledge of the show; they must
// be the played show's.
TEST_F(carried_state, warm_up_leaves_the_parameters_the_played_show_leaves) {
    ASSERT_EQ(played_parameters.size(), std::size(parameter_times));
    for (size_t i = 0; i < played_parameters.size(); i++) {
        restore_loaded_parameters();
        warm_up_to(parameter_times[i]);
        EXPECT_EQ(shared_parameters(), played_parameters[i]) << "at " << parameter_times[i];
    }
}

// Scene 7's warp_depth writes the grid's last row and column only in its intro; a start later
// in the scene finds there what the intro's last frame left, as the 60 fps run that called
// warp_depth on every frame from the scene's start does.
TEST_F(carried_state, warp_grid_edges_keep_the_intro_of_the_same_run) {
    auto edges = [] {
        std::vector<float> e;
        for (int j = 0; j < warp_columns; j++) e.insert(e.end(), warp_grid[20 * warp_columns + j], warp_grid[20 * warp_columns + j] + 2);
        for (int i = 0; i < warp_rows; i++) e.insert(e.end(), warp_grid[i * warp_columns + 40], warp_grid[i * warp_columns + 40] + 2);
        return e;
    };
    const double time = 19.0;
    std::memset(warp_grid, 0, sizeof warp_grid);
    for (int k = first_show_frame(18); k < first_show_frame(time); k++) {
        scene_frame frame;
        warp_depth((float)show_frame_time(k) - 18.0f);
    }
    std::vector<float> run = edges();
    EXPECT_NEAR(run[2 * 40], 1, 0.05);  // the picture's right edge, nearly fully opened

    std::memset(warp_grid, 0, sizeof warp_grid);
    warm_up_to(time);
    EXPECT_EQ(edges(), run);
}

// Scene 6's first frame wears, in its glow pass, the plasma picture scene 1's last frame
// uploaded 8 patterns before; a start there finds that picture, whatever the texture held.
TEST_F(carried_state, scene_6_opens_with_scene_1s_last_plasma) {
    const int first = first_show_frame(scene_start_time(6));
    const float opening = (float)show_frame_time(first);
    warm_up_to(show_frame_time(first - 2));
    draw_frame_saved((float)show_frame_time(first_show_frame(scene_start_time(2)) - 1));
    for (int k = first - 2; k < first; k++) draw_frame_saved((float)show_frame_time(k));
    image played = render_at(opening);

    draw_frame_saved(16.5f);  // the texture now holds a mirror copy
    warm_up_to(opening);
    EXPECT_EQ(render_at(opening), played);
}
