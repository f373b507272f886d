#include "shell/warm_up.h"
#include "assets/random.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "shell/display.h"
#include "shell/gl.h"
#include "shell/timeline.h"
#include <algorithm>
#include <cmath>
#include <cstring>

static const double warm_up_span = 0.25;

static void render(double time) {
    demo_time = (float)time;
    draw_frame_saved(demo_time);
}

void warm_up_to(double time) {
    int frames = (int)std::floor(std::min(time, warm_up_span) / show_frame_step);
    for (int k = frames; k >= 1; k--) render(time - k * show_frame_step);
}

// Frames of the show's first two patterns, which draw no random number (the first comes with
// the text fragments at 2): the smoke mesh under the plasma with a title pulse, then a streak.
// Among the shared textures they write only the plasma and rgb_scratch.
static const float start_warm_times[] = {0.2f, 1.3f};

static unsigned char saved_scratch[sizeof rgb_scratch];
static unsigned char saved_plasma[256 * 256 * 3];

void warm_show_start() {
    uint32_t lcg = lcg_state, noise = noise_state;
    float time = demo_time;
    saved_matrices matrices;
    save_matrices(&matrices);
    memcpy(saved_scratch, rgb_scratch, sizeof rgb_scratch);
    // The binding, texture environment, matrix mode and clear values come back with the pop.
    glPushAttrib(GL_TEXTURE_BIT | GL_TRANSFORM_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLint wrap_s, wrap_t, min_filter, mag_filter;  // rows of 768 bytes: any alignment fits
    glBindTexture(GL_TEXTURE_2D, plasma_texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap_t);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, saved_plasma);

    // Drawn into the frame and into the window's back buffer, which no swap brings out.
    for (float t : start_warm_times) {
        draw_frame_saved(t);
        present_frame();
    }

    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    upload_texture(plasma_texture, saved_plasma, 256, 256, GL_RGB, wrap_s);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap_t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
    memcpy(rgb_scratch, saved_scratch, sizeof rgb_scratch);
    restore_matrices(&matrices);
    glPopAttrib();
    lcg_state = lcg, noise_state = noise;
    demo_time = time;
}
