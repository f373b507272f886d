// Full-screen picture distortions: a 41 x 21 grid of texture coordinates drawn as 40 x 20
// textured quads, point (row i, column j) at the screen position (0.025 j, 0.05 i).
#pragma once
#include "shell/gl.h"

enum { warp_rows = 21, warp_columns = 41 };

// (s, t) per point, row-major (index 41 i + j). Persists between frames: warp_depth eases
// each frame's target into what the grid already holds.
extern float warp_grid[warp_rows * warp_columns][2];

// Radial lens field, centred on the screen point (0.5 - 0.24375 cx, 0.5 - 0.2 cy).
void warp_ripple(float cx, float cy);
// Wobbling field over a quarter of the picture, scrolling half a picture per pattern.
void warp_swirl(float time);
// warp_ripple(cx, cy), then adds the picture through the grid over the whole screen.
void draw_warp_grid_add(float time, float cx, float cy, float level, GLuint texture);
// warp_swirl(time), then draws the picture through the grid opaquely at grey 0.75 level.
void draw_warp_grid(float time, GLuint texture, float level);
// Intro zoom while t < 0.125, then a field from the depth of the caller's 41 x 21 corner
// render; draws the "data/3dstylee.jpg" picture through it over the whole window.
void warp_depth(float t);
