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

// What the device still holds when it asks for a buffer (sample frames), as a sound server
// reports it. PulseAudio tells how much of the stream it holds and has not yet played (up to
// the sound card); the device was handed its buffer just after its last request, and the server
// has played on since, so what it held at the request follows. A report of less than that
// buffer met the device mid-hand-over (the buffer not yet with the server) and is left out;
// of the others the median of the last few is taken. pipewire-pulse tells no latency but the
// buffer and graph it set up, from which what it holds at each request follows directly (the
// settled figure; below 0 while there is none).
struct queue_reports {
    static constexpr int kept = 9;
    double frames[kept];
    int count = 0, next = 0;
    double settled = -1;
};
// latency: seconds the server holds, asked at sent and answered at received (CLOCK_MONOTONIC,
// ns); asked: the device's last request (ns, 0 for none yet), for buffer sample frames at rate
// Hz. A report whose round trip met a request, came before any, or holds less than the buffer
// handed at the request tells nothing: false.
bool note_queue_report(queue_reports &r, double latency, int64_t sent, int64_t received, int64_t asked,
                       int buffer, int rate);
// The median of the reports kept, in sample frames; else the settled figure; fallback before
// either.
double reported_queue(const queue_reports &r, double fallback);

// The sound server behind SDL's pulseaudio or pipewire driver (PulseAudio, or PipeWire through
// pipewire-pulse), asked on a connection of the layer's own, a few times a second, how much of
// this process's playback stream it holds. A server that lists the stream's latency (PulseAudio)
// answers through report (on the asking thread), with the times the question was sent and
// answered. One that lists none but the stream's buffer target and the latencies the streams
// ask of its graph (pipewire-pulse) answers through report_settled: the seconds it holds each
// time SDL's pulseaudio driver asks for a buffer. No server, or no stream of this process in it:
// no report, and the caller keeps its own figure. Starting never waits on the server.
void ask_sound_server(void (*report)(double latency, int64_t sent, int64_t received),
                      void (*report_settled)(double held));
void stop_asking_sound_server();

// A PipeWire node's "node.latency" property ("FRAMES/RATE") in seconds; 0 for none or one
// that does not read so.
double node_latency_seconds(const char *text);
// The quantum (sample frames at graph_rate) a PipeWire graph runs at when the smallest latency
// its nodes ask for is smallest seconds: that many frames rounded down to a power of two, within
// PipeWire's default bounds (16 to 2048).
int graph_quantum(double smallest, int graph_rate);
