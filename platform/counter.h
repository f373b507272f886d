// The one time source of the programs: CLOCK_MONOTONIC in nanoseconds, which never jumps with
// the wall clock. The demo clock, the sound's heard position and the tools' timings all read it.
// Beside it, the processor time the process has used, for the tools' costs: other work on a
// shared machine disturbs it far less than the clock.
#pragma once
#include <cstdint>

// Counts per second of read_counter.
constexpr int64_t counter_frequency = 1000000000;
int64_t read_counter();
// The processor time of every thread of the process (the renderer's too), in the same units.
int64_t read_process_cpu();
