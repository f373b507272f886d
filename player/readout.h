// The frame-rate readout in the window's top left corner: frames per second, the mean and
// longest frame time, the frame's size, the time as m:ss of the whole, the demo time in
// patterns, the scene's number and short name, and "paused" and "sound off" when they hold.
// It takes as many lines as the window's width needs, each piece whole, and keeps clear of the
// pause mark's corner (player/window_text.h). It is drawn over the window after the frame is
// scaled into it, so it is never part of the frame itself.
#pragma once
#include <cstddef>

void toggle_readout();
// Counts the frame and, when shown, draws the line over the window. Every frame, after
// present_frame; GL state, matrices and the bound framebuffer are left as they were.
void draw_readout();
// The height in window pixels the readout took in the last frame: 0 when hidden.
int readout_height();
// Lays out pieces (empty ones left out) in lines of at most columns characters, two spaces
// between pieces on a line, '\n' between lines, into text; a piece longer than a line gets a
// line of its own. Returns the number of lines.
int lay_out_lines(const char *const *pieces, int count, int columns, char *text, size_t size);
// After a pause or a jump: the frame rate is counted afresh, without the gap.
void restart_frame_rate();
// "m:ss / m:ss": a demo time and the show's length in whole minutes and seconds.
void show_time_text(float demo_time, char *text, size_t size);
