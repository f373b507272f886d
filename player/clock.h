// The demo clock: pattern time (16 beats at 139 BPM). Without sound it is a monotonic counter
// started with the show; with sound it follows the music the device is playing, so picture and
// sound stay together when the device runs slow or the process stalls.
#pragma once
#include "platform/counter.h"
#include <cstdint>

extern int64_t clock_start;  // read_counter() at demo time 0

// A sound for the clock to follow, handed to it when it starts: heard gives the seconds of the
// show being heard at now (CLOCK_MONOTONIC, ns), or below 0 while there is no telling yet;
// tolerance is how far the picture may be from it, in seconds.
struct clock_sound {
    double (*heard)(int64_t now);
    double tolerance;
};

// A frame is seen when it is swapped, not when the clock is read for it: with sound, each
// frame's time is the time read plus its lead, the median of what the last frames took from
// the clock read to the swap, so the picture seen is the sound heard (scenes that draw slowly
// would otherwise show each frame a frame time late). Without sound the clock is the show's
// only time and is not led. Note each swap of a frame whose time was read from the clock;
// frames drawn for a time given otherwise (the held frame while paused) are not noted. With
// swaps paced to the screen's refresh, the swap is done once the wait for the refresh is over
// (player/frame.cpp waits for it), and that wait is part of the lead.
void clock_frame_swapped(int64_t swapped);
// The lead added now, seconds (0 before any frame was noted since the clock was last started,
// and capped at lead_limit; always 0 with DEMO_CLOCK_NO_LEAD=1 in the environment, for
// measuring the picture without it).
double clock_frame_lead();
constexpr double lead_limit = 0.25;

// The smoothing of the lead: the median of the last lead_frames clock-read-to-swap times, so a
// lone long frame (a jump's warm-up, a stall) moves it by nothing.
constexpr int lead_frames = 15;
struct swap_leads {
    double seconds[lead_frames];
    int count = 0, next = 0;
};
// Notes one frame's clock-read-to-swap time, capped at limit (lead_limit for the demo's swaps).
void note_swap_lead(swap_leads &l, double seconds, double limit);
double median_swap_lead(const swap_leads &l);

// Starts the clock at demo time 0, following sound, or the counter alone when it is null.
void start_clock(const clock_sound *sound);
// start_clock for a show that starts part-way (or goes on after a jump or a pause): the clock
// reads time (patterns) at once.
void start_clock_at(double time, const clock_sound *sound);
// Patterns since start_clock: from the counter, or the sound followed as below.
float clock_demo_time();

// Following a sound position that moves in steps (the device reports at each buffer, late
// when it is busy) with an even picture: a position that runs at the sound's own pace against
// the counter, both eased toward the sound every frame, so jitter is smoothed over
// `sound_smoothing` seconds. The result is never more than the tolerance from the sound and
// never goes back: after a stall or a jump it is at the sound at the next frame, and when the
// sound goes back (it never does within a show) the picture waits for it. The picture moves to
// the sound; the sound is never touched.
struct sound_follower {
    bool started = false;
    double position = 0; // seconds of sound the picture is at
    double rate = 1;     // seconds of sound per second of the counter
    double counter = 0;  // the counter's time at the last frame
    double shown = 0;    // the last time handed out: nothing earlier is handed out again
};
constexpr double sound_smoothing = 0.25;
// counter: seconds on the counter; sound: seconds of sound heard (below 0: none yet, the last
// time is held). Returns the seconds to show.
double follow_sound(sound_follower &f, double counter, double sound, double tolerance);
