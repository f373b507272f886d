// Bringing the frame state of a fresh process to where a real run would have it at a time:
// for the offline renderer and for starting the show part-way.
#pragma once

// One 60 fps frame, in patterns.
constexpr double show_frame_step = 139.0 / 960.0 / 60.0;

// Draws (through draw_frame_saved, setting demo_time) the 60 fps frames of the quarter pattern
// before time, so effects that carry state from frame to frame look as they do in a real run.
void warm_up_to(double time);

// For the two-second pause before the show: draws frames of its first patterns into the frame
// and throws them away, so the renderer has compiled what the first frames use before they
// are timed by the music. Leaves the frame black (depth 1) and puts back everything else a
// later frame can see: attributes, matrices (the mode ends as model-view), the plasma
// texture's image and parameters, rgb_scratch, both random sequences and demo_time.
void warm_show_start();
