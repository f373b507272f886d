#include "platform/counter.h"
#include <ctime>

int64_t read_counter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * counter_frequency + ts.tv_nsec;
}
