// Full-screen picture distortions: a 41 x 21 grid of texture coordinates drawn as 40 x 20
// textured quads, point (row i, column j) at the screen position (0.025 j, 0.05 i).
//
// The three drawing calls save and restore every attribute (except where said) and leave the
// matrices they load; they set no texture parameters and draw no random numbers.
#pragma once
#include "platform/gl.h"

enum { warp_rows = 21, warp_columns = 41 };

// (s, t) per point, row-major (index 41 i + j). Persists between frames: warp_depth eases
// each frame's target into what the grid already holds.
extern float warp_grid[warp_rows * warp_columns][2];

// Radial lens field, centred on the screen point (0.5 - 0.24375 cx, 0.5 - 0.2 cy). Writes
// warp_grid only.
void warp_ripple(float cx, float cy);
// Wobbling field over a quarter of the picture, scrolling half a picture per pattern. Writes
// warp_grid only.
void warp_swirl(float time);
// warp_ripple(cx, cy), then adds the picture through the grid over the whole screen at grey
// level. Leaves: texture bound (the binding is made before the save); the texture matrix at
// translate(0.25 time - 1, -0.5) scale(50, 150); the projection at gluOrtho2D(0, 1, 1, 0) (row
// 0 at the top); model-view identity; the current colour white.
void draw_warp_grid_add(float time, float cx, float cy, float level, GLuint texture);
// warp_swirl(time), then draws the picture through the grid opaquely at grey 0.75 level.
// Pushes and pops the entry mode's matrix, so that matrix comes back as it was. Leaves the
// projection at gluOrtho2D(0, 1, 1, 0) (row 0 at the top), the texture matrix at identity, and
// the model-view at identity unless it was the entry mode. Binding and colour restored.
void draw_warp_grid(float time, GLuint texture, float level);
// Intro zoom while t < 0.125, then a field from the depth of the caller's 41 x 21 corner
// render (read back with glReadPixels); draws the "data/3dstylee.jpg" picture through it over
// the whole frame. Leaves the viewport at the frame's size (set outside the save), the
// projection at gluOrtho2D(0, 1, 0, 1) (row 0 at the bottom, like the depth block), texture and
// model-view identity. Binding and colour restored.
void warp_depth(float t);
// The grid alone as warp_depth(t) leaves it (the intro's zoom, or the easing towards the
// corner's depth), nothing drawn: for replaying the frames whose grid a later frame inherits.
void warp_depth_field(float t);
