// The scene timeline and one frame's drawing: the show as a function of its time, which the
// demo and the tools share.
#pragma once

#include "platform/measures.h"

typedef void (*scene_entry)(float t);

// The show's running order, the one list of its scenes: entry, number, a short name, the
// pattern where its local time 0 falls, and the demo times it is drawn over, [from, to).
// Scenes 4 and 15 start half a pattern early (local times from -0.5); the greetings scene
// runs on under the glow mesh from 32 to 34. The frame draws every row whose range holds its
// time, in this order; scene-bench and the tests find and name the scenes by it.
// random_draws, where the scene draws random numbers, advances the random sources as its frame
// at a local time does without drawing it (the warm-up's replay of earlier frames).
struct show_scene {
    scene_entry entry;
    int number;
    const char *name;
    float first_pattern, from, to;
    scene_entry random_draws;
};
enum { scene_count = 18 };
extern const show_scene scene_table[scene_count];

struct scene_call { scene_entry entry; float local_time; scene_entry random_draws; };

// The scene calls for a demo time, in drawing order; returns how many (0, 1 or 2).
int timeline_lookup(float time, scene_call calls[2]);
// The number (1 to 18) of the scene a demo time belongs to: the last one drawn (between 32
// and 34, scene 10); 0 when nothing is drawn.
int scene_number_at(float time);
// The demo time at which scene number (1 to 18) is first drawn; the end of the show, 54.5,
// for 19 and above, and 0 for 0 and below.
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
