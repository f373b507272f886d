// The frame-time picture of scene-bench: every timed frame as a dot over demo time from `from`
// to `to` (the whole show, or one scene), the scene boundaries marked, lines at 16.7 ms
// (60 fps) and 33.3 ms (30 fps).
#pragma once
#include "platform/measures.h"
#include <vector>

struct frame_sample { float time; float ms; };
struct scene_start { float time; int scene; };  // scene 1 to 18

// Writes a PNG; false when the file cannot be written.
bool write_frame_plot(const char *path, const std::vector<frame_sample> &frames,
                      const std::vector<scene_start> &starts, const char *title, float from = 0,
                      float to = show_end);
