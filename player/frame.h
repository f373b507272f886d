// The demo's display callback: one frame of the running show.
#pragma once

// The frame's steps: a jump asked for since the last frame, the time read, the end tested, the
// frame drawn (a paused frame is shown again rather than drawn again), shown and counted, the
// next one asked for.
void on_display();
