// The demo's own command-line options. GLUT's options (-display, -geometry, ...) go to glutInit;
// ours are the double-dash ones. They are read before GLUT opens the display, so a bad option
// or --help opens nothing.
#pragma once
#include <string>

struct show_options {
    bool windowed = false;  // a normal window instead of full screen
    int window_width = 1280, window_height = 960;
    double start = 0;  // demo time of the first frame, patterns
    bool mute = false;  // no sound device; the clock alone drives the show
    int audio_offset_ms = 0;  // the picture held back against the sound (negative: ahead)
};
// The bounds of --audio-offset, in milliseconds.
constexpr int largest_audio_offset_ms = 2000;

enum options_result { options_run, options_help, options_error };

// Reads argv (it is not changed: glutInit gets it whole afterwards). On options_error, message
// is one line naming the argument at fault.
options_result parse_options(int argc, char **argv, show_options *options, std::string *message);

extern const char *const usage_text;
