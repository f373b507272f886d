#include "shell/audio.h"
#include <SDL.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <mpg123.h>

enum { max_streams = 4, device_samples = audio_buffer_samples };

struct stream {
    mpg123_handle *decoder;   // null: a free slot
    std::atomic<bool> playing;
    std::atomic<bool> paused;
    bool loop;
    int level;  // loudness in steps of 1 / audio_fade_samples; touched only by the mixer
};

static stream streams[max_streams];
static SDL_AudioDeviceID device;
static int output_rate;
static int last_error;
static unsigned char decode_buffer[device_samples * 4 * 4];

static int fail(int code) {
    last_error = code;
    return 0;
}

static stream *find(uint32_t handle) {
    if (handle < 1 || handle > max_streams || !streams[handle - 1].decoder) return nullptr;
    return &streams[handle - 1];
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
    if (len > (int)sizeof decode_buffer) len = sizeof decode_buffer;
    for (stream &s : streams)
        if (s.decoder && s.playing) mix_stream(s, (Sint16 *)out, len / 4);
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
        return fail(audio_error_version);
    }
    last_error = audio_ok;
    return 1;
}

// SDL's audio thread: the device buffer.
static void fill_device(void *, Uint8 *out, int len) { audio_mix(out, len); }

int audio_init(int device_index, int freq, uint32_t) {
    if (device) return fail(audio_error_already);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(audio_error_driver);
    const char *name = device_index < 0 ? nullptr : SDL_GetAudioDeviceName(device_index, 0);
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = freq;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = device_samples;
    want.callback = fill_device;
    device = freq > 0 && (device_index < 0 || name) ? SDL_OpenAudioDevice(name, 0, &want, &have, 0) : 0;
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(audio_error_device);
    }
    output_rate = freq;
    mpg123_init();
    last_error = audio_ok;
    return 1;
}

uint32_t audio_stream_create_file(const char *path, uint32_t) {
    if (!device) return fail(audio_error_init);
    int slot = 0;
    while (slot < max_streams && streams[slot].decoder) slot++;
    if (slot == max_streams) return fail(audio_error_mem);
    FILE *probe = fopen(path, "rb");
    if (!probe) return fail(audio_error_fileopen);
    fclose(probe);

    mpg123_handle *decoder = mpg123_new(nullptr, nullptr);
    if (!decoder) return fail(audio_error_mem);
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_GAPLESS, 0);
    mpg123_format_none(decoder);
    mpg123_format(decoder, output_rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate;
    int channels, encoding;
    // Opening reads the first frame: a file that is not MPEG audio fails here, not later.
    if (mpg123_open(decoder, path) != MPG123_OK ||
        mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK) {
        mpg123_delete(decoder);
        return fail(audio_error_format);
    }
    SDL_LockAudioDevice(device);
    streams[slot].decoder = decoder;
    streams[slot].playing = false;
    streams[slot].paused = false;
    streams[slot].loop = false;
    streams[slot].level = audio_fade_samples;
    SDL_UnlockAudioDevice(device);
    last_error = audio_ok;
    return slot + 1;
}

int audio_start() {
    if (!device) return fail(audio_error_init);
    SDL_PauseAudioDevice(device, 0);
    last_error = audio_ok;
    return 1;
}

int audio_stream_play(uint32_t handle, int flush, uint32_t flags) {
    stream *s = find(handle);
    if (!s) return fail(audio_error_handle);
    SDL_LockAudioDevice(device);
    if (flush) mpg123_seek(s->decoder, 0, SEEK_SET);
    s->loop = (flags & audio_loop) != 0;
    s->playing = true;
    SDL_UnlockAudioDevice(device);
    last_error = audio_ok;
    return 1;
}

int audio_channel_set_position(uint32_t handle, int64_t sample) {
    stream *s = find(handle);
    if (!s) return fail(audio_error_handle);
    SDL_LockAudioDevice(device);
    bool moved = sample >= 0 && mpg123_seek(s->decoder, (off_t)sample, SEEK_SET) == (off_t)sample;
    SDL_UnlockAudioDevice(device);
    if (!moved) return fail(audio_error_position);
    last_error = audio_ok;
    return 1;
}

int audio_channel_pause(uint32_t handle) {
    stream *s = find(handle);
    if (!s) return fail(audio_error_handle);
    s->paused = true;
    last_error = audio_ok;
    return 1;
}

int audio_channel_resume(uint32_t handle) {
    stream *s = find(handle);
    if (!s) return fail(audio_error_handle);
    s->paused = false;
    last_error = audio_ok;
    return 1;
}

int64_t audio_channel_get_position(uint32_t handle) {
    stream *s = find(handle);
    if (!s) return -1;
    SDL_LockAudioDevice(device);
    int64_t sample = mpg123_tell(s->decoder);
    SDL_UnlockAudioDevice(device);
    return sample;
}

int audio_stream_free(uint32_t handle) {
    stream *s = find(handle);
    if (!s) return fail(audio_error_handle);
    SDL_LockAudioDevice(device);
    mpg123_delete(s->decoder);
    s->decoder = nullptr;
    s->playing = false;
    SDL_UnlockAudioDevice(device);
    last_error = audio_ok;
    return 1;
}

int audio_channel_is_active(uint32_t handle) {
    stream *s = find(handle);
    return s && s->playing ? 1 : 0;
}

int audio_error_code() { return last_error; }

int audio_free() {
    if (!device) return fail(audio_error_init);
    SDL_CloseAudioDevice(device);  // waits for the audio thread to leave fill_device
    device = 0;
    for (stream &s : streams) {
        if (s.decoder) mpg123_delete(s.decoder);
        s.decoder = nullptr;
        s.playing = false;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    last_error = audio_ok;
    return 1;
}
