// The one time source of the programs: CLOCK_MONOTONIC in nanoseconds, which never jumps with
// the wall clock. The demo clock, the sound's heard position and the tools' timings all read it.
#pragma once
#include <cstdint>

// Counts per second of read_counter.
constexpr int64_t counter_frequency = 1000000000;
int64_t read_counter();
