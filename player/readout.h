// The frame-rate readout: one line in the window's top left corner with frames per second,
// the mean and longest frame time, the frame's size, the time as m:ss of the whole, the demo
// time in patterns and the scene's number and short name. It is drawn over the window
// after the frame is scaled into it, so it is never part of the frame itself.
#pragma once
#include <cstddef>

void toggle_readout();
// Counts the frame and, when shown, draws the line over the window. Every frame, after
// present_frame; GL state, matrices and the bound framebuffer are left as they were.
void draw_readout();
// After a pause or a jump: the frame rate is counted afresh, without the gap.
void restart_frame_rate();
// "m:ss / m:ss": a demo time and the show's length in whole minutes and seconds.
void show_time_text(float demo_time, char *text, size_t size);
