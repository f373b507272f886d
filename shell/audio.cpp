#include "shell/audio.h"
#include "shell/regular_file.h"
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <link.h>
#include <mpg123.h>
#include <mutex>
#include <vector>

enum { max_streams = 4, device_samples = audio_buffer_samples, chunk_samples = 4096 };

// The largest file the layer takes: a soundtrack of an hour at 320 kbit/s is 144 MB.
static const size_t max_file_bytes = 256u << 20;

// A stream's file lives in memory: opening reads it whole, so decoding (on the audio thread)
// and seeking never wait on the disk, and a file that is no MP3 costs memory copies, not a
// system call per byte, while libmpg123 searches it for frames.
struct memory_file {
    std::vector<unsigned char> bytes;
    size_t at = 0;
};

struct stream {
    mpg123_handle *decoder;   // null: a free slot
    std::atomic<bool> playing;
    std::atomic<bool> held;   // left out of the mix while the main thread moves the decoder
    std::atomic<bool> paused;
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

static int64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static int fail(int code, const char *reason = "") {
    last_error = code;
    snprintf(last_reason, sizeof last_reason, "%s", reason ? reason : "");
    return 0;
}

static int succeed() {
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
    int target = s.paused ? 0 : (int)audio_fade_samples;
    if (target == 0 && s.level < frames) frames = s.level;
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
audio_library_versions audio_built_versions() {
    return {SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL, MPG123_API_VERSION};
}

// libmpg123 before 1.32 has no call that tells its version, but its file does: libtool names
// it libmpg123.so.0.<API>.<patch>. The loaded objects are searched for it.
static int find_mpg123_api(dl_phdr_info *info, size_t, void *api) {
    const char *name = strstr(info->dlpi_name, "libmpg123.so");
    if (!name || (name != info->dlpi_name && name[-1] != '/')) return 0;
    char *path = realpath(info->dlpi_name, nullptr);
    if (!path) return 0;
    const char *file = strrchr(path, '/') ? strrchr(path, '/') + 1 : path;
    unsigned soname, number;
    if (sscanf(file, "libmpg123.so.%u.%u", &soname, &number) == 2) *(int *)api = (int)number;
    free(path);
    return 1;
}

audio_library_versions audio_running_versions() {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    int api = 0;
    dl_iterate_phdr(find_mpg123_api, &api);
    return {sdl.major, sdl.minor, sdl.patch, api};
}

bool audio_versions_compatible(const audio_library_versions &b, const audio_library_versions &r) {
    bool sdl = r.sdl_major == b.sdl_major &&
               (r.sdl_minor != b.sdl_minor ? r.sdl_minor > b.sdl_minor : r.sdl_patch >= b.sdl_patch);
    bool mpg123 = r.mpg123_api == 0 || r.mpg123_api >= b.mpg123_api;
    return sdl && mpg123;
}

static const char *api_text(int api, char (&buf)[16]) {
    if (api) snprintf(buf, sizeof buf, "API %d", api);
    else snprintf(buf, sizeof buf, "API unknown");
    return buf;
}

void audio_describe_versions(const audio_library_versions &b, const audio_library_versions &r,
                             char *text, size_t size) {
    char built_api[16], running_api[16];
    snprintf(text, size, "audio built for SDL %d.%d.%d and libmpg123 %s, running with SDL %d.%d.%d and libmpg123 %s",
             b.sdl_major, b.sdl_minor, b.sdl_patch, api_text(b.mpg123_api, built_api),
             r.sdl_major, r.sdl_minor, r.sdl_patch, api_text(r.mpg123_api, running_api));
}

int audio_check_version(char *message, size_t size) {
    audio_library_versions built = audio_built_versions(), running = audio_running_versions();
    if (!audio_versions_compatible(built, running)) {
        audio_describe_versions(built, running, message, size);
        return fail(audio_error_version, message);
    }
    last_error = audio_ok;
    return 1;
}

// SDL's audio thread: the device buffer. The moment the device asks and the stream's position
// then are noted for audio_channel_heard_position.
static void fill_device(void *, Uint8 *out, int len) {
    int64_t now = now_ns();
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

int audio_init(int device_index, int freq, uint32_t) {
    if (device) return fail(audio_error_already);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(audio_error_driver, SDL_GetError());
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
        return fail(audio_error_device, freq <= 0 ? "no output rate" : "no such device");
    }
    // Opened with no changes allowed: SDL converts to whatever the hardware takes, so the
    // buffer and its rate are the ones asked for.
    device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (!device) {
        fail(audio_error_device, SDL_GetError());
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
    return succeed();
}

const char *audio_driver_name() {
    const char *name = SDL_WasInit(SDL_INIT_AUDIO) ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "none";
}

static ssize_t read_memory(void *handle, void *buf, size_t size) {
    memory_file &f = *(memory_file *)handle;
    size_t n = std::min(size, f.bytes.size() - f.at);
    memcpy(buf, f.bytes.data() + f.at, n);
    f.at += n;
    return (ssize_t)n;
}

static off_t seek_memory(void *handle, off_t offset, int whence) {
    memory_file &f = *(memory_file *)handle;
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (off_t)f.at : (off_t)f.bytes.size();
    off_t to = base + offset;
    if (to < 0 || to > (off_t)f.bytes.size()) return -1;
    f.at = (size_t)to;
    return to;
}

// The decoder's reason for a failure, for the message.
static int decoder_fail(mpg123_handle *decoder, memory_file *file, const char *what) {
    char reason[200];
    snprintf(reason, sizeof reason, "%s: %s", what, mpg123_strerror(decoder));
    mpg123_delete(decoder);
    delete file;
    return fail(audio_error_format, reason);
}

uint32_t audio_stream_create_file(const char *path, uint32_t) {
    int slot = 0;
    while (slot < max_streams && streams[slot].decoder) slot++;
    if (slot == max_streams) return fail(audio_error_mem, "all streams in use");
    memory_file *file = new memory_file;
    const char *why = "";
    if (!read_regular_file(path, max_file_bytes, &file->bytes, &why)) {
        delete file;
        return fail(audio_error_fileopen, why);
    }
    if (file->bytes.empty()) {
        delete file;
        return fail(audio_error_format, "the file is empty");
    }

    mpg123_init();
    mpg123_handle *decoder = mpg123_new(nullptr, nullptr);
    if (!decoder) {
        delete file;
        return fail(audio_error_mem, "no decoder");
    }
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_GAPLESS, 0);
    // With the device open, streams are decoded at its rate (libmpg123 resamples if need be);
    // before it, at the file's own rate, which the device can then be opened at.
    mpg123_format_none(decoder);
    const long *rates;
    size_t rate_count;
    mpg123_rates(&rates, &rate_count);
    for (size_t i = 0; i < rate_count; i++)
        if (!device || rates[i] == output_rate)
            mpg123_format(decoder, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate;
    int channels, encoding;
    // Opening reads the first frame: a file that is not MPEG audio fails here, not later.
    if (mpg123_replace_reader_handle(decoder, read_memory, seek_memory, nullptr) != MPG123_OK ||
        mpg123_open_handle(decoder, file) != MPG123_OK)
        return decoder_fail(decoder, file, "not an MP3 stream");
    if (mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK)
        return decoder_fail(decoder, file, "no MP3 frame found");
    // The length the encoder's header tells, trimmed exactly; then the frames really there,
    // counted by a scan of every frame's header (untrimmed): fewer when the file was cut short.
    off_t told = mpg123_length(decoder);
    if (mpg123_scan(decoder) != MPG123_OK) return decoder_fail(decoder, file, "unreadable");
    off_t counted = mpg123_length(decoder);
    off_t length = told >= 0 && told < counted ? told : counted;
    if (length < 0) return decoder_fail(decoder, file, "no length");
    lock_device();
    stream &s = streams[slot];
    s.decoder = decoder;
    s.playing = false;
    s.held = false;
    s.paused = false;
    s.loop = false;
    s.level = audio_fade_samples;
    s.rate = rate;
    s.length = length;
    s.file = file;
    s.next = 0;
    unlock_device();
    succeed();
    return slot + 1;
}

int audio_stream_info(uint32_t handle, long *rate, int64_t *length) {
    stream *s = find(handle);
    if (!s) return fail(audio_error_handle);
    *rate = s->rate;
    *length = s->length;
    return succeed();
}

int audio_start() {
    if (!device) return fail(audio_error_init);
    SDL_PauseAudioDevice(device, 0);
    return succeed();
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
    if (!s) return fail(audio_error_handle);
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
    return succeed();
}

int audio_channel_set_position(uint32_t handle, int64_t sample) {
    stream *s = find(handle);
    if (!s) return fail(audio_error_handle);
    if (sample < 0 || sample >= s->length) return fail(audio_error_position, "past the end");
    if (!move_stream(*s, sample)) return fail(audio_error_position, mpg123_strerror(s->decoder));
    // What the device still holds from before is not of the new place: it is heard from there.
    std::lock_guard<std::mutex> hold(heard_lock);
    s->floor = s->next;
    s->asked_time = 0;
    return succeed();
}

int audio_channel_pause(uint32_t handle) {
    stream *s = find(handle);
    if (!s) return fail(audio_error_handle);
    s->paused = true;
    return succeed();
}

int audio_channel_resume(uint32_t handle) {
    stream *s = find(handle);
    if (!s) return fail(audio_error_handle);
    s->paused = false;
    return succeed();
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
    if (!s) return fail(audio_error_handle);
    lock_device();
    mpg123_delete(s->decoder);
    s->decoder = nullptr;
    s->playing = false;
    unlock_device();
    delete s->file;
    s->file = nullptr;
    return succeed();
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
    if (!had_device) return fail(audio_error_init);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return succeed();
}
