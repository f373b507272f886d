#include "show/warm_up.h"
#include "assets/random.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/warp.h"
#include "platform/display.h"
#include "platform/gl.h"
#include "show/timeline.h"
#include <algorithm>
#include <cmath>
#include <cstring>

// Texture parameters that toolkit helpers set on shared textures and nobody sets back: as
// the texture library makes them, then with the demo time of the first frame in the show
// that sets them (after the call's conditions in its scene). A later row overrides earlier
// ones for the same texture.
struct carried_parameters {
    double from;
    GLuint *texture;
    GLint wrap;    // 0: left alone
    GLint filter;  // both minification and magnification
};
static const carried_parameters carried[] = {
    {-1, &noise_texture, GL_REPEAT, GL_LINEAR},     // start-up
    {-1, &glow_texture, GL_REPEAT, GL_LINEAR},
    {-1, &tex_3dstylee, 0, GL_LINEAR},
    {-1, &tex_text1, 0, GL_LINEAR},
    {-1, &plasma_texture, GL_REPEAT, GL_LINEAR},
    {0, &plasma_texture, GL_CLAMP, GL_LINEAR},      // plasma_overlay's upload: scene 1
    {7.5, &noise_texture, 0, GL_NEAREST},           // noise_overlay: scene 1 from t = 7.5, scene 2
    {12.0, &glow_texture, GL_CLAMP, GL_LINEAR},     // glow_add_soft: scene 4 from t = 0
    {16.0, &glow_texture, GL_CLAMP, GL_NEAREST},    // glow_add_sharp: scene 6
    {16.0, &tex_3dstylee, 0, GL_NEAREST},           // style_steps: scenes 6, 7; style_steps_tinted: 14
    {34.0, &glow_texture, GL_CLAMP, GL_LINEAR},     // glow_add_soft: scene 10 from t = 2, scene 11
    {38.0, &glow_texture, GL_CLAMP, GL_NEAREST},    // glow_add_sharp: scene 12
    {40.0, &glow_texture, GL_CLAMP, GL_LINEAR},     // glow_add_soft, glow_capture_zoom: 13 to 18
    {44.0, &tex_text1, 0, GL_NEAREST},              // text_steps: scene 15 after t = 0, 17; text_flicker: 16
};

// The carried parameters as the show has them before its frame at time (0 or later). The
// binding is put back by hand: an attribute pop would also put back the parameters of the
// texture that was bound.
static void bring_about_carried_parameters(double time) {
    GLint bound;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (const carried_parameters &c : carried) {
        if (!(c.from < time)) continue;
        glBindTexture(GL_TEXTURE_2D, *c.texture);
        if (c.wrap) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, c.wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, c.wrap);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, c.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, c.filter);
    }
    glBindTexture(GL_TEXTURE_2D, bound);
}

// warp_depth sets the whole grid only during its intro, the first eighth of scene 7 (demo 18
// to 18.125); afterwards it eases all but the last row and column, which keep what the
// intro's last frame put there. A start later in the scene, past the warm-up's reach, gets
// them from that frame of the same 60 fps run, whose frames are the warm-up's, time - k x
// step, counted further back (drawn aside; the frames after clear it).
static const double warp_scene_start = 18, warp_intro_end = 18.125, warp_scene_end = 20;

static void bring_about_warp_edges(double time, int frames) {
    double first = time - frames * show_frame_step;
    if (first < warp_intro_end || first >= warp_scene_end) return;
    for (int k = frames + 1;; k++) {
        float local = (float)(time - k * show_frame_step) - (float)warp_scene_start;  // as scene 7 gets it
        if (local < 0.125f) {
            glPushAttrib(all_attrib_bits);
            warp_depth(local);
            glPopAttrib();
            return;
        }
    }
}

double picture_warm_up_span(double time) {
    if (time > warp_intro_end && time < warp_scene_end) return 0.25;
    return 2 * show_frame_step;
}

void warm_up_to(double time, double span) {
    int frames = (int)std::floor(std::min(time, span) / show_frame_step);
    bring_about_carried_parameters(time - frames * show_frame_step);
    bring_about_warp_edges(time, frames);
    for (int k = frames; k >= 1; k--) draw_frame_saved((float)(time - k * show_frame_step));
}

// Frames of the show's first two patterns, which draw no random number (the first comes with
// the text fragments at 2): the smoke mesh under the plasma with a title pulse, then a streak.
// Among the shared textures they write only the plasma and rgb_scratch.
static const float start_warm_times[] = {0.2f, 1.3f};

static unsigned char saved_scratch[sizeof rgb_scratch];
static unsigned char saved_plasma[256 * 256 * 3];

void warm_show_start() {
    uint32_t lcg = lcg_state, noise = noise_state;
    saved_matrices matrices;
    save_matrices(&matrices);
    memcpy(saved_scratch, rgb_scratch, sizeof rgb_scratch);
    // The binding, texture environment, matrix mode and clear values come back with the pop.
    glPushAttrib(GL_TEXTURE_BIT | GL_TRANSFORM_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLint wrap_s, wrap_t, min_filter, mag_filter;
    glBindTexture(GL_TEXTURE_2D, plasma_texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap_t);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
    read_bound_texture_rgb(saved_plasma);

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
}
