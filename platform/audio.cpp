#include "platform/audio.h"
#include "platform/audio_layer.h"
#include "platform/counter.h"
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <mpg123.h>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

enum {
    max_streams = 4,
    device_samples = audio_buffer_samples,
    // Each stream is decoded this far ahead of the device (0.74 s at 44100 Hz), by a thread of
    // its own: the device's thread only copies, and a busy machine has to give the decoder a
    // turn only every half second or so, not at every buffer.
    ring_frames = 1 << 15,
    // A seek or a start decodes this much at once, so the device finds the new place ready.
    ready_frames = 2 * audio_buffer_samples,
    piece_frames = 4096,  // decoded per turn of the lock, so a seek never waits long for it
};

struct stream {
    mpg123_handle *decoder;   // null: a free slot
    std::atomic<bool> playing;
    std::atomic<bool> held;   // left out of the mix while the main thread moves the decoder
    std::atomic<bool> paused;
    std::atomic<bool> silent;  // mixed at level 0 but decoded on
    std::atomic<bool> loop;
    int level;  // loudness in steps of 1 / audio_fade_samples; touched only by the mixer
    long rate;
    int64_t length;           // sample frames, the encoder's delay and padding trimmed
    memory_file *file;
    std::atomic<int64_t> next;  // the sample frame handed to the device next
    // Where the device was in the stream when it last asked for a buffer: the first sample
    // frame of that buffer and the CLOCK_MONOTONIC time (ns) of the request; under heard_lock.
    int64_t asked_sample, asked_time;
    int64_t floor;            // where the stream was started or moved to: nothing before it is heard

    // The decoded sound waiting for the device: a ring of 16-bit stereo frames and the stream's
    // sample frame of each (a looping stream starts again at 0 within it). The decoder writes
    // and counts `written`; the mixer reads and counts `taken`; both only ever grow.
    std::mutex decoding;      // held while the decoder reads or moves, and to free it
    std::atomic<int64_t> written, taken;
    std::atomic<bool> ended;  // a stream that does not loop was decoded to its end
    Sint16 ring[ring_frames * 2];
    int64_t ring_sample[ring_frames];
};

// The layer's state, shared by its calls, SDL's audio thread (fill_device) and the decoding
// thread (decode_ahead).
struct layer_state {
    stream streams[max_streams];
    std::mutex heard_lock;          // the streams' asked_sample, asked_time and floor; queue
    SDL_AudioDeviceID device;
    int output_rate;
    int device_buffer;              // the device's buffer, in sample frames, as SDL opened it
    // What the device still holds when it asks for the next buffer, sample frames: assumed from
    // the driver (device_queue), or as the sound server reports it (queue).
    int device_queue;
    queue_reports queue;
    int64_t last_request;           // when the device last asked for a buffer (ns), for the reports
    int last_error;
    char last_reason[256];
    char tried_driver[64] = "none";  // the SDL driver asked for or started, kept for messages
    // The decoding thread: it keeps every playing stream's ring full, waking every few
    // milliseconds (a start or a seek decodes the first buffers itself). Made with new and never
    // destroyed by the runtime: a process that exits without audio_free (a death test, an exit
    // on a failure) must not meet the destructor of a thread still running.
    std::thread *decoder_thread;
    std::atomic<bool> decoder_running;
};
static layer_state layer;
static const auto decoder_nap = std::chrono::milliseconds(5);

int audio_fail(int code, const char *reason) {
    layer.last_error = code;
    snprintf(layer.last_reason, sizeof layer.last_reason, "%s", reason ? reason : "");
    return 0;
}

int audio_succeed() {
    layer.last_error = audio_ok;
    layer.last_reason[0] = 0;
    return 1;
}

static stream *find(uint32_t handle) {
    if (handle < 1 || handle > max_streams || !layer.streams[handle - 1].decoder) return nullptr;
    return &layer.streams[handle - 1];
}

static void lock_device() {
    if (layer.device) SDL_LockAudioDevice(layer.device);
}
static void unlock_device() {
    if (layer.device) SDL_UnlockAudioDevice(layer.device);
}

