// Music playback: the soundtrack streamed from "tarsipel.mp3" in a loop.
#pragma once
#include <cstdint>

extern uint32_t music_stream;
extern const char *music_file_name;
// Set for a show without sound: no sound device is opened and the clock alone drives the show.
extern bool music_muted;

void init_music();
// Moves the music to the sample that plays at a demo time (patterns), before start_music or
// while it plays.
void seek_music(double time);
void start_music();
// Fades the music out and holds it where it stopped; resume_music fades it in from there.
void pause_music();
void resume_music();
// The demo time (patterns) of the sample the music hands to the sound device next.
double music_time();
// Whether the show's music goes on: always when muted, else while the stream plays.
bool music_playing();
[[noreturn]] void music_fail(const char *message);
