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
#include <mutex>
#include <vector>

enum { max_streams = 4, device_samples = audio_buffer_samples, chunk_samples = 4096 };

struct stream {
    mpg123_handle *decoder;   // null: a free slot
    std::atomic<bool> playing;
    std::atomic<bool> held;   // left out of the mix while the main thread moves the decoder
    std::atomic<bool> paused;
    std::atomic<bool> silent;  // mixed at level 0 but decoded on
    bool loop;
    int level;  // loudness in steps of 1 / audio_fade_samples; touched only by the mixer
    long rate;
    int64_t length;           // sample frames, the encoder's delay and padding trimmed
    memory_file *file;
    std::atomic<int64_t> next;  // the sample frame handed to the device next
    // Where the device was in the stream when it last asked for a buffer: the first sample
    // frame of that buffer and the CLOCK_MONOTONIC time (ns) of the request; under heard_lock.
    int64_t asked_sample, asked_time;
    int64_t floor;            // where the stream was started or moved to: nothing before it is heard
};

static stream streams[max_streams];
static std::mutex heard_lock;
static SDL_AudioDeviceID device;
static int output_rate;
static int device_buffer;     // the device's buffer, in sample frames, as SDL opened it
static int device_queue;      // what it still holds when it asks for the next, sample frames
static int last_error;
static char last_reason[256];
static unsigned char decode_buffer[chunk_samples * 4];


int audio_fail(int code, const char *reason) {
    last_error = code;
    snprintf(last_reason, sizeof last_reason, "%s", reason ? reason : "");
    return 0;
}

int audio_succeed() {
    last_error = audio_ok;
    last_reason[0] = 0;
    return 1;
}

static stream *find(uint32_t handle) {
    if (handle < 1 || handle > max_streams || !streams[handle - 1].decoder) return nullptr;
    return &streams[handle - 1];
}

static void lock_device() {
    if (device) SDL_LockAudioDevice(device);
}
static void unlock_device() {
    if (device) SDL_UnlockAudioDevice(device);
}

// Decodes len bytes of 16-bit stereo into buf. At the end a looping stream starts over from
// its first sample (the decoder trims the encoder's padding, so the seam is clean); any other
// stream stops and the rest of buf is silence.
static void decode(stream &s, unsigned char *buf, size_t len) {
    size_t filled = 0;
    for (int tries = 0; filled < len && tries < 64; tries++) {
        size_t done = 0;
        int result = mpg123_read(s.decoder, buf + filled, len - filled, &done);
        filled += done;
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT) continue;
        if (result == MPG123_DONE && s.loop && mpg123_seek(s.decoder, 0, SEEK_SET) >= 0) continue;
        break;
    }
    if (filled < len) {
        s.playing = false;
        memset(buf + filled, 0, len - filled);
    }
    s.next = mpg123_tell(s.decoder);
}

