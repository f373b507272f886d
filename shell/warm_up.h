// Bringing the frame state of a fresh process to where a real run would have it at a time:
// for the offline renderer and for starting the show part-way.
#pragma once

// One 60 fps frame, in patterns.
constexpr double show_frame_step = 139.0 / 960.0 / 60.0;

// Brings a fresh process to where the show is at time: first the state that earlier frames
// leave for good (the filters and wraps that toolkit helpers set on shared textures and
// nobody sets back; the warp grid's edges, which only warp_depth's intro writes), then the
// 60 fps frames of the span (in patterns; a quarter by default) before time, drawn through
// draw_frame_saved (setting demo_time), so effects that carry state from frame to frame look
// as they do in a real run.
void warm_up_to(double time, double span = 0.25);
