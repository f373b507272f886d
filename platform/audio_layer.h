// What the audio layer's own files share (not for its callers, who include platform/audio.h):
// the error state every call leaves, and a soundtrack file opened for decoding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mpg123.h>
#include <vector>

// Leave the error code and reason for audio_error_code() and audio_error_text(); audio_fail
// returns 0, audio_succeed 1, as the layer's calls return them.
int audio_fail(int code, const char *reason = "");
int audio_succeed();

// A stream's file lives in memory: opening reads it whole, so decoding (on the audio thread)
// and seeking never wait on the disk, and a file that is no MP3 costs memory copies, not a
// system call per byte, while libmpg123 searches it for frames.
struct memory_file {
    std::vector<unsigned char> bytes;
    size_t at = 0;
};

// A soundtrack ready to decode: its decoder reads from its file, 16-bit stereo at rate, and
// length is its exact length in sample frames (the encoder's delay and padding trimmed).
struct opened_mp3 {
    mpg123_handle *decoder;
    memory_file *file;
    long rate;
    int64_t length;
};

// Reads path whole (a regular file only: platform/regular_file.h) and opens it as MPEG audio,
// decoded at output_rate (resampled if need be), or at the file's own rate for 0. False with
// the error left (audio_error_fileopen, audio_error_format or audio_error_mem) when it cannot.
bool open_mp3_file(const char *path, long output_rate, opened_mp3 *out);
