/*
 * Folds each timespec into one 64-bit count; tv_nsec is added unscaled because counter_frequency
 * is 10^9.
 */
#include "platform/counter.h"
#include <ctime>

int64_t read_counter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * counter_frequency + ts.tv_nsec;
}

int64_t read_process_cpu() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (int64_t)ts.tv_sec * counter_frequency + ts.tv_nsec;
}
