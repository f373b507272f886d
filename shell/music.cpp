#include "shell/music.h"
#include "shell/audio.h"
#include <cstdio>
#include <unistd.h>

uint32_t music_stream;
const char *music_file_name = "tarsipel.mp3";

void init_music() {
    if (audio_version() != 0x80000) music_fail("BASS version 0.8 was not loaded\n");
    if (!audio_init(-1, 44100, 0)) music_fail("Can't initialize sound device");
    // A missing or undecodable file leaves handle 0: the first frame then ends the demo.
    music_stream = audio_stream_create_file(music_file_name, 0x20000);
}

void start_music() {
    audio_start();
    audio_stream_play(music_stream, 0, audio_loop);
}

void music_fail(const char *message) {
    printf("Error(%d): %s\n", audio_error_code(), message);
    fflush(stdout);
    audio_free();
    _exit(0);
}
