#include "show/warm_up.h"
#include "assets/random.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/procedural.h"
#include "fx/warp.h"
#include "platform/display.h"
#include "platform/gl.h"
#include "scenes/scenes.h"
#include "show/timeline.h"
#include <algorithm>
#include <cmath>
#include <cstring>

// The shared textures that scenes leave parameters on (their rows' leaves), as the texture
// library makes them: the warm-up sets these first. The plasma texture keeps its start-up
// parameters: it is the one bound when each frame saves its attributes, so the frame's
// attribute pop puts back its parameters too, and the clamping its upload in scene 1 sets
// never outlives the frame (scene 6's mirror, which wears it, repeats).
static const texture_leftover start_up_parameters[] = {
    {&noise_texture, 0, GL_REPEAT, GL_LINEAR}, {&glow_texture, 0, GL_REPEAT, GL_LINEAR},
    {&tex_3dstylee, 0, 0, GL_LINEAR},          {&tex_text1, 0, 0, GL_LINEAR},
    {&plasma_texture, 0, GL_REPEAT, GL_LINEAR},
};

// The shared textures' parameters as the show leaves them before its frame at time (0 or
// later): each takes the wrap and the filter of the last scene leftover in effect before
// time, else its start-up ones. The binding is put back by hand: an attribute pop would also
// put back the parameters of the texture that was bound.
static void bring_about_carried_parameters(double time) {
    GLint bound;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (const texture_leftover &start : start_up_parameters) {
        GLint wrap = start.wrap, filter = start.filter;
        double wrap_from = -1, filter_from = -1;
        for (int n = 0; n < scene_count; n++) {
            const show_scene &row = scene_table[n];
            for (const texture_leftover &left : row.leaves) {
                if (left.texture != start.texture) continue;
                double from = std::max((double)row.from, (double)row.first_pattern + left.from);
                if (!(from < time)) continue;
                if (left.wrap && from >= wrap_from) wrap = left.wrap, wrap_from = from;
                if (from >= filter_from) filter = left.filter, filter_from = from;
            }
        }
        glBindTexture(GL_TEXTURE_2D, *start.texture);
        if (wrap) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    glBindTexture(GL_TEXTURE_2D, bound);
}

double show_frame_time(int frame) { return frame * show_frame_step; }

int first_show_frame(double time) {
    if (!(time > 0)) return 0;
    int k = (int)std::ceil(time / show_frame_step);
    while (k > 0 && show_frame_time(k - 1) >= time) k--;
    while (show_frame_time(k) < time) k++;
    return k;
}

static random_state show_start_randoms;

void note_show_start() { show_start_randoms = read_random_state(); }

// The random sources as the run leaves them before its frame `frame`: every earlier frame's
// draws replayed from the start-up positions, nothing drawn.
static void replay_random_draws(int frame) {
    set_random_state(show_start_randoms);
    fragment_calls = 0;
    scene_call calls[2];
    for (int k = 0; k < frame; k++) {
        int count = timeline_lookup((float)show_frame_time(k), calls);
        for (int i = 0; i < count; i++)
            if (calls[i].random_draws) calls[i].random_draws(calls[i].local_time);
    }
}

// The twin meshes ease the warp grid a tenth of the way towards each frame's target after
// their intro, so a frame of the scene inherits something of every earlier one (the last row
// and column keep what the intro's last frame put there); the other users of the grid set
// all of it each frame. The grid as the run leaves it before its frame `frame`, when that
// frame is the twin meshes': the scene's earlier frames replayed by their corner depth alone.
static void replay_warp_field(int frame) {
    const show_scene &scene = *find_scene(scene_07);
    double time = show_frame_time(frame);
    if (time <= scene.from || time >= scene.to) return;
    for (int k = first_show_frame(scene.from); k < frame; k++)
        scene_07_warp_field((float)show_frame_time(k) - scene.first_pattern);
}

// Scene 6's first frame dresses its mirror mesh, in its glow pass, in the plasma texture's
// image as scene 1's last frame uploaded it: nothing else writes the texture between. A start
// after scene 1 renders that picture again (its parameters stay the start-up ones: see
// start_up_parameters). rgb_scratch is every frame's scratch, written before it is read.
static void restore_plasma_image(int frame) {
    const show_scene &scene = *find_scene(scene_01);
    if (show_frame_time(frame) < scene.to) return;  // scene 1's frames upload it before use
    int last = first_show_frame(scene.to) - 1;
    render_plasma(rgb_scratch, (float)show_frame_time(last) - scene.first_pattern);
    GLint bound, wrap;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, plasma_texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    upload_texture(plasma_texture, rgb_scratch, 256, 256, GL_RGB, wrap);
    glBindTexture(GL_TEXTURE_2D, bound);
}

// The greetings' first two patterns keep (2 - t) / 2 of the frame before, blending to the
// nearest level: while the kept share is half or more a level of 1 never fades, so the
// picture holds something of every frame back to the one before the scene; below half
// every level fades within trail_fade_frames.
static const double trail_patterns = 2, lasting_trail_patterns = 1;
static const int trail_fade_frames = 60;

show_span costly_start_span() {
    double start = find_scene(scene_09)->from;
    return {start, start + lasting_trail_patterns + trail_fade_frames * show_frame_step};
}

int picture_reach(double time) {
    int before = first_show_frame(time);
    show_span lasting = costly_start_span();
    int reach = 2;
    if (time > lasting.from && time <= lasting.to)
        reach = before - first_show_frame(lasting.from) + 2;
    else if (time > lasting.from && time <= lasting.from + trail_patterns)
        reach = trail_fade_frames;
    return std::min(reach, before);
}

void warm_up_to(double time, int most_frames) {
    int next = first_show_frame(time), first = next - std::min(picture_reach(time), most_frames);
    replay_random_draws(first);
    bring_about_carried_parameters(show_frame_time(first));
    replay_warp_field(first);
    restore_plasma_image(first);
    for (int k = first; k < next; k++) draw_frame_saved((float)show_frame_time(k));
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
