// Keeping the heap's pages: start-up and the show's heaviest frames allocate large blocks, and
// glibc would map each from the system and unmap it again, paying a page fault per 4 KB
// touched every time.
#pragma once
#include <cstddef>

// Start-up allocates and frees many blocks of 1 to 4 MB (decoded pictures, the textures made
// from them, display lists): kept in the heap, freed pages are used again. Call first thing,
// before any thread starts.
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
