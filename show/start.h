// Start-up of the programs that draw the show: the demo and its tools. What is loaded before
// the first frame, in the order the frames' state depends on.
#pragma once

// Meshes, plasma tables and textures, in that order, then the pixel shortcuts' switch and
// set-up (fx/pixel_shortcuts.h); needs a current GL context.
void load_assets();
// Milliseconds each step of the last start-up took, for the benchmark's start-up breakdown:
// the window (GLUT, the window, the frame) and the asset steps of load_assets.
struct asset_load_times { double window, meshes, plasma_tables, textures; };
extern asset_load_times asset_times;

// How a program shows its frames: the demo full screen or in a resizable window; a tool in
// a window of the given size into which the frame is scaled, with the projection set at once
// since it draws without GLUT's main loop.
enum window_kind { full_screen_show, windowed_show, tool_window };

// The start-up the demo and its tools share, in the demo's order: the run-time files found
// (platform/run_files.h), large blocks kept in the heap, the pictures' decoding started, GLUT
// initialised with the command line (its options are its own; without a display it says so in
// one line and ends the program with status 1), then before_window if given (the demo opens
// its sound there, so that a failure ends it before any window opens), the window opened
// (titled `program` for a tool) with the frame, then load_assets. Without the files it says
// so in one line on stderr, led by `program`, and returns 1; else -1, and the program goes on.
int start_program(const char *program, int *argc, char **argv, window_kind kind, int width, int height,
                  void (*before_window)() = nullptr);

// The window's new size: the frame is scaled into it, and the projection is the start-up one
// (gluPerspective 90 degrees, 0.1 to 100), which every scene loads over anyway. The demo's
// reshape callback; the tools' windows get it once, when they open.
void on_reshape(int width, int height);
