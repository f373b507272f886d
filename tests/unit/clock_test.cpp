#include "player/clock.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

// Demo time is patterns of 960/139 s: set the start so that a known span has passed.
TEST(clock, converts_elapsed_seconds_to_patterns) {
    start_clock(nullptr);
    EXPECT_EQ(counter_frequency, 1000000000);
    EXPECT_NEAR(clock_demo_time(), 0.0f, 0.001f);
    clock_start -= (int64_t)(960.0 / 139.0 * 8 * 1e9);  // eight patterns ago
    EXPECT_NEAR(clock_demo_time(), 8.0f, 0.001f);
    clock_start -= (int64_t)(376.403 * 1e9) - (int64_t)(960.0 / 139.0 * 8 * 1e9);
    EXPECT_NEAR(clock_demo_time(), 54.5f, 0.001f);
}

// Following the sound: a fake device that asks for a buffer of 1024 frames at 44100 Hz at the
// times given, and reports as the audio layer does: what it was handed less the buffer it
// holds, moving on at its rate between requests but never past what it was handed.
struct fake_device {
    std::vector<double> asks;  // the times of its requests, seconds
    double heard(double t) const {
        const double buffer = 1024.0 / 44100;
        auto after = std::upper_bound(asks.begin(), asks.end(), t);
        if (after == asks.begin()) return 0;
        double asked = double(after - asks.begin() - 1) * buffer;  // seconds handed before it
        return std::max(0.0, asked - buffer + std::min(t - after[-1], buffer));
    }
};

static const double tolerance = 1024.0 / 44100;

// Requests every buffer from start to end at rate (1: a device keeping time), each late by up
// to jitter seconds (a fixed pattern).
static void ask(fake_device &d, double start, double end, double rate, double jitter) {
    const double buffer = 1024.0 / 44100 / rate;
    for (int k = 0; start + k * buffer < end; k++)
        d.asks.push_back(start + k * buffer + jitter * ((k * 7919) % 11) / 10.0);
    std::sort(d.asks.begin(), d.asks.end());
}

// Frames at 60 fps from `from` to `to` on the counter: each within the tolerance of the sound
// and never earlier than the one before; returns the frame-to-frame steps.
static std::vector<double> run_frames(sound_follower &f, const fake_device &d, double from, double to) {
    std::vector<double> steps;
    double last = f.shown;
    for (double t = from; t < to; t += 1.0 / 60) {
        double sound = d.heard(t);
        double shown = follow_sound(f, t, sound, tolerance);
        EXPECT_LE(std::fabs(shown - sound), tolerance + 1e-9) << "at " << t;
        EXPECT_GE(shown, last) << "went back at " << t;
        steps.push_back(shown - last);
        last = shown;
    }
    return steps;
}

static double spread(const std::vector<double> &steps, size_t from) {
    auto [low, high] = std::minmax_element(steps.begin() + from, steps.end());
    return *high - *low;
}

TEST(clock_follows_sound, steady_and_slow_devices_give_even_frames) {
    for (double rate : {1.0, 0.96}) {  // a device in time, and one 4% slow (the disk driver, loaded)
        fake_device d;
        ask(d, 0, 12, rate, 0.008);  // requests up to 8 ms late
        sound_follower f;
        std::vector<double> steps = run_frames(f, d, 0, 12);
        // Past the first second every step is within 1.5 ms of the others: no 23 ms steps.
        EXPECT_LT(spread(steps, 60), 0.0015) << "rate " << rate;
        // The picture runs at the device's pace, not the counter's.
        EXPECT_NEAR(f.shown, d.heard(12), tolerance);
    }
}

TEST(clock_follows_sound, a_stalled_device_holds_the_picture_and_it_resumes_with_the_sound) {
    fake_device d;
    ask(d, 0, 3, 1, 0);
    ask(d, 3.5, 8, 1, 0);  // no request for half a second, then on from where it stopped
    double stalled = d.heard(3.49);
    sound_follower f;
    run_frames(f, d, 0, 3);
    run_frames(f, d, 3, 3.5);
    EXPECT_LE(f.shown, stalled + tolerance);
    run_frames(f, d, 3.5, 8);
}

