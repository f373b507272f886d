/*
 * Keeps the frame's size in step with its scale, and finds the scale that suits a window.
 */
#include "platform/frame_scale.h"

int frame_scale = 1, frame_width = base_frame_width, frame_height = base_frame_height;

void set_frame_scale(int n) {
    frame_scale = n;
    frame_width = base_frame_width * n;
    frame_height = base_frame_height * n;
}

int largest_scale_within(int width, int height) {
    // For 1920 x 1080, 4 and 3 are too tall (1920 and 1440), so 2 is returned.
    int n = largest_frame_scale;
    while (n > 1 && (base_frame_width * n > width || base_frame_height * n > height)) n--;
    return n;
}
