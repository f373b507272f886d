// Glow (bloom) through one 128 x 128 texture: a scene renders a small copy of its frame into
// the lower-left corner, captures it into four reductions, then adds them over its real frame.
#pragma once

// The side of the captured corner and of glow_texture, in pixels.
enum { glow_capture_size = 128 };

// Copies the lower-left w x h pixels into glow_texture, clears the whole colour and depth
// buffers, and rebuilds glow_texture as four reductions (1/4, 1/8, 1/16, 1/32) in its corners.
void glow_capture(int w, int h);
// The same after a 30-copy radial zoom blur of the captured corner; cx, cy drift its centre.
void glow_capture_zoom(int w, int h, float cx, float cy);
// Add the four reductions stretched over the viewport, weighted by strength a: linear
// filtering with rising weights (soft), or nearest filtering with falling weights (sharp).
void glow_add_soft(float a);
void glow_add_sharp(float a);
