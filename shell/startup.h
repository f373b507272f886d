// Start-up of the demo and of the tools that draw its frames.
#pragma once
#include <cstddef>

struct show_options;

// Meshes, plasma tables and textures, in that order; needs a current GL context.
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
// Milliseconds each step of the last load_assets took, for the benchmark's start-up breakdown.
struct asset_load_times { double meshes, plasma_tables, textures; };
extern asset_load_times asset_times;
// The start-up after the window, assets, callbacks and init_music (unless muted): the pause,
// in which a show that starts part-way warms its effects and moves the music to its start, the
// renderer finishes its queued work and keys are handled (Escape ends the demo), then the
// music and the clock from options.start; with the music, the clock follows it.
void start_show(const show_options &options);
int demo_main(int argc, char **argv);
