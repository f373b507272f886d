// Bringing the frame state of a fresh process to where a real run would have it at a time:
// for the offline renderer and for starting the show part-way.
#pragma once

// One 60 fps frame, in patterns.
constexpr double show_frame_step = 139.0 / 960.0 / 60.0;

// First sets the texture parameters that the show's earlier frames leave on shared textures
// (filters and wraps that toolkit helpers set and nobody sets back), then draws (through
// draw_frame_saved, setting demo_time) the 60 fps frames of the quarter pattern before time,
// so effects that carry state from frame to frame look as they do in a real run.
void warm_up_to(double time);
