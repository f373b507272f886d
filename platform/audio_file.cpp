// Loading a soundtrack: the file read whole, checked as MPEG audio and measured exactly.
#include "platform/audio.h"
#include "platform/audio_layer.h"
#include "platform/regular_file.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

// The largest file the layer takes: a soundtrack of an hour at 320 kbit/s is 144 MB.
static const size_t max_file_bytes = 256u << 20;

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

// What a file is when it does not start as MPEG audio does, for the message; null when it does:
// ID3v2 tags (and the zero padding some taggers leave) are passed over, then a frame header
// must follow. libmpg123 alone would search the whole file for frame headers and, in a WAV
// file's samples, find a few by chance: such a file would then be a soundtrack of a few
// frames, and be refused as too short rather than as what it is.
static const char *not_mp3(const std::vector<unsigned char> &b) {
    size_t at = 0;
    while (b.size() >= at + 10 && !memcmp(&b[at], "ID3", 3)) {
        size_t size = (size_t)(b[at + 6] & 0x7F) << 21 | (b[at + 7] & 0x7F) << 14 | (b[at + 8] & 0x7F) << 7 |
                      (b[at + 9] & 0x7F);
        at += 10 + size + ((b[at + 5] & 0x10) ? 10 : 0);  // header, tag, footer
    }
    while (at < b.size() && b[at] == 0) at++;
    if (b.size() >= at + 4) {
        const unsigned char *h = &b[at];
        bool sync = h[0] == 0xFF && (h[1] & 0xE0) == 0xE0;
        bool version = (h[1] & 0x18) != 0x08, layer = (h[1] & 0x06) != 0;
        bool bitrate = (h[2] & 0xF0) != 0xF0, rate = (h[2] & 0x0C) != 0x0C;
        if (sync && version && layer && bitrate && rate) return nullptr;
    }
    auto starts = [&](size_t offset, const char *magic) {
        return b.size() >= offset + strlen(magic) && !memcmp(&b[offset], magic, strlen(magic));
    };
    if (starts(0, "RIFF") && starts(8, "WAVE")) return "not an MP3 file: it is a WAV file";
    if (starts(0, "OggS")) return "not an MP3 file: it is an Ogg file";
    if (starts(0, "fLaC")) return "not an MP3 file: it is a FLAC file";
    if (starts(0, "FORM") && (starts(8, "AIFF") || starts(8, "AIFC"))) return "not an MP3 file: it is an AIFF file";
    if (starts(4, "ftyp")) return "not an MP3 file: it is an MP4 file";
    return "not an MP3 file: it does not start with MPEG audio";
}

// The decoder's reason for a failure, for the message.
static bool decoder_fail(mpg123_handle *decoder, memory_file *file, const char *what) {
    char reason[200];
    snprintf(reason, sizeof reason, "%s: %s", what, mpg123_strerror(decoder));
    mpg123_delete(decoder);
    delete file;
    return audio_fail(audio_error_format, reason);
}

bool open_mp3_file(const char *path, long output_rate, opened_mp3 *out) {
    memory_file *file = new memory_file;
    const char *why = "";
    if (!read_regular_file(path, max_file_bytes, &file->bytes, &why)) {
        delete file;
        return audio_fail(audio_error_fileopen, why);
    }
    if (file->bytes.empty()) {
        delete file;
        return audio_fail(audio_error_format, "the file is empty");
    }
    if (const char *what = not_mp3(file->bytes)) {
        delete file;
        return audio_fail(audio_error_format, what);
    }

    mpg123_init();
    mpg123_handle *decoder = mpg123_new(nullptr, nullptr);
    if (!decoder) {
        delete file;
        return audio_fail(audio_error_mem, "no decoder");
    }
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_GAPLESS, 0);
    // With the device open, streams are decoded at its rate (libmpg123 resamples if need be);
    // before it, at the file's own rate, which the device can then be opened at.
    mpg123_format_none(decoder);
    const long *rates;
    size_t rate_count;
    mpg123_rates(&rates, &rate_count);
    for (size_t i = 0; i < rate_count; i++)
        if (!output_rate || rates[i] == output_rate)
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
    *out = {decoder, file, rate, length};
    return true;
}
