// Dropping points that later points paint over completely.
//
// Under Mesa's llvmpipe a smoothed point of size s is a hard disc: every pixel whose centre
// lies within s / 2 of the point's window position gets full coverage, every other pixel
// none. With opaque colours and blending off or (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) the
// disc replaces what is under it, so a pixel ends as the last point over it, and a point
// whose every pixel is covered by later points changes nothing and need not be drawn.
#pragma once

// Of count points (x, y, z each, to be drawn in order with opaque colours in the current
// state: point size, model-view, projection, viewport), writes to kept the indices,
// ascending, of those that can still show in the viewport's pixels after all of them are
// drawn; returns how many. A point near the edge of the view volume is always kept and never
// counted as covering anything. Any other state in which a point might not simply replace
// its disc (no smoothing, other blending, texturing, a depth, alpha or stencil test, a
// viewport larger than the grid) keeps them all. Reads GL state only.
int uncovered_points(const float *positions, int count, int *kept);
