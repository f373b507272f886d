// The show's fixed measures: its time unit, its length, its frame and its 60 fps step. Every
// other file takes them from here.
#pragma once

// Demo time is counted in patterns: 16 beats of the track at 139 beats per minute.
constexpr double pattern_seconds = 960.0 / 139.0;  // about 6.906 s
// 139 / 960 as the clock multiplies by it: this literal is one bit below the quotient
// 139.0 / 960.0, and the clock keeps it.
constexpr double patterns_per_second = 0.14479166666666665;
// The last demo time drawn; the first frame past it ends the show (about 376.4 s).
constexpr float show_end = 54.5f;
// The frame at scale 1, and the largest frame scale (--scale): the frame in use is
// platform/frame_scale.h's.
enum { base_frame_width = 640, base_frame_height = 480, largest_frame_scale = 4 };
// The largest square a scene copies out of the frame into a texture, at scale 1 (scene 6's
// mirror): the GL must hold a texture of this side times the scale.
enum { largest_frame_copy = 256 };
// One 60 fps frame, in patterns: the step of the offline renderer, the benchmarks and the
// tests. Its frame times, and so every frame hash list made so far, follow from these bits.
constexpr double show_frame_step = 139.0 / 960.0 / 60.0;

constexpr double pi = 3.14159265358979323846;