// Decodes into the ring, with s.decoding held, until it is full or `wanted` frames more are
// in it. At the end a looping stream starts over from its first sample (the decoder trims the
// encoder's padding, so the seam is clean); any other stream is marked ended.
static void fill_ring(stream &s, int64_t wanted) {
    int64_t written = s.written.load(std::memory_order_relaxed);
    int64_t goal = written + wanted;
    for (int idle = 0; !s.ended && written < goal;) {
        int64_t room = ring_frames - (written - s.taken.load(std::memory_order_acquire));
        int64_t at = written % ring_frames;
        int64_t n = std::min({room, goal - written, (int64_t)ring_frames - at});
        if (n <= 0) break;  // the ring is full
        int64_t sample = mpg123_tell(s.decoder);
        size_t done = 0;
        int result = mpg123_read(s.decoder, (unsigned char *)&s.ring[at * 2], (size_t)n * 4, &done);
        int64_t frames = (int64_t)(done / 4);
        for (int64_t i = 0; i < frames; i++) s.ring_sample[at + i] = sample + i;
        written += frames;
        s.written.store(written, std::memory_order_release);
        idle = frames ? 0 : idle + 1;
        if (result == MPG123_DONE && s.loop && mpg123_seek(s.decoder, 0, SEEK_SET) >= 0) continue;
        // An error, the end of a stream that does not loop, or a decoder that gives nothing.
        if ((result != MPG123_OK && result != MPG123_NEW_FORMAT) || idle == 64) s.ended = true;
    }
}

static void decode_ahead() {
    while (layer.decoder_running) {
        for (stream &s : layer.streams) {
            // A piece at a time, the lock let go between pieces.
            for (bool more = true; more && layer.decoder_running;) {
                std::lock_guard<std::mutex> hold(s.decoding);
                if (!s.decoder || !s.playing || s.ended) break;  // whether it loops is known once it plays
                int64_t before = s.written;
                fill_ring(s, piece_frames);
                more = s.written - before == piece_frames;
            }
        }
        std::this_thread::sleep_for(decoder_nap);
    }
}

