// The frame every scene draws, whatever the window or screen: 640 x 480 times the frame scale
// (1 to 4, --scale). The show's geometry is free of the pixel size, and whatever is tied to
// pixels (copies of the frame, scissor boxes, tiles) is given at scale 1 and multiplied by
// frame_scale. The scale is set once at start-up, before any GL work, and then only read.
#pragma once
#include "platform/measures.h"

extern int frame_scale, frame_width, frame_height;
// Sets frame_scale to n (1 to largest_frame_scale) and the frame's size with it.
void set_frame_scale(int n);
// The largest scale whose frame fits within width x height (all of 640N x 480N inside it),
// 1 when none larger does: --scale auto.
int largest_scale_within(int width, int height);
