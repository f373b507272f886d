/*
 * Turns a demo time into the scenes to draw and draws them. The table at the top drives the rest:
 * a lookup picks the rows whose range holds the time and converts it to each scene's local time,
 * and the frame calls those entries in row order. Scene numbers and start times come from row
 * positions, so moving a row changes both. One GL error is read after the scenes and handed back
 * to the caller.
 */
#include "show/timeline.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include "scenes/scenes.h"
#include <cstdio>
#include <cstdlib>
#include <iterator>

// What the toolkit's helpers leave on the shared textures: the glow buffer's soft composites
// and zoomed captures (clamped, linear), its sharp composites (clamped, nearest), the noise
// overlay, and the picture windows over the text and style sheets (nearest).
static constexpr texture_leftover glow_soft(float from) { return {&glow_texture, from, GL_CLAMP, GL_LINEAR}; }
static constexpr texture_leftover glow_sharp(float from) { return {&glow_texture, from, GL_CLAMP, GL_NEAREST}; }
static constexpr texture_leftover noise_overlay_filter(float from) { return {&noise_texture, from, 0, GL_NEAREST}; }
static constexpr texture_leftover text_window(float from) { return {&tex_text1, from, 0, GL_NEAREST}; }
static constexpr texture_leftover style_window(float from) { return {&tex_3dstylee, from, 0, GL_NEAREST}; }

// At most two ranges may hold the same time, since callers of timeline_lookup give it room for two
// calls. A leftover's start is in local time: scene 10's glow_soft(2) takes effect at 32 + 2 = 34,
// scene 15's glow_soft(-0.5f) at 44 - 0.5 = 43.5.
const show_scene scene_table[] = {
    {scene_01, "smoke chamber", 0.0f, 0.0f, 8.0f, scene_01_random_draws, {noise_overlay_filter(7.5f)}},
    {scene_02, "box cube", 8.0f, 8.0f, 10.0f, scene_02_random_draws, {noise_overlay_filter(0)}},
    {scene_03, "box-ring corridor", 10.0f, 10.0f, 11.5f, nullptr, {}},
    {scene_04, "lattice", 12.0f, 11.5f, 14.0f, nullptr, {glow_soft(0)}},
    {scene_05, "spiked ball", 14.0f, 14.0f, 16.0f, nullptr, {}},
    {scene_06, "mirror mesh", 16.0f, 16.0f, 18.0f, nullptr, {glow_sharp(0), style_window(0)}},
    {scene_07, "twin meshes", 18.0f, 18.0f, 20.0f, nullptr, {style_window(0)}},
    {scene_08, "bursting mesh", 20.0f, 20.0f, 22.0f, nullptr, {}},
    {scene_09, "greetings", 22.0f, 22.0f, 34.0f, nullptr, {}},
    {scene_10, "glow mesh", 32.0f, 32.0f, 36.0f, nullptr, {glow_soft(2)}},
    {scene_11, "swirl", 36.0f, 36.0f, 38.0f, nullptr, {glow_soft(0)}},
    {scene_12, "tube", 38.0f, 38.0f, 40.0f, nullptr, {glow_sharp(0)}},
    {scene_13, "box frames", 40.0f, 40.0f, 42.0f, nullptr, {glow_soft(0)}},
    {scene_14, "spike cloud", 42.0f, 42.0f, 43.5f, nullptr, {style_window(0)}},
    {scene_15, "light rays", 44.0f, 43.5f, 48.0f, nullptr, {glow_soft(-0.5f), text_window(0)}},
    {scene_16, "box swarm", 48.0f, 48.0f, 50.0f, scene_16_random_draws, {glow_soft(0), text_window(0)}},
    {scene_17, "enclosure", 50.0f, 50.0f, 52.0f, nullptr, {glow_soft(0), text_window(0)}},
    {scene_18, "closing", 52.0f, 52.0f, show_end, nullptr, {glow_soft(0)}},
};
const int scene_count = (int)std::size(scene_table);

// The result points into scene_table itself, which scene_number relies on when it subtracts the
// table's address.
const show_scene *find_scene(scene_entry entry) {
    for (const show_scene &row : scene_table)
        if (row.entry == entry) return &row;
    return nullptr;
}

int timeline_lookup(float time, scene_call calls[2]) {
    int count = 0;
    // At 33 this gives the greetings with local time 11, then the glow mesh with 1; at exactly 8
    // only the box cube, as `to` is excluded.
    for (const show_scene &row : scene_table)
        if (row.from <= time && time < row.to) calls[count++] = {row.entry, time - row.first_pattern, row.random_draws};
    return count;  // none at exactly show_end
}

int scene_number_at(float time) {
    scene_call calls[2];
    int count = timeline_lookup(time, calls);
    return count > 0 ? scene_number(*find_scene(calls[count - 1].entry)) : 0;
}

// Uses `from`, not first_pattern: scene 4 gives 11.5, where its local time is -0.5.
float scene_start_time(int number) {
    if (number < 1) return 0;
    return number <= scene_count ? scene_table[number - 1].from : show_end;
}

// The nullptr for GL_NO_ERROR is what keeps draw_frame from printing on a clean frame.
const char *gl_error_name(unsigned error) {
    switch (error) {
    case GL_NO_ERROR: return nullptr;
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "UNKNOWN";
    }
}

unsigned draw_frame(float time) {
    scene_call calls[2];
    int count = timeline_lookup(time, calls);
    for (int i = 0; i < count; i++) calls[i].entry(calls[i].local_time);
    // One error flag per frame; any others stay set and show on later frames.
    unsigned error = glGetError();
    if (const char *name = gl_error_name(error)) printf("\n%s\n", name);
    return error;
}

// White is set after the push, so the pop restores the caller's colour. Matrices are not
// attributes, so changes to them outlast the call. An error raised by the pop itself shows up in a
// later glGetError.
unsigned draw_frame_saved(float time) {
    glPushAttrib(all_attrib_bits);
    glColor3f(1, 1, 1);
    unsigned error = draw_frame(time);
    glPopAttrib();
    return error;
}
