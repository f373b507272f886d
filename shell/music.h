// Music playback: the soundtrack streamed from "tarsipel.mp3" in a loop.
#pragma once
#include <cstdint>

extern uint32_t music_stream;
extern const char *music_file_name;

void init_music();
void start_music();
[[noreturn]] void music_fail(const char *message);
