#include "player/music.h"
#include "platform/audio.h"
#include "platform/failure_window.h"
#include "platform/measures.h"
#include "platform/run_files.h"
#include "player/clock.h"
#include "player/running_show.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

uint32_t music_stream;
char no_sound_notice[96];

static long music_rate = 44100;
static int64_t music_length;
static clock_sound heard_music;  // heard null until the music plays

static const double show_seconds = show_end * pattern_seconds;
static std::string music_path;  // the soundtrack as found (platform/run_files.h)
static const char *mute_hint = "; --mute plays the show without sound";

static void close_audio() { audio_free(); }

[[noreturn]] static void print_error(int code, const char *message) {
    char line[512];
    snprintf(line, sizeof line, "Error(%d): %s", code, message);
    fprintf(stderr, "%s\n", line);
    fflush(stderr);
    audio_free();
    show_failure(line, 1);
    exit(1);
}

// A soundtrack that is too short, or a start past its end, is no failure of the audio layer:
// its code is the layer's for a position that cannot be reached.
[[noreturn]] static void soundtrack_fail(const std::string &what, bool of_layer = true) {
    std::string message = "soundtrack " + music_path + ": " + what + mute_hint;
    print_error(of_layer ? audio_error_code() : (int)audio_error_position, message.c_str());
}

static std::string seconds_text(double seconds) {
    char text[32];
    snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

void init_music() {
    static char version_message[192];
    if (!audio_check_version(version_message, sizeof version_message)) music_fail(version_message);
    // The end of the show, Escape or a failure later on close the device before the process
    // ends, so SDL's audio thread is not mixing while the process comes down.
    static bool close_at_exit = atexit(close_audio) == 0;
    (void)close_at_exit;
    // The file first: the device is opened at its rate, so positions and the seek are in the
    // file's own samples.
    music_path = run_file(soundtrack_file);
    music_stream = audio_stream_create_file(music_path.c_str());
    if (!music_stream)
        soundtrack_fail(std::string(audio_error_code() == audio_error_fileopen ? "can't open it: " : "can't decode it: ") +
                        audio_error_text());
    audio_stream_info(music_stream, &music_rate, &music_length);
    if (music_length < std::llround(show_seconds * music_rate))
        soundtrack_fail("it lasts " + seconds_text((double)music_length / music_rate) +
                            ", shorter than the show's " + seconds_text(show_seconds),
                        false);
    if (!audio_init(-1, (int)music_rate)) {
        // No sound device is no reason to miss the show: it plays on its own clock.
        fprintf(stderr, "no sound: the sound device can't be opened (SDL audio driver %s): %s; the show plays without it\n",
                audio_driver_name(), audio_error_text());
        snprintf(no_sound_notice, sizeof no_sound_notice, "No sound: SDL audio driver %s failed", audio_driver_name());
        audio_free();
        music_stream = 0;
        player_state.muted = true;
    }
}

void seek_music(double time) {
    // The track's sample 0 is demo time 0; a pattern is 960/139 s.
    int64_t sample = std::llround(time * pattern_seconds * (double)music_rate);
    if (sample >= music_length)
        soundtrack_fail("--start " + seconds_text(time * pattern_seconds) + " is past its end at " +
                            seconds_text((double)music_length / music_rate),
                        false);
    if (!audio_channel_set_position(music_stream, sample))
        soundtrack_fail(std::string("can't move to ") + seconds_text(time * pattern_seconds) + ": " +
                        audio_error_text());
}

// The show's time being heard now, less the offset; the device's position is in the file's
// samples.
static double heard_seconds(int64_t now) {
    double sample = audio_channel_heard_position(music_stream, now);
    return sample < 0 ? -1 : sample / (double)music_rate - player_state.audio_offset;
}

void pause_music() { audio_channel_pause(music_stream); }
void resume_music() { audio_channel_resume(music_stream); }
void silence_music(bool silent) { audio_channel_silence(music_stream, silent); }

void start_music() {
    audio_stream_play(music_stream, 0, audio_loop);
    audio_start();
    heard_music = {heard_seconds, audio_device_buffer_seconds()};
}

const clock_sound *music_sound() { return heard_music.heard && !player_state.muted ? &heard_music : nullptr; }

bool music_playing() { return player_state.muted || audio_channel_is_active(music_stream); }

void music_fail(const char *message) { print_error(audio_error_code(), message); }
