// The demo's own command-line options, read by the shared reader of platform/command_line.h
// before GLUT opens the display, so a bad option or --help opens nothing.
#pragma once
#include "platform/command_line.h"
#include <string>

struct show_options {
    bool windowed = false;  // a normal window instead of full screen
    int window_width = 0, window_height = 0;  // 0: the largest 4:3 within 3/4 of the screen
    double start = 0;  // demo time of the first frame, patterns
    bool mute = false;  // no sound device; the clock alone drives the show
    int audio_offset_ms = 0;  // the picture held back against the sound (negative: ahead)
    int scale = 1;  // the frame is 640 x 480 times this; 0: the largest that fits the window
    bool vsync = true;  // swaps wait for the screen's refresh (platform/display.h's set_vsync)
};
// The bounds of --audio-offset, in milliseconds.
constexpr int largest_audio_offset_ms = 2000;

// The demo's options, filling `options`; name is the program's name in the help and messages.
program_spec show_program(show_options *options, const char *name = "demo");

// Reads argv (it is not changed: glutInit gets it whole afterwards). On options_error, message
// is one line naming the argument at fault.
options_result parse_options(int argc, char **argv, show_options *options, std::string *message);
