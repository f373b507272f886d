/*
 * Derives demo time from a nanosecond counter and a stored start value, which must be set before
 * the time is read.
 */
#include "shell/clock.h"
#include "shell/show.h"
#include <cmath>
#include <ctime>

int64_t clock_start;
int64_t clock_frequency;

// CLOCK_MONOTONIC in nanoseconds: never jumps with the wall clock.
int64_t read_counter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

void start_clock() {
    clock_start = read_counter();
    clock_frequency = 1000000000;
}

void start_clock_at(double time) {
    start_clock();
    // Moving the start back by 2 patterns makes the next reading about 2.
    clock_start -= std::llround(time * pattern_seconds * (double)clock_frequency);
}

float clock_demo_time() {
    int64_t elapsed = read_counter() - clock_start;
    // Divided as doubles, since a float holds whole nanoseconds exactly only up to 2^24, about 17
    // ms.
    return (float)((double)elapsed / (double)clock_frequency * patterns_per_second);
}
