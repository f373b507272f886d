// The demo clock: a monotonic counter turned into pattern time (16 beats at 139 BPM).
#pragma once
#include <cstdint>

extern int64_t clock_start;
extern int64_t clock_frequency;

int64_t read_counter();
void start_clock();
// start_clock for a show that starts part-way: the clock reads time (patterns) at once.
void start_clock_at(double time);
// Patterns since start_clock, in double precision and rounded to a float.
float clock_demo_time();
