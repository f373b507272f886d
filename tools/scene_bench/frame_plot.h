// The frame-time picture of scene-bench: every timed frame of the show as a dot over demo
// time, the scene boundaries marked, lines at 16.7 ms (60 fps) and 33.3 ms (30 fps).
#pragma once
#include <vector>

struct frame_sample { float time; float ms; };
struct scene_start { float time; int scene; };  // scene 1 to 18

// Writes a PNG; false when the file cannot be written.
bool write_frame_plot(const char *path, const std::vector<frame_sample> &frames,
                      const std::vector<scene_start> &starts, const char *title);
