// The audio layer: MP3 streams decoded by libmpg123 and played through SDL2's audio
// subsystem (only SDL_INIT_AUDIO: no SDL window or events). Calls return 0 on failure and
// leave an error code for audio_error_code() and the reason, as the system, SDL or libmpg123
// gave it, for audio_error_text(). Each stream is decoded ahead of the device, about 0.74 s,
// by a thread of the layer's own (started by audio_init); SDL's audio thread only copies and
// fades, so neither a busy machine nor the caller's frame loop makes the sound wait on the
// decoder.
#pragma once
#include <cstddef>
#include <cstdint>

enum {
    audio_loop = 4,  // audio_stream_play's flag: restart at the beginning when the end is reached
    // The device's buffer, in sample frames (46 ms at 44100 Hz): long enough that a device
    // thread kept waiting by a busy machine still finds sound queued, short enough that a pause
    // or a jump is heard within a tenth of a second.
    audio_buffer_samples = 2048,
    audio_fade_samples = 441,     // a pause fades out, and the resumption in, over 10 ms
};

// The codes are those the show's first audio library gave for the same failures, so an
// "Error(N)" line names the failure by the number it always had; the numbers between them stand
// for failures this layer cannot meet (they belonged to features it does not have), and are
// not reused for new ones.
enum audio_error {
    audio_ok = 0,
    audio_error_mem = 1,       // out of memory or stream slots
    audio_error_fileopen = 2,  // the file cannot be opened
    audio_error_driver = 3,    // no audio driver could be started
    audio_error_handle = 5,    // not a valid stream handle
    audio_error_format = 6,    // the file is not a decodable MP3 stream
    audio_error_position = 7,  // the stream cannot be moved to that position
    audio_error_init = 8,      // audio_init has not succeeded
    audio_error_already = 14,  // audio_init was already called
    audio_error_device = 23,   // the output device cannot be opened
    audio_error_version = 43,  // the libraries that run do not serve the layer as built
};

// The two libraries under the layer: SDL's major.minor.patch and libmpg123's API number (0 when
// it cannot be told).
struct audio_library_versions { int sdl_major, sdl_minor, sdl_patch, mpg123_api; };
audio_library_versions audio_built_versions();    // the headers the layer was compiled with
audio_library_versions audio_running_versions();  // the libraries loaded in this process
// The running libraries serve the layer when SDL has the same major version and is no older,
// and libmpg123's API is no older (an API number that cannot be told is not held against it).
bool audio_versions_compatible(const audio_library_versions &built,
                               const audio_library_versions &running);
// The line naming both libraries with the versions built for and found, into text (size bytes).
void audio_describe_versions(const audio_library_versions &built,
                             const audio_library_versions &running, char *text, size_t size);
// 1 when the running libraries serve the layer; otherwise 0 with error audio_error_version and
// the description in message.
int audio_check_version(char *message, size_t size);

// device -1 is the default output; freq is the output rate in Hz. What the sound libraries
// write on stderr meanwhile is dropped: a failure is the caller's to report.
int audio_init(int device, int freq);
// The device's buffer as it was opened, in seconds (audio_buffer_samples at the output rate);
// 0 without a device.
double audio_device_buffer_seconds();
// The SDL audio driver that audio_init started, or was asked for ($SDL_AUDIODRIVER) when none
// started ("pulseaudio", "alsa", "disk", ...; "any" when SDL tried each it has), also after a
// failure; "none" before audio_init.
const char *audio_driver_name();
// A stream of the file, or 0. The file must be a regular file (a FIFO, a device or a folder is
// refused without waiting on it); it is read whole and checked now: MPEG audio, its rate and
// exact length and seek points read. It is decoded as it plays, ahead of the device. Before
// audio_init the stream keeps the file's own rate, which the device can then be opened at;
// after it, the device's rate.
uint32_t audio_stream_create_file(const char *path);
// The stream's rate in Hz and its length in sample frames (the encoder's delay and padding
// trimmed).
int audio_stream_info(uint32_t handle, long *rate, int64_t *length);
int audio_start();
// Plays a stream from where it is (from its start with flush); flags audio_loop or 0.
int audio_stream_play(uint32_t handle, int flush, uint32_t flags);
// Moves a stream to a sample frame counted from the start of the file (the encoder's delay and
// padding trimmed), so what plays next is that sample. A sample at or past the end fails. The
// device is not held while the decoder seeks; the stream is silent meanwhile. The position
// heard starts again from that sample.
int audio_channel_set_position(uint32_t handle, int64_t sample);
// The sample frame the stream hands to the device next; -1 for an unknown handle. What is heard
// lags it by what the device still holds, about one buffer (audio_buffer_samples).
int64_t audio_channel_get_position(uint32_t handle);
// Pausing fades a stream out within the next buffer the device takes and then holds it: it
// decodes nothing, its position stays at the sample after the fade, and it stays active.
// Resuming fades it back in from that sample. A seek while paused moves where it resumes.
int audio_channel_pause(uint32_t handle);
int audio_channel_resume(uint32_t handle);
// Silencing fades a stream out as a pause does, but it plays on unheard: it decodes and its
// position moves on. Unsilencing fades it back in where it has got to.
int audio_channel_silence(uint32_t handle, bool silent);
// The sample frame of the stream the device plays at now (CLOCK_MONOTONIC, ns), in fractions:
// what the stream had handed to the device when it last asked for a buffer, less what the
// device still held then, moving on at the device's rate but never more than a buffer past
// that request (a device that stalls holds the position). What the device held is the sound
// server's own figure where it gives one (PulseAudio: platform/audio_layer.h), else the buffer
// before for real devices, and nothing for SDL's disk and dummy drivers, which play a buffer as
// they are handed it. Before the device has asked for any of it, where the stream was started
// or last moved to; -1 for an unknown handle.
double audio_channel_heard_position(uint32_t handle, int64_t now);
// Stops a stream and frees it; its handle is then unknown and its slot free again.
int audio_stream_free(uint32_t handle);
// Non-zero while the stream plays; 0 for handle 0, an unknown handle, or a stopped stream.
int audio_channel_is_active(uint32_t handle);
int audio_error_code();
// Why the last call failed, in words ("" when it did not or gave no reason).
const char *audio_error_text();
// Closes the device (waiting for its thread to leave the mix) and frees every stream.
int audio_free();
// Mixes the playing streams into out (len bytes of 16-bit stereo, any length): what the
// device's thread does for each buffer, but decoding what is not decoded ahead yet, so nothing
// is left out. Called directly only while the device is paused (before audio_start), by tools
// that decode without playing.
void audio_mix(unsigned char *out, int len);
