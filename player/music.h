// Music playback: the soundtrack streamed from "tarsipel.mp3" (found as platform/run_files.h
// says). While it plays, the demo clock follows it (player/clock.h).
#pragma once
#include "player/clock.h"
#include <cstdint>

extern uint32_t music_stream;
// Empty, or what the window says in the show's first seconds when there is no sound device.
extern char no_sound_notice[96];

// Opens and checks the soundtrack (a regular file of MPEG audio, at least as long as the show),
// then the sound device at the soundtrack's rate, which is closed when the process exits. A
// soundtrack's failure ends the process (music_fail). A device that cannot be opened is one
// line on stderr naming the SDL driver tried and why it failed, no_sound_notice, and a show
// muted (running_show).
void init_music();
// Moves the music to the sample that plays at a demo time (patterns), before start_music or
// while it plays (the clock is then started again at that time, following music_sound()).
void seek_music(double time);
// Starts the music playing.
void start_music();
// The music as the clock follows it (player/clock.h): the show's time heard from the device,
// within one device buffer; null before start_music or without sound.
const clock_sound *music_sound();
// Fades the music out and holds it where it stopped; resume_music fades it in from there.
void pause_music();
void resume_music();
// Fades the music out (true) or back in while it plays on, as a pause fades it.
void silence_music(bool silent);
// Whether the show's music goes on: always when muted (running_show), else while the stream
// plays.
bool music_playing();
// One line on stderr, "Error(%d): %s" with the audio layer's error code and the message, then
// the audio closed and the process ended with status 1.
[[noreturn]] void music_fail(const char *message);
