// The pause's heap reserve: after it, the show's allocations take pages already faulted in.
// Counted in page faults, not time. The sanitizers bring their own allocator, so the test is
// for glibc's only.
#include "platform/heap.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_IS_SANITIZERS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_IS_SANITIZERS 1
#endif

static long minor_faults() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Allocates megabytes in blocks of 28 KB (the size of the renderer's per-draw state that
// scene 8's burst piles up), writes every page, frees them; returns the faults it took.
static long faults_to_fill(int megabytes) {
    const size_t block = 28 << 10;
    size_t count = ((size_t)megabytes << 20) / block;
    std::vector<char *> blocks(count);
    long before = minor_faults();
    for (char *&b : blocks) {
        b = (char *)malloc(block);
        for (size_t i = 0; i < block; i += 4096) ((volatile char *)b)[i] = 1;
    }
    long faults = minor_faults() - before;
    for (char *b : blocks) free(b);
    return faults;
}

TEST(heap_reserve, later_allocations_take_pages_already_faulted_in) {
#ifdef HEAP_IS_SANITIZERS
    GTEST_SKIP() << "the sanitizers' allocator keeps its own pages";
#endif
    keep_large_blocks_in_heap();
    fault_in_heap(show_heap_reserve);
    const int reserve_mb = (int)(show_heap_reserve >> 20), pages_per_mb = 256;
    EXPECT_LT(faults_to_fill(48), 48 * pages_per_mb / 50) << "at most 2 % fresh pages within the reserve";
    // Beyond the reserve the pages are fresh: the count sees them.
    EXPECT_GT(faults_to_fill(reserve_mb + 32), 32 * pages_per_mb / 2);
}
