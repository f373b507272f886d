// Bringing the frame state of a fresh process to where a real run would have it at a time:
// for the offline renderer and for starting the show part-way.
#pragma once
#include "platform/measures.h"

// The frames of the show's 60 fps run from 0, which the offline renderer draws and every
// frame hash list holds: frame k is drawn at demo time k x show_frame_step.
double show_frame_time(int frame);
// The first frame of that run drawn at or after time (0 for times up to 0).
int first_show_frame(double time);

// Brings the process to where the 60 fps run from 0 is just before it draws the frame at
// time, so that the frame drawn next at time is that run's, byte for byte, when time is one
// of its frame times (and the frame a run would draw there otherwise). From any earlier
// state: the random sources are set to the positions the run's earlier frames drew them to
// (their draws replayed, nothing drawn); the texture parameters that toolkit helpers leave on
// shared textures are set as the scene rows' leaves say the run leaves them, and the plasma
// texture holds scene 1's last image after that scene (scene 6's first frame wears it); scene
// 7's warp grid is eased through the scene's earlier frames by their corner depth alone; and the run's frames back as far as the
// picture still shows them are drawn through draw_frame_saved (picture_reach). Needs
// load_assets to have run in this process.
// most_frames caps the frames drawn in full (the random sources and parameters are still
// brought about exactly): for a key jump in the running show, which cannot wait for the
// hundreds of frames the greetings' lasting trails reach back.
void warm_up_to(double time, int most_frames = 1 << 30);
// The most_frames of a key jump in the demo: about 0.3 s of the greetings' frames, the
// slowest, on a 2-core machine without a GPU. Only a jump into their first patterns would
// draw more (their trails reach back to the scene's start): there the trails fill in over the
// next frames.
enum { jump_frames_most = 10 };
// How many of the run's frames before time warm_up_to draws in full: two, since a frame
// leaves its matrices to the next and scene 6 wears the frame before's mirror copy; in the
// greetings' first two patterns, whose frames keep a share of the frame before, back to the
// frame before the scene starts, or the frames after the kept share has fallen below half
// that it takes the older picture to fade out.
int picture_reach(double time);
// The starts whose warm-up draws hundreds of frames, (from, to]: in the greetings' first
// pattern and the fade after it, picture_reach grows by one with every frame since the scene's
// start, to some hundreds at the span's end. A start at its edges draws 2 and 60 frames: demo-record
// cuts a recording there rather than inside (demo-render --costly-starts prints it).
struct show_span { double from, to; };
show_span costly_start_span();
// What load_assets calls last: the random sources' positions at the start of the show.
void note_show_start();

// For the two-second pause before the show: draws frames of its first patterns into the frame
// and throws them away, so the renderer has compiled what the first frames use before they
// are timed by the music. Leaves the frame black (depth 1) and puts back everything else a
// later frame can see: attributes, matrices (the mode ends as model-view), the plasma
// texture's image and parameters, rgb_scratch and both random sequences.
void warm_show_start();
