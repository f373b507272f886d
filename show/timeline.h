// The scene timeline and one frame's drawing: the show as a function of its time, which the
// demo and the tools share.
#pragma once

#include "platform/measures.h"

typedef void (*scene_entry)(float t);

// A texture parameter a scene's frames set on a shared texture and leave set for the frames
// after them (each fx helper's header says which it sets): from the scene's local time `from`
// on, the texture's wrap (0: left alone) and its minification and magnification filter. The
// warm-up brings them about for a start part-way through the show; a test checks every
// scene's frames against its row, naming the scene.
struct texture_leftover {
    unsigned *texture;  // nullptr: an unused place in the row
    float from;
    int wrap, filter;
};
enum { most_texture_leftovers = 2 };

// The show's running order, the one list of its scenes: entry, a short name, the pattern
// where its local time 0 falls, the demo times it is drawn over, [from, to), and what its
// frames leave to later frames. A scene's number is its row's place, from 1; rows follow the
// show's order. Scenes 4 and 15 start half a pattern early (local times from -0.5); the
// greetings scene runs on under the glow mesh from 32 to 34. The frame draws every row whose
// range holds its time, in this order; scene-bench and the tests find and name the scenes by
// it. random_draws, where the scene draws random numbers, advances the random sources as its
// frame at a local time does without drawing it (the warm-up's replay of earlier frames).
struct show_scene {
    scene_entry entry;
    const char *name;
    float first_pattern, from, to;
    scene_entry random_draws;
    texture_leftover leaves[most_texture_leftovers];
};
extern const show_scene scene_table[];
// The rows in scene_table; scene_count + 1 stands for "past the last scene".
extern const int scene_count;

// The row of a scene entry; nullptr when the table has none.
const show_scene *find_scene(scene_entry entry);
// A row's scene number, 1 to scene_count.
inline int scene_number(const show_scene &row) { return (int)(&row - scene_table) + 1; }

struct scene_call { scene_entry entry; float local_time; scene_entry random_draws; };

// The scene calls for a demo time, in drawing order; returns how many (0, 1 or 2).
int timeline_lookup(float time, scene_call calls[2]);
// The number (1 to scene_count) of the scene a demo time belongs to: the last one drawn
// (between 32 and 34, the glow mesh); 0 when nothing is drawn.
int scene_number_at(float time);
// The demo time at which scene number (1 to scene_count) is first drawn; the end of the
// show, 54.5, past the last scene, and 0 for 0 and below.
float scene_start_time(int number);
// The name printed for a glGetError result, or nullptr for no error.
const char *gl_error_name(unsigned error);

// One frame for a demo time: the scenes of the timeline, then the error report. The demo's
// display callback and the offline tools both draw through this. Returns the GL error it
// reported, GL_NO_ERROR (0) if none.
unsigned draw_frame(float time);
// draw_frame as the display callback brackets it: all attributes saved around it and the
// colour white at its start. For the tools and tests that draw frames outside the main loop.
unsigned draw_frame_saved(float time);