static Sint16 clamp_s16(int v) { return (Sint16)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Adds a stream's next frames (16-bit stereo) from its ring into mix. At full level they go in
// as decoded; across a pause the level steps down one per frame to silence, and back up after
// it, so the sound never breaks off mid-wave. A paused stream takes only its fade: its position
// stays at the first sample not yet heard, where it resumes. A silenced one goes on at level 0. The device's thread never decodes
// (may_decode false): what the ring lacks is silence and is played late, not skipped. A caller
// mixing by hand decodes what it lacks first.
static void mix_stream(stream &s, Sint16 *mix, int frames, bool may_decode) {
    int target = s.paused || s.silent ? 0 : (int)audio_fade_samples;
    if (s.paused && s.level < frames) frames = s.level;
    if (frames == 0) return;
    int64_t taken = s.taken.load(std::memory_order_relaxed);
    if (may_decode && s.written.load() - taken < frames) {
        std::lock_guard<std::mutex> hold(s.decoding);
        fill_ring(s, frames - (s.written.load() - taken));
    }
    int64_t ready = s.written.load(std::memory_order_acquire) - taken;
    int n = (int)std::min<int64_t>(frames, ready);
    for (int f = 0; f < n; f++) {
        const Sint16 *in = &s.ring[(taken + f) % ring_frames * 2];
        int level = s.level < target ? ++s.level : s.level > target ? s.level-- : s.level;
        for (int c = 0; c < 2; c++)
            mix[2 * f + c] = clamp_s16(mix[2 * f + c] + (level == audio_fade_samples ? in[c] : in[c] * level / audio_fade_samples));
    }
    if (n > 0) s.next = s.ring_sample[(taken + n - 1) % ring_frames] + 1;
    taken += n;
    s.taken.store(taken, std::memory_order_release);
    if (ready > n) s.next = s.ring_sample[taken % ring_frames];  // 0 after a loop's end
    else if (s.ended) s.playing = false;                          // played to its end
}

static void mix_all(unsigned char *out, int len, bool may_decode) {
    memset(out, 0, len);
    // A piece at a time: any length is served, however much the ring holds.
    for (int offset = 0; offset < len; offset += piece_frames * 4) {
        int part = std::min(len - offset, (int)piece_frames * 4);
        for (stream &s : layer.streams)
            if (s.decoder && s.playing && !s.held) mix_stream(s, (Sint16 *)(out + offset), part / 4, may_decode);
    }
}

void audio_mix(unsigned char *out, int len) { mix_all(out, len, true); }

// SDL's audio thread: the device buffer. The moment the device asks and the stream's position
// then are noted for audio_channel_heard_position.
static void fill_device(void *, Uint8 *out, int len) {
    int64_t now = read_counter();
    {
        std::lock_guard<std::mutex> hold(layer.heard_lock);
        for (stream &s : layer.streams) {
            if (!s.decoder || !s.playing || s.held) continue;
            s.asked_sample = s.next;
            s.asked_time = now;
        }
        layer.last_request = now;
    }
    mix_all(out, len, false);
}

// The sound libraries under SDL write their own complaints on stderr while a driver starts or
// a device fails to open (ALSA alone writes several lines for a machine without a sound card);
// the layer reports the failure itself, in one line. So stderr goes to /dev/null meanwhile.
struct quiet_stderr {
    int saved = -1;
    quiet_stderr() {
        fflush(stderr);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
        if (saved >= 0) dup2(null, 2);
        close(null);
    }
    ~quiet_stderr() {
        if (saved < 0) return;
        dup2(saved, 2);
        close(saved);
    }
};

bool note_queue_report(queue_reports &r, double latency, int64_t sent, int64_t received, int64_t asked,
                       int buffer, int rate) {
    if (!asked || asked >= sent) return false;
    // The server answered somewhere within the round trip: its middle is taken.
    double since = (double)(sent + received - 2 * asked) * 0.5e-9 * rate;
    double queue = latency * rate + since - buffer;
    // Less than the buffer just handed: that buffer had not reached the server yet (SDL's
    // write still on its way), and the report tells nothing of what the device held.
    if (queue < 0) return false;
    r.frames[r.next] = queue;
    r.next = (r.next + 1) % queue_reports::kept;
    r.count = std::min(r.count + 1, (int)queue_reports::kept);
    return true;
}

double reported_queue(const queue_reports &r, double fallback) {
    if (!r.count) return r.settled >= 0 ? r.settled : fallback;
    double sorted[queue_reports::kept];
    std::copy(r.frames, r.frames + r.count, sorted);
    std::nth_element(sorted, sorted + r.count / 2, sorted + r.count);
    return sorted[r.count / 2];
}

// The sound server's answers (on its asking thread).
static void server_report(double latency, int64_t sent, int64_t received) {
    std::lock_guard<std::mutex> hold(layer.heard_lock);
    note_queue_report(layer.queue, latency, sent, received, layer.last_request, layer.device_buffer,
                      layer.output_rate);
}

static void server_settled(double held) {
    std::lock_guard<std::mutex> hold(layer.heard_lock);
    layer.queue.settled = held * layer.output_rate;
}

int audio_init(int device_index, int freq) {
    if (layer.device) return audio_fail(audio_error_already);
    quiet_stderr quiet;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char *asked = getenv("SDL_AUDIODRIVER");
    snprintf(layer.tried_driver, sizeof layer.tried_driver, "%s", asked && *asked ? asked : "any");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return audio_fail(audio_error_driver, SDL_GetError());
    if (const char *started = SDL_GetCurrentAudioDriver())
        snprintf(layer.tried_driver, sizeof layer.tried_driver, "%s", started);
    const char *name = device_index < 0 ? nullptr : SDL_GetAudioDeviceName(device_index, 0);
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = freq;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = device_samples;
    want.callback = fill_device;
    if (freq <= 0 || (device_index >= 0 && !name)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return audio_fail(audio_error_device, freq <= 0 ? "no output rate" : "no such device");
    }
    // Opened with no changes allowed: SDL converts to whatever the hardware takes, so the
    // buffer and its rate are the ones asked for.
    layer.device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (!layer.device) {
        audio_fail(audio_error_device, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    layer.output_rate = freq;
    layer.device_buffer = have.samples;
    layer.queue = {};
    layer.last_request = 0;
    // SDL's disk and dummy drivers play a buffer (write it out, or drop it) as soon as they
    // are handed it, then wait its length before they ask again; the drivers of real devices
    // ask when there is room, while the buffer before is still to be played. How much is still
    // to be played then depends on the server and its settings: through a sound server
    // (PulseAudio, PipeWire) the server is asked, and until it answers, and for other real
    // devices, the whole buffer before is taken, which is never ahead of what is heard.
    const char *driver = SDL_GetCurrentAudioDriver();
    bool at_once = driver && (!strcmp(driver, "disk") || !strcmp(driver, "dummy"));
    layer.device_queue = at_once ? 0 : layer.device_buffer;
    mpg123_init();
    layer.decoder_running = true;
    layer.decoder_thread = new std::thread(decode_ahead);
    if (driver && (!strcmp(driver, "pulseaudio") || !strcmp(driver, "pipewire"))) ask_sound_server(server_report, server_settled);
    return audio_succeed();
}

const char *audio_driver_name() { return layer.tried_driver; }

double audio_device_buffer_seconds() {
    return layer.device ? (double)layer.device_buffer / layer.output_rate : 0;
}

uint32_t audio_stream_create_file(const char *path) {
    int slot = 0;
    while (slot < max_streams && layer.streams[slot].decoder) slot++;
    if (slot == max_streams) return audio_fail(audio_error_mem, "all streams in use");
    opened_mp3 mp3;
    if (!open_mp3_file(path, layer.device ? layer.output_rate : 0, &mp3)) return 0;
    stream &s = layer.streams[slot];
    std::lock_guard<std::mutex> hold(s.decoding);  // the decoding thread finds it whole
    lock_device();
    s.decoder = mp3.decoder;
    s.playing = false;
    s.held = false;
    s.paused = false;
    s.silent = false;
    s.loop = false;
    s.level = audio_fade_samples;
    s.rate = mp3.rate;
    s.length = mp3.length;
    s.file = mp3.file;
    s.next = 0;
    s.written = s.taken = 0;
    s.ended = false;
    unlock_device();
    audio_succeed();
    return slot + 1;
}

int audio_stream_info(uint32_t handle, long *rate, int64_t *length) {
    stream *s = find(handle);
    if (!s) return audio_fail(audio_error_handle);
    *rate = s->rate;
    *length = s->length;
    return audio_succeed();
}

int audio_start() {
    if (!layer.device) return audio_fail(audio_error_init);
    SDL_PauseAudioDevice(layer.device, 0);
    return audio_succeed();
}

// Moves the decoder outside the device lock: a seek may read much of the file (a long way into
// it, or through bytes that are no MP3), and the device must not wait for that. Meanwhile the
// stream is left out of the mix. What was decoded ahead is dropped, and the new place decoded
// far enough for the device's next buffers.
static bool move_stream(stream &s, int64_t sample) {
    lock_device();
    s.held = true;
    unlock_device();
    bool moved;
    {
        std::lock_guard<std::mutex> hold(s.decoding);
        moved = sample >= 0 && mpg123_seek(s.decoder, (off_t)sample, SEEK_SET) == (off_t)sample;
        s.taken.store(s.written.load());
        s.ended = false;
        s.next = mpg123_tell(s.decoder);
        fill_ring(s, ready_frames);
    }
    lock_device();
    s.held = false;
    unlock_device();
    return moved;
}

int audio_stream_play(uint32_t handle, int flush, uint32_t flags) {
    stream *s = find(handle);
    if (!s) return audio_fail(audio_error_handle);
    if (flush) move_stream(*s, 0);
    s->loop = (flags & audio_loop) != 0;
    {
        // The device's first buffers are ready before it plays.
        std::lock_guard<std::mutex> hold(s->decoding);
        fill_ring(*s, ready_frames - (s->written - s->taken));
    }
    {
        std::lock_guard<std::mutex> hold(layer.heard_lock);
        s->floor = s->next;
        s->asked_time = 0;
    }
    lock_device();
    s->playing = true;
    unlock_device();
    return audio_succeed();
}

int audio_channel_set_position(uint32_t handle, int64_t sample) {
    stream *s = find(handle);
    if (!s) return audio_fail(audio_error_handle);
    if (sample < 0 || sample >= s->length) return audio_fail(audio_error_position, "past the end");
    if (!move_stream(*s, sample)) {
        std::lock_guard<std::mutex> hold(s->decoding);
        return audio_fail(audio_error_position, mpg123_strerror(s->decoder));
    }
    // What the device still holds from before is not of the new place: it is heard from there.
    std::lock_guard<std::mutex> hold(layer.heard_lock);
    s->floor = s->next;
    s->asked_time = 0;
    return audio_succeed();
}

int audio_channel_pause(uint32_t handle) {
    stream *s = find(handle);
    if (!s) return audio_fail(audio_error_handle);
    s->paused = true;
    return audio_succeed();
}

int audio_channel_resume(uint32_t handle) {
    stream *s = find(handle);
    if (!s) return audio_fail(audio_error_handle);
    s->paused = false;
    return audio_succeed();
}

int audio_channel_silence(uint32_t handle, bool silent) {
    stream *s = find(handle);
    if (!s) return audio_fail(audio_error_handle);
    s->silent = silent;
    return audio_succeed();
}

int64_t audio_channel_get_position(uint32_t handle) {
    stream *s = find(handle);
    return s ? s->next.load() : -1;
}

double audio_channel_heard_position(uint32_t handle, int64_t now) {
    stream *s = find(handle);
    if (!s) return -1;
    std::lock_guard<std::mutex> hold(layer.heard_lock);
    if (!s->asked_time) return (double)s->floor;  // the device has not asked for it yet
    // Between requests the device plays at its rate; it never gets further than the buffer
    // it was last handed, however long the next request is late (a stall).
    double played = (double)(now - s->asked_time) * 1e-9 * layer.output_rate;
    played = std::clamp(played, 0.0, (double)layer.device_buffer);
    double queue = reported_queue(layer.queue, layer.device_queue);
    return std::max((double)s->floor, (double)s->asked_sample - queue + played);
}

int audio_stream_free(uint32_t handle) {
    stream *s = find(handle);
    if (!s) return audio_fail(audio_error_handle);
    {
        std::lock_guard<std::mutex> hold(s->decoding);
        lock_device();
        mpg123_delete(s->decoder);
        s->decoder = nullptr;
        s->playing = false;
        unlock_device();
    }
    delete s->file;
    s->file = nullptr;
    return audio_succeed();
}

int audio_channel_is_active(uint32_t handle) {
    stream *s = find(handle);
    return s && s->playing ? 1 : 0;
}

int audio_error_code() { return layer.last_error; }
const char *audio_error_text() { return layer.last_reason; }

int audio_free() {
    bool had_device = layer.device != 0;
    stop_asking_sound_server();  // before the device: its answers are about the device's stream
    if (layer.decoder_thread) {
        layer.decoder_running = false;
        layer.decoder_thread->join();
        delete layer.decoder_thread;
        layer.decoder_thread = nullptr;
    }
    if (layer.device) SDL_CloseAudioDevice(layer.device);  // waits for the audio thread to leave fill_device
    layer.device = 0;
    for (stream &s : layer.streams) {
        if (s.decoder) mpg123_delete(s.decoder);
        s.decoder = nullptr;
        s.playing = false;
        delete s.file;
        s.file = nullptr;
    }
    if (!had_device) return audio_fail(audio_error_init);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return audio_succeed();
}
