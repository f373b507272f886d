#include "shell/clock.h"
#include <algorithm>
#include <cmath>
#include <ctime>

int64_t clock_start;
int64_t clock_frequency;
double (*clock_sound)(int64_t now);
double clock_sound_tolerance = 1024.0 / 44100.0;

static sound_follower follower;

// CLOCK_MONOTONIC in nanoseconds: never jumps with the wall clock.
int64_t read_counter() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

void start_clock() {
    clock_start = read_counter();
    clock_frequency = 1000000000;
    follower = {};
}

void start_clock_at(double time) {
    start_clock();
    clock_start -= std::llround(time * 960.0 / 139.0 * (double)clock_frequency);
    follower.shown = time * 960.0 / 139.0;  // the show starts there, not before
}

double follow_sound(sound_follower &f, double counter, double sound, double tolerance) {
    if (sound < 0) {
        f.counter = counter;
        return f.shown;
    }
    if (!f.started) {
        f.started = true;
        f.lead = sound - counter;
    } else {
        double step = std::max(counter - f.counter, 0.0);
        f.lead += (sound - (counter + f.lead)) * std::min(1.0, step / sound_smoothing);
    }
    f.counter = counter;
    double t = std::clamp(counter + f.lead, sound - tolerance, sound + tolerance);
    f.lead = t - counter;
    f.shown = std::max(t, f.shown);
    return f.shown;
}

float clock_demo_time() {
    int64_t now = read_counter();
    double seconds = (double)(now - clock_start) / (double)clock_frequency;
    if (clock_sound) seconds = follow_sound(follower, seconds, clock_sound(now), clock_sound_tolerance);
    return (float)(seconds * 0.14479166666666665);
}
