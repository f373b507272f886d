#include "shell/music.h"
#include "shell/audio.h"
#include <cmath>
#include <cstdio>
#include <unistd.h>

uint32_t music_stream;
const char *music_file_name = "tarsipel.mp3";
bool music_muted;

static const int music_rate = 44100;
static const double samples_per_pattern = 960.0 / 139.0 * music_rate;  // 960/139 s a pattern

void init_music() {
    static char version_message[192];
    if (!audio_check_version(version_message, sizeof version_message)) music_fail(version_message);
    if (!audio_init(-1, music_rate, 0)) music_fail("Can't initialize sound device");
    // A missing or undecodable file leaves handle 0: the first frame then ends the demo.
    music_stream = audio_stream_create_file(music_file_name, 0x20000);
}

void seek_music(double time) {
    // The track's sample 0 is demo time 0. A failed seek (no stream) changes nothing: the
    // first frame ends the demo as it would anyway.
    audio_channel_set_position(music_stream, std::llround(time * samples_per_pattern));
}

void pause_music() { audio_channel_pause(music_stream); }
void resume_music() { audio_channel_resume(music_stream); }

double music_time() { return audio_channel_get_position(music_stream) / samples_per_pattern; }

void start_music() {
    audio_start();
    audio_stream_play(music_stream, 0, audio_loop);
}

bool music_playing() { return music_muted || audio_channel_is_active(music_stream); }

void music_fail(const char *message) {
    printf("Error(%d): %s\n", audio_error_code(), message);
    fflush(stdout);
    audio_free();
    _exit(0);
}
