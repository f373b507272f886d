// Start-up of the demo and of the tools that draw its frames.
#pragma once

struct show_options;

// Meshes, plasma tables and textures, in that order; needs a current GL context.
void load_assets();
// Start-up allocates and frees many blocks of 1 to 4 MB (decoded pictures, the textures made
// from them, display lists). glibc would map each from the system and unmap it again, paying
// a page fault per 4 KB touched every time; kept in the heap, freed pages are used again.
// Call first thing, before any thread starts.
void keep_large_blocks_in_heap();
// Milliseconds each step of the last load_assets took, for the benchmark's start-up breakdown.
struct asset_load_times { double meshes, plasma_tables, textures; };
extern asset_load_times asset_times;
// The start-up after the window, assets and callbacks: the music (unless muted), the pause, in
// which a show that starts part-way warms its effects and moves the music to its start, then
// the music and the clock from options.start.
void start_show(const show_options &options);
int demo_main(int argc, char **argv);
