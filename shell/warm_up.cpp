#include "shell/warm_up.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/warp.h"
#include "shell/gl.h"
#include "shell/timeline.h"
#include <algorithm>
#include <cmath>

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

static void render(double time) {
    demo_time = (float)time;
    draw_frame_saved(demo_time);
}

void warm_up_to(double time, double span) {
    int frames = (int)std::floor(std::min(time, span) / show_frame_step);
    bring_about_carried_parameters(time - frames * show_frame_step);
    bring_about_warp_edges(time, frames);
    for (int k = frames; k >= 1; k--) render(time - k * show_frame_step);
}
