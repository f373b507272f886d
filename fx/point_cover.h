// Dropping points that later points paint over completely.
//
// Under Mesa's llvmpipe a point of size s (smoothed or not, without multisampling) is a hard
// disc: every pixel whose centre lies within s / 2 of the point's window position takes the
// point's colour outright (alpha 1 replaces, whatever the blending), every other pixel keeps
// its own. A pixel then ends as the last point over it, so a point whose every pixel is
// covered by later points changes nothing in the finished picture and need not be drawn.
#pragma once

// Of count points (x, y, z each, drawn in order at size, through the current model-view,
// projection and viewport), writes to kept the indices, ascending, of those that can still
// show in the viewport's pixels after all of them are drawn; returns how many. A point near
// the edge of the view volume is always kept and never counted as covering anything, and a
// viewport larger than the buffer keeps them all. Reads GL state only.
int uncovered_points(const float *positions, int count, float size, int *kept);
