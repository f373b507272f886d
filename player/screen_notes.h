// What the window shows over the frame besides the readout (player/window_text.h): a pause
// mark while paused, the keys while asked for (? or H), and in the show's first seconds the
// notice that it plays without sound because no sound device opened.
#pragma once

// The keys, one per line, as --help and the on-screen list give them.
extern const char key_help_text[];

void toggle_key_help();
// Every frame, after draw_readout.
void draw_screen_notes();
