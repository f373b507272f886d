// Bringing the frame state of a fresh process to where a real run would have it at a time:
// for the offline renderer and for starting the show part-way.
#pragma once
#include "platform/measures.h"

// Brings a fresh process to where the show is at time: first the state that earlier frames
// leave for good (the filters and wraps that toolkit helpers set on shared textures and
// nobody sets back; the warp grid's edges, which only warp_depth's intro writes), then the
// 60 fps frames of the span (in patterns; a quarter by default) before time, drawn through
// draw_frame_saved, so effects that carry state from frame to frame look
// as they do in a real run.
void warm_up_to(double time, double span = 0.25);
// The shortest span for which warm_up_to(time, span) brings about the same picture at time as
// the quarter pattern does (from any earlier state, the random sequences' positions aside):
// two frames, since a frame leaves its matrices to the next and scene 6 wears the frame
// before's mirror copy; the quarter in scene 7 after its intro, whose grid eases a tenth of
// the way towards each frame's target. For a jump in the running show, which cannot wait for
// the quarter's hundred frames elsewhere.
double picture_warm_up_span(double time);

// For the two-second pause before the show: draws frames of its first patterns into the frame
// and throws them away, so the renderer has compiled what the first frames use before they
// are timed by the music. Leaves the frame black (depth 1) and puts back everything else a
// later frame can see: attributes, matrices (the mode ends as model-view), the plasma
// texture's image and parameters, rgb_scratch and both random sequences.
void warm_show_start();
