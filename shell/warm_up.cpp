#include "shell/warm_up.h"
#include "shell/timeline.h"
#include <algorithm>
#include <cmath>

static void render(double time) {
    demo_time = (float)time;
    draw_frame_saved(demo_time);
}

void warm_up_to(double time, double span) {
    int frames = (int)std::floor(std::min(time, span) / show_frame_step);
    for (int k = frames; k >= 1; k--) render(time - k * show_frame_step);
}
