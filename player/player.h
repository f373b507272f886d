// The demo program: its start-up, the show's start and GLUT's main loop.
#pragma once

struct show_options;

// The start-up after the window, assets, callbacks and init_music (unless muted): the pause,
// in which a show that starts part-way warms its effects and moves the music to its start, the
// renderer finishes its queued work and keys are handled (Escape ends the demo), then the
// music and the clock from options.start; with the music, the clock follows it.
void start_show(const show_options &options);
// The demo's main: its options, the start-up (show/start.h) with the sound opened before the
// window, the callbacks, start_show, then the main loop until the show ends.
int demo_main(int argc, char **argv);
