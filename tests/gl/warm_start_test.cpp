// The warm-up in the pause before the show: it draws real frames, then puts back everything
// a later frame can see, so the show's frames come out as without it.
#include "assets/random.h"
#include "fx/gl_setup.h"
#include "player/running_show.h"
#include "show/start.h"
#include "show/warm_up.h"
#include "tests/support/gl_test.h"
#include <cstring>

// What a frame can see of the state start-up leaves, besides the attributes that every frame
// saves and restores itself.
struct visible_state {
    uint32_t lcg, noise;
    float time;
    image scratch, plasma;
    GLint plasma_params[4], binding, env_mode, matrix_mode;
    GLfloat clear_colour[4], clear_depth;
    saved_matrices matrices;
};

static visible_state read_state() {
    visible_state s;
    s.lcg = lcg_state, s.noise = noise_state, s.time = player_state.demo_time;
    s.scratch.assign(rgb_scratch, rgb_scratch + sizeof rgb_scratch);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.binding);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.env_mode);
    glGetIntegerv(GL_MATRIX_MODE, &s.matrix_mode);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clear_colour);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &s.clear_depth);
    save_matrices(&s.matrices);
    glBindTexture(GL_TEXTURE_2D, plasma_texture);
    const GLenum params[4] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER};
    for (int i = 0; i < 4; i++) glGetTexParameteriv(GL_TEXTURE_2D, params[i], &s.plasma_params[i]);
    s.plasma.resize(256 * 256 * 3);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, s.plasma.data());
    glBindTexture(GL_TEXTURE_2D, s.binding);
    return s;
}

TEST(warm_show_start, puts_back_everything_a_later_frame_can_see) {
    load_assets();
    player_state.demo_time = 3.25f;
    lcg_random(), noise_random();  // mid-sequence, so that a reset to the seeds would show
    paint_frame(90);
    visible_state before = read_state();

    warm_show_start();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    visible_state after = read_state();

    EXPECT_EQ(after.lcg, before.lcg);
    EXPECT_EQ(after.noise, before.noise);
    EXPECT_EQ(after.time, before.time);
    EXPECT_TRUE(after.scratch == before.scratch);
    EXPECT_TRUE(after.plasma == before.plasma) << "the plasma's start-up image";
    for (int i = 0; i < 4; i++) EXPECT_EQ(after.plasma_params[i], before.plasma_params[i]) << i;
    EXPECT_EQ(after.binding, before.binding);
    EXPECT_EQ(after.env_mode, before.env_mode);
    EXPECT_EQ(after.matrix_mode, before.matrix_mode);
    EXPECT_EQ(memcmp(after.clear_colour, before.clear_colour, sizeof after.clear_colour), 0);
    EXPECT_EQ(after.clear_depth, before.clear_depth);
    EXPECT_EQ(memcmp(&after.matrices, &before.matrices, sizeof after.matrices), 0);

    // The frames it drew are gone: the frame is black.
    image frame(frame_width * frame_height * 3);
    read_frame(frame.data());
    EXPECT_EQ(mean_brightness(frame), 0.0);
}
