// The glow corner: the pass that opens a glowing scene's frame draws a small copy of what
// should glow into the 128 x 128 lower-left corner, which glow_capture (fx/glow.h) takes as
// the glow source; the frame is then made ready for the scene's main pass. Between the two
// calls the scene draws the corner pass itself.
#pragma once

// Viewport (0, 0, glow_capture_size, glow_capture_size): what is drawn next lands in the
// corner.
void begin_glow_corner();
// glow_capture of the corner, then the frame cleared to black (depth 1), the colour white and
// the viewport the whole frame (0, 0, frame_width, frame_height) again.
void end_glow_corner();
// The same with glow_capture_zoom(glow_capture_size, glow_capture_size, cx, cy).
void end_glow_corner_zoom(float cx, float cy);
