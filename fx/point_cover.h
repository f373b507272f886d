// Dropping points that later points paint over completely.
//
// Some renderers (Mesa's llvmpipe among them) draw a smoothed point of size s as a hard disc:
// every pixel whose centre lies within s / 2 of the point's window position gets full
// coverage, every other pixel none. Others soften the edge, and there a covered point still
// shows through; probe_point_discs finds out which kind is drawing (at start-up). With opaque
// colours and blending off or (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) the disc replaces what is
// under it, so a pixel ends as the last point over it, and a point whose every pixel is
// covered by later points changes nothing and need not be drawn. A pixel shortcut
// (fx/pixel_shortcuts.h).
#pragma once

// Of count points (x, y, z each, to be drawn in order with opaque colours in the current
// state: point size, model-view, projection, viewport), writes to kept the indices,
// ascending, of those that can still show in the viewport's pixels after all of them are
// drawn; returns how many. A point near the edge of the view volume is always kept and never
// counted as covering anything. Any other state in which a point might not simply replace
// its disc (no smoothing, other blending, texturing, a depth, alpha or stencil test, a
// viewport larger than the grid, a size the probe did not find hard) keeps them all. Reads
// GL state only.
int uncovered_points(const float *positions, int count, int *kept);

// Draws smoothed points of each whole size from 1 to 8 at sub-pixel positions into the
// lower-left 32 x 32 pixels, reads them back and keeps the sizes that came out as hard discs
// for uncovered_points; returns them as a mask (bit s for size s). Leaves those pixels black
// and every other state as it was. Until it has run, every point is kept.
unsigned probe_point_discs();
