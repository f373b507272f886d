#include "player/clock.h"
#include "platform/measures.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int64_t clock_start;

static clock_sound followed;  // heard null: the counter alone
static sound_follower follower;
static swap_leads leads;
static int64_t last_read;      // the counter when the clock was last read
static double last_led = -1;   // the last led time handed out, seconds; below 0: none since a start
// DEMO_CLOCK_TRACE names a file that gets a line per frame that follows the sound: the counter
// (ns), the sound heard then (seconds of the show) and the time drawn for (seconds), for the
// tests and tools that set it against what the sound server played.
static FILE *trace;
// DEMO_CLOCK_NO_LEAD=1 draws each frame for the time read, as before frames were led: for
// measuring what the lead does (tools/av_sync --no-lead).
static bool no_lead;

void start_clock(const clock_sound *sound) {
    static bool environment_read = false;
    if (!environment_read) {
        environment_read = true;
        const char *path = getenv("DEMO_CLOCK_TRACE");
        if (path && (trace = fopen(path, "w"))) setvbuf(trace, nullptr, _IOLBF, 0);
        const char *off = getenv("DEMO_CLOCK_NO_LEAD");
        no_lead = off && strcmp(off, "1") == 0;
    }
    clock_start = read_counter();
    followed = sound ? *sound : clock_sound{};
    follower = {};
    // The first frame after a start, a jump or a resumption is drawn for the very time asked
    // for (the warm-up drew up to it); the lead builds up again from the frames after it.
    leads = {};
    last_led = -1;
}

void note_swap_lead(swap_leads &l, double seconds, double limit) {
    l.seconds[l.next] = std::clamp(seconds, 0.0, limit);
    l.next = (l.next + 1) % lead_frames;
    l.count = std::min(l.count + 1, (int)lead_frames);
}

double median_swap_lead(const swap_leads &l) {
    if (!l.count) return 0;
    double sorted[lead_frames];
    std::copy(l.seconds, l.seconds + l.count, sorted);
    std::nth_element(sorted, sorted + l.count / 2, sorted + l.count);
    return sorted[l.count / 2];
}

void clock_frame_swapped(int64_t swapped) {
    if (last_read) note_swap_lead(leads, (double)(swapped - last_read) * 1e-9, lead_limit);
}

double clock_frame_lead() { return no_lead ? 0 : median_swap_lead(leads); }

void start_clock_at(double time, const clock_sound *sound) {
    start_clock(sound);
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
    int64_t now = last_read = read_counter();
    double seconds = (double)(now - clock_start) / (double)counter_frequency;
    if (followed.heard) {
        double heard = followed.heard(now);
        seconds = follow_sound(follower, seconds, heard, followed.tolerance);
        // Led to when the frame will be seen; a lead that shrinks never takes the time back.
        seconds = last_led = std::max(seconds + clock_frame_lead(), last_led);
        if (trace) fprintf(trace, "%lld %.6f %.6f\n", (long long)now, heard, seconds);
    }
    return (float)(seconds * patterns_per_second);
}
