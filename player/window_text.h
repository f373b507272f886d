// Drawing over the window after the frame is scaled into it (present_frame): the readout, the
// notices, the pause mark and the keys. None of it is part of the frame, so nothing here
// changes what demo-render draws.
#pragma once

// Window pixels, y down, with the frame's states off; gives the window's size. Every
// begin_window_text has its end_window_text, which leaves GL state, matrices and the bound
// framebuffer as they were.
void begin_window_text(int *width, int *height);
void end_window_text();
// One line of 9 x 15 pixel characters on a dark band whose top left corner is at x, y.
void draw_text_line(int x, int y, const char *text);
// The width of a line of text in pixels; a band is 8 pixels wider.
int text_width(const char *text);
constexpr int text_line_height = 21;  // a band's height: lines are this far apart
// The pause mark's corner, top right: its 48-pixel square stands 12 pixels in from the right
// edge and 8 down; text keeps this far from the right edge.
constexpr int corner_mark_room = 64;
