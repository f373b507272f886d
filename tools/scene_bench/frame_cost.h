// What scene-bench measures of one frame: its time on the clock and in CPU (every thread of
// the process: the rasterizer's too), the fragments it fills, and the two frames of the floor.
#pragma once

// error: the GL error the frame left (its drawing or the scaling into the window), or 0.
struct frame_cost { double ms, cpu_ms; unsigned error = 0; };

// Draws the frame at demo time as the demo does (into the frame, scaled into the window,
// swap, finish) and times it.
frame_cost time_frame(float time);
// The same frame with the fragments its drawing fills counted by an occlusion query; false
// when the GL has no occlusion queries. triangles: the primitives the frame sends
// (GL_PRIMITIVES_GENERATED: culled and clipped ones too), or -1 where the GL lacks that query.
bool queries_available();
double count_fragments(float time, unsigned *error, double *triangles);

// The floor: a frame that only clears (layers 0), or clears and adds `layers` plain
// full-screen quads of a 512 x 512 picture, linear filtering, modulate, additive blending.
// It saves and restores every attribute and the three matrices, so the scene's next frame
// finds the state its last one left. With a grid (an index into fill_grid_columns) each quad
// is cut into columns x (columns * 3 / 4) cells of two triangles (a display list), so the
// same fragments come in small triangles: what a mesh's fragments cost at that size.
frame_cost time_fill_frame(int layers, int grid = -1);

// The grids timed, smallest triangles first, and the pixels in each of their triangles (grid
// -1: the plain quad's).
constexpr int fill_grid_count = 4;
constexpr int fill_grid_columns[fill_grid_count] = {64, 32, 16, 8};
double fill_grid_triangle_pixels(int grid);