TEST(clock_follows_sound, jumps_are_met_within_a_buffer_at_the_next_frame) {
    // The whole process stopped for 5 s (SIGSTOP): no frame and no request in between, then the
    // counter is 5 s on and the device goes on from where it stopped.
    fake_device d;
    ask(d, 0, 2, 1, 0);
    ask(d, 7, 12, 1, 0);
    sound_follower f;
    run_frames(f, d, 0, 2);
    run_frames(f, d, 7, 12);

    // The sound jumps ahead by 2 s (a device that skipped), and back by 3 s (a seek): ahead,
    // the next frame is there; back, the picture waits, never running backwards.
    sound_follower g;
    double last = 0;
    for (int frame = 0; frame < 600; frame++) {
        double t = frame / 60.0;
        double sound = t + (frame >= 200 ? 2 : 0) - (frame >= 400 ? 3 : 0);
        double shown = follow_sound(g, t, sound, tolerance);
        EXPECT_GE(shown, last) << frame;
        if (frame == 200) {
            EXPECT_NEAR(shown, sound, tolerance);
        }
        if (frame >= 400 && sound + tolerance < last) {
            EXPECT_EQ(shown, last) << frame;
        }
        last = shown;
    }
    EXPECT_NEAR(last, 599 / 60.0 - 1, tolerance);  // caught up with the sound again
}

TEST(clock_follows_sound, holds_the_start_until_the_sound_is_known) {
    sound_follower f;
    f.shown = 100;  // a show started part-way
    EXPECT_EQ(follow_sound(f, 0.01, -1, tolerance), 100);
    EXPECT_EQ(follow_sound(f, 0.02, 99.9, tolerance), 100);  // sound a little before the start
    EXPECT_NEAR(follow_sound(f, 0.03, 100.2, tolerance), 100.2, tolerance);
}

TEST(clock_lead, the_median_of_the_last_frames) {
    const struct { const char *what; std::vector<double> frames; double lead; } cases[] = {
        {"no frame yet", {}, 0},
        {"steady", std::vector<double>(20, 0.020), 0.020},
        {"one long frame among them", {0.02, 0.02, 0.02, 0.02, 0.02, 0.30, 0.02, 0.02, 0.02}, 0.020},
        {"slower frames, once they are most of the last", [] {
             std::vector<double> v(15, 0.010);
             v.insert(v.end(), 8, 0.040);
             return v;
         }(), 0.040},
        {"capped", std::vector<double>(15, 2.0), lead_limit},
        {"a clock read after the swap counts as none", std::vector<double>(15, -0.5), 0},
    };
    for (const auto &c : cases) {
        swap_leads l;
        for (double f : c.frames) note_swap_lead(l, f, lead_limit);
        EXPECT_DOUBLE_EQ(median_swap_lead(l), c.lead) << c.what;
    }
}

// A sound heard exactly at the counter's pace: the frame time is the sound plus the lead the
// noted swaps give, and when the lead shrinks the time waits rather than going back.
static int64_t sound_zero;
static double exact_sound(int64_t now) { return (double)(now - sound_zero) * 1e-9; }

TEST(clock_lead, frames_are_drawn_for_when_they_are_swapped) {
    const clock_sound sound = {exact_sound, 2048.0 / 44100};
    start_clock(&sound);
    sound_zero = clock_start;
    const double pattern = 960.0 / 139;
    auto frame = [&](double draw_seconds) {
        float t = clock_demo_time();
        clock_frame_swapped(read_counter() + (int64_t)(draw_seconds * 1e9));
        return t * pattern;
    };
    for (int i = 0; i < lead_frames; i++) frame(0.030);
    EXPECT_NEAR(clock_frame_lead(), 0.030, 0.001);
    double led = clock_demo_time() * pattern, heard = exact_sound(read_counter());
    EXPECT_NEAR(led - heard, 0.030, 0.002);

    double last = led;
    for (int i = 0; i < 3 * lead_frames; i++) {
        double t = frame(0.001);
        EXPECT_GE(t, last) << "frame " << i;
        last = t;
    }
    EXPECT_NEAR(clock_frame_lead(), 0.001, 0.001);

    // Without sound the counter alone is the show's time: no lead.
    start_clock(nullptr);
    sound_zero = clock_start;
    EXPECT_NEAR(clock_demo_time() * pattern, exact_sound(read_counter()), 0.001);
}
