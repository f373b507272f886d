#include "platform/heap.h"
#include <cstdlib>
#include <malloc.h>

void keep_large_blocks_in_heap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);  // above what the pause faults in for the show
}

void fault_in_heap(size_t bytes) {
    enum { block = 1 << 20 };  // far below the mapping threshold: these come from the heap
    static void *blocks[1024];
    size_t count = bytes / block < 1024 ? bytes / block : 1024;
    for (size_t i = 0; i < count; i++) {
        volatile char *p = (volatile char *)(blocks[i] = malloc(block));
        for (size_t b = 0; p && b < block; b += 4096) p[b] = 0;  // a write per page
    }
    for (size_t i = count; i-- > 0;) free(blocks[i]);  // they join the heap's free top, kept
}