static Sint16 clamp_s16(int v) { return (Sint16)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Adds a stream's next frames (16-bit stereo) into mix. At full level they go in as decoded;
// across a pause the level steps down one per frame to silence, and back up after it, so the
// sound never breaks off mid-wave. A paused stream decodes only its fade: its position stays
// at the first sample not yet heard, where it resumes.
static void mix_stream(stream &s, Sint16 *mix, int frames) {
    int target = s.paused || s.silent ? 0 : (int)audio_fade_samples;
    if (s.paused && s.level < frames) frames = s.level;
    if (frames == 0) return;
    decode(s, decode_buffer, (size_t)frames * 4);
    const Sint16 *in = (const Sint16 *)decode_buffer;
    for (int f = 0; f < frames; f++) {
        int level = s.level < target ? ++s.level : s.level > target ? s.level-- : s.level;
        for (int i = 2 * f; i < 2 * f + 2; i++)
            mix[i] = clamp_s16(mix[i] + (level == audio_fade_samples ? in[i] : in[i] * level / audio_fade_samples));
    }
}

void audio_mix(unsigned char *out, int len) {
    memset(out, 0, len);
    // Whatever the device asks for is served, a chunk of decode_buffer at a time.
    for (int offset = 0; offset < len; offset += (int)sizeof decode_buffer) {
        int part = std::min(len - offset, (int)sizeof decode_buffer);
        for (stream &s : streams)
            if (s.decoder && s.playing && !s.held) mix_stream(s, (Sint16 *)(out + offset), part / 4);
    }
}
// SDL's audio thread: the device buffer. The moment the device asks and the stream's position
// then are noted for audio_channel_heard_position.
static void fill_device(void *, Uint8 *out, int len) {
    int64_t now = read_counter();
    {
        std::lock_guard<std::mutex> hold(heard_lock);
        for (stream &s : streams) {
            if (!s.decoder || !s.playing || s.held) continue;
            s.asked_sample = s.next;
            s.asked_time = now;
        }
    }
    audio_mix(out, len);
}

// The driver SDL was asked for or started, kept for messages after SDL's audio is closed.
static char tried_driver[64] = "none";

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

int audio_init(int device_index, int freq, uint32_t) {
    if (device) return audio_fail(audio_error_already);
    quiet_stderr quiet;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char *asked = getenv("SDL_AUDIODRIVER");
    snprintf(tried_driver, sizeof tried_driver, "%s", asked && *asked ? asked : "any");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return audio_fail(audio_error_driver, SDL_GetError());
    if (const char *started = SDL_GetCurrentAudioDriver())
        snprintf(tried_driver, sizeof tried_driver, "%s", started);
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
    device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (!device) {
        audio_fail(audio_error_device, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    output_rate = freq;
    device_buffer = have.samples;
    // SDL's disk and dummy drivers play a buffer (write it out, or drop it) as soon as they
    // are handed it, then wait its length before they ask again; the drivers of real devices
    // ask when there is room, while the buffer before is still to be played.
    const char *driver = SDL_GetCurrentAudioDriver();
    bool at_once = driver && (!strcmp(driver, "disk") || !strcmp(driver, "dummy"));
    device_queue = at_once ? 0 : device_buffer;
    mpg123_init();
    return audio_succeed();
}

const char *audio_driver_name() { return tried_driver; }

uint32_t audio_stream_create_file(const char *path, uint32_t) {
    int slot = 0;
    while (slot < max_streams && streams[slot].decoder) slot++;
    if (slot == max_streams) return audio_fail(audio_error_mem, "all streams in use");
    opened_mp3 mp3;
    if (!open_mp3_file(path, device ? output_rate : 0, &mp3)) return 0;
    lock_device();
    stream &s = streams[slot];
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
    if (!device) return audio_fail(audio_error_init);
    SDL_PauseAudioDevice(device, 0);
    return audio_succeed();
}

// Moves the decoder outside the device lock: a seek may read much of the file (a long way into
// it, or through bytes that are no MP3), and the device must not wait for that. Meanwhile the
// stream is left out of the mix.
static bool move_stream(stream &s, int64_t sample) {
    lock_device();
    s.held = true;
    unlock_device();
    bool moved = sample >= 0 && mpg123_seek(s.decoder, (off_t)sample, SEEK_SET) == (off_t)sample;
    s.next = mpg123_tell(s.decoder);
    lock_device();
    s.held = false;
    unlock_device();
    return moved;
}

int audio_stream_play(uint32_t handle, int flush, uint32_t flags) {
    stream *s = find(handle);
    if (!s) return audio_fail(audio_error_handle);
    if (flush) move_stream(*s, 0);
    {
        std::lock_guard<std::mutex> hold(heard_lock);
        s->floor = s->next;
        s->asked_time = 0;
    }
    lock_device();
    s->loop = (flags & audio_loop) != 0;
    s->playing = true;
    unlock_device();
    return audio_succeed();
}

int audio_channel_set_position(uint32_t handle, int64_t sample) {
    stream *s = find(handle);
    if (!s) return audio_fail(audio_error_handle);
    if (sample < 0 || sample >= s->length) return audio_fail(audio_error_position, "past the end");
    if (!move_stream(*s, sample)) return audio_fail(audio_error_position, mpg123_strerror(s->decoder));
    // What the device still holds from before is not of the new place: it is heard from there.
    std::lock_guard<std::mutex> hold(heard_lock);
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
    std::lock_guard<std::mutex> hold(heard_lock);
    if (!s->asked_time) return (double)s->floor;  // the device has not asked for it yet
    // Between requests the device plays at its rate; it never gets further than the buffer
    // it was last handed, however long the next request is late (a stall).
    double played = (double)(now - s->asked_time) * 1e-9 * output_rate;
    played = std::clamp(played, 0.0, (double)device_buffer);
    return std::max((double)s->floor, (double)(s->asked_sample - device_queue) + played);
}

int audio_stream_free(uint32_t handle) {
    stream *s = find(handle);
    if (!s) return audio_fail(audio_error_handle);
    lock_device();
    mpg123_delete(s->decoder);
    s->decoder = nullptr;
    s->playing = false;
    unlock_device();
    delete s->file;
    s->file = nullptr;
    return audio_succeed();
}

int audio_channel_is_active(uint32_t handle) {
    stream *s = find(handle);
    return s && s->playing ? 1 : 0;
}

int audio_error_code() { return last_error; }
const char *audio_error_text() { return last_reason; }

int audio_free() {
    bool had_device = device != 0;
    if (device) SDL_CloseAudioDevice(device);  // waits for the audio thread to leave fill_device
    device = 0;
    for (stream &s : streams) {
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
