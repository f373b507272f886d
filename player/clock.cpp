#include "player/clock.h"
#include "platform/measures.h"
#include <algorithm>
#include <cmath>
#include <ctime>

int64_t clock_start;
double (*clock_sound)(int64_t now);
double clock_sound_tolerance = 1024.0 / 44100.0;

static sound_follower follower;

void start_clock() {
    clock_start = read_counter();
    follower = {};
}

void start_clock_at(double time) {
    start_clock();
    clock_start -= std::llround(time * pattern_seconds * (double)counter_frequency);
    follower.shown = time * pattern_seconds;  // the show starts there, not before
}

double follow_sound(sound_follower &f, double counter, double sound, double tolerance) {
    if (sound < 0) {
        f.counter = counter;
        return f.shown;
    }
    if (!f.started) {
        f.started = true;
        f.position = sound;
        f.rate = 1;
    } else {
        // A second-order loop: the position runs at the rate the sound has been running at,
        // and the difference left is eased out of both, critically damped over the smoothing
        // time. A device that runs slow (or fast) against the counter is then followed with no
        // lasting lag.
        double step = std::max(counter - f.counter, 0.0);
        double ease = std::min(1.0, step / sound_smoothing);
        double error = sound - (f.position + f.rate * step);
        f.position += f.rate * step + std::min(1.0, 2 * ease) * error;
        f.rate = std::clamp(f.rate + ease * error / sound_smoothing, 0.5, 2.0);
    }
    f.counter = counter;
    // Further than the tolerance (a stall, a jump): the picture goes to the sound at once.
    if (std::fabs(f.position - sound) > tolerance) f.position = sound;
    f.shown = std::max(f.position, f.shown);
    return f.shown;
}

float clock_demo_time() {
    int64_t now = read_counter();
    double seconds = (double)(now - clock_start) / (double)counter_frequency;
    if (clock_sound) seconds = follow_sound(follower, seconds, clock_sound(now), clock_sound_tolerance);
    return (float)(seconds * patterns_per_second);
}
