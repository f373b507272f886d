// Start-up of the demo and of the tools that draw its frames.
#pragma once
#include <cstddef>

struct show_options;

// Meshes, plasma tables and textures, in that order, then the pixel shortcuts' switch and
// set-up (fx/pixel_shortcuts.h); needs a current GL context.
void load_assets();
// Start-up allocates and frees many blocks of 1 to 4 MB (decoded pictures, the textures made
// from them, display lists). glibc would map each from the system and unmap it again, paying
// a page fault per 4 KB touched every time; kept in the heap, freed pages are used again.
// Call first thing, before any thread starts.
void keep_large_blocks_in_heap();
// For the pause before the show: touches `bytes` of heap in 1 MB blocks and frees them. The
// heap keeps those pages (see above), so frames of the show that need more memory than any
// before them take pages already there instead of faulting in fresh ones. The largest such
// frame is scene 8's first burst: its 1,726 draws, each with its own renderer state, fault in
// about 35 MB, which cost 105 to 145 ms on a virtual machine (a frame of 12 ms otherwise).
void fault_in_heap(size_t bytes);
// What the pause faults in: by scene 8 the show's earlier frames hold part of the heap, and
// 64 MB still left about 12 MB to fault in there; 96 MB leaves none.
constexpr size_t show_heap_reserve = 96u << 20;
// Milliseconds each step of the last start-up took, for the benchmark's start-up breakdown:
// the window (GLUT, the window, the frame) and the asset steps of load_assets.
struct asset_load_times { double window, meshes, plasma_tables, textures; };
extern asset_load_times asset_times;

// How a program shows its frames: the demo full screen or in a resizable window; a tool in
// a window of the given size into which the frame is scaled, with the projection set at once
// since it draws without GLUT's main loop.
enum window_kind { show_full_screen, show_window, tool_window };

// The start-up the demo and its tools share, in the demo's order: the run-time files found
// (shell/run_files.h), large blocks kept in the heap, the pictures' decoding started, GLUT
// initialised with the command line (its options are its own; without a display it says so in
// one line and ends the program with status 1), with music the soundtrack and the sound device
// opened (a failure ends the program before the window opens), the window opened (titled
// `program` for a tool) with the frame, then load_assets. Without the files it says so in one
// line on stderr, led by `program`, and returns 1; else -1, and the program goes on.
int start_program(const char *program, int *argc, char **argv, window_kind kind, int width, int height,
                  bool music = false);
// The start-up after the window, assets, callbacks and init_music (unless muted): the pause,
// in which a show that starts part-way warms its effects and moves the music to its start, the
// renderer finishes its queued work and keys are handled (Escape ends the demo), then the
// music and the clock from options.start; with the music, the clock follows it.
void start_show(const show_options &options);
int demo_main(int argc, char **argv);
