// The depth mark: when a solid shape is drawn last over passes that only add to the frame,
// those passes fill its pixels for nothing. The shape is drawn first into the depth buffer
// alone (the mark), and the passes in between go in at depth 1 through the test LEQUAL, which
// fails on the marked pixels and passes everywhere else. The shape must then be drawn with
// the same matrices and calls and the same culling, after a depth clear, so that it covers
// exactly the marked pixels: the frame comes out as without the mark. A pixel shortcut
// (fx/pixel_shortcuts.h); fog goes by eye distance, which the depth range leaves alone.
#pragma once

// Saves the depth test, function, writes and range (glPushAttrib: depth buffer and viewport),
// turns colour writes and texturing off and the depth test on: what is drawn next, through
// the caller's culling, marks the depth buffer only. Texturing stays off.
void begin_depth_mark();
// Colour writes back on; depth writes off, the test LEQUAL and the depth range (1, 1): what
// is drawn with the depth test on skips the marked pixels. The depth test stays on.
void end_depth_mark();
// The depth test, function, writes and range as before begin_depth_mark (glPopAttrib).
void drop_depth_mark();
