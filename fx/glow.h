// Glow (bloom) through one 128 x 128 texture: a scene renders a small copy of its frame into
// the lower-left corner, captures it into four reductions, then adds them over its real frame.
//
// All five calls save and restore every attribute (viewport, enables, blending, clear values,
// colour, binding, matrix mode) but not the matrices: each leaves the texture and model-view
// matrices at identity and the projection at gluOrtho2D(0, 1, 0, 1), so the caller loads its
// own again. No random source is drawn.
#pragma once
#include "assets/textures.h"

// The side of the captured corner, in pixels: all of glow_texture.
enum { glow_capture_size = glow_texture_size };

// Copies the lower-left w x h pixels into glow_texture, clears the whole colour and depth
// buffers, and rebuilds glow_texture as four reductions (1/4, 1/8, 1/16, 1/32) in its corners.
// Leaves the frame black but for that layout in the 128 x 128 corner, depth cleared to 1: the
// caller clears again before its real frame. The caller's viewport (the corner) stays set.
// The reductions are minified with whatever filters glow_texture holds from the last
// glow_add_* or glow_capture_zoom; this call sets none.
void glow_capture(int w, int h);
// glow_capture after a 30-copy radial zoom blur of the captured corner; cx, cy drift its
// centre. Sets GL_CLAMP wrapping and linear filters on glow_texture, which it keeps.
void glow_capture_zoom(int w, int h, float cx, float cy);
// Add the four reductions stretched over the viewport, weighted by strength a: linear
// filtering with rising weights (soft), or nearest filtering with falling weights (sharp).
// Both set GL_CLAMP wrapping and their filter on glow_texture, which it keeps (the next
// capture's reductions use it), and leave the current colour white.
void glow_add_soft(float a);
// glow_add_soft through the depth test with the caller's function, range and depth writes:
// a caller that has marked pixels in the depth buffer (fx/depth_mark.h) keeps the glow off
// them.
void glow_add_soft_depth_tested(float a);
void glow_add_sharp(float a);
