// The frame-rate readout: one line in the window's top left corner with frames per second,
// the mean and longest frame time, the demo time and the scene. It is drawn over the window
// after the frame is scaled into it, so it is never part of the frame itself.
#pragma once

void toggle_readout();
// Counts the frame and, when shown, draws the line over the window. Every frame, after
// present_frame; GL state, matrices and the bound framebuffer are left as they were.
void draw_readout();
// After a pause or a jump: the frame rate is counted afresh, without the gap.
void restart_frame_rate();
