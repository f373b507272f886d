// make-music OUT.mp3 [OUT.wav]: renders the soundtrack and encodes it with LAME. The optional
// WAV (16-bit) holds the same samples before encoding, for checking levels and spectra.
#include "score.h"
#include "song.h"
#include <cmath>
#include <cstdio>
#include <lame/lame.h>
#include <string>
#include <vector>

static bool write_all(FILE *f, const void *data, size_t n) { return fwrite(data, 1, n, f) == n; }

static void put_le(std::vector<unsigned char> &b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) b.push_back((unsigned char)(v >> (8 * i)));
}

static std::vector<unsigned char> wav_header(uint32_t frames) {
    std::vector<unsigned char> h;
    uint32_t data = frames * 4;
    h.insert(h.end(), {'R', 'I', 'F', 'F'});
    put_le(h, 36 + data, 4);
    h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_le(h, 16, 4), put_le(h, 1, 2), put_le(h, 2, 2), put_le(h, music_rate, 4);
    put_le(h, music_rate * 4, 4), put_le(h, 4, 2), put_le(h, 16, 2);
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    put_le(h, data, 4);
    return h;
}

static int fail(const std::string &what) {
    perror(what.c_str());
    return 1;
}

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) return fprintf(stderr, "usage: make-music OUT.mp3 [OUT.wav]\n"), 2;
    // Written under a temporary name and renamed at the end: an interrupted build leaves no
    // truncated track behind.
    std::string out = argv[1], part = out + ".part";
    FILE *mp3 = fopen(part.c_str(), "wb");
    if (!mp3) return fail(part);
    FILE *wav = argc == 3 ? fopen(argv[2], "wb") : nullptr;
    if (argc == 3 && !wav) return fail(argv[2]);
    if (wav && !write_all(wav, wav_header((uint32_t)track_samples()).data(), 44)) return fail(argv[2]);

    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, music_rate);
    lame_set_out_samplerate(lame, music_rate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, 192);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);   // the info tag: decoders trim the encoder delay with it
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) return fprintf(stderr, "make-music: LAME refused the settings\n"), 1;

    song *g = song_new();
    std::vector<float> left(8192), right(8192);
    std::vector<unsigned char> buf(8192 * 5 / 4 + 7200);
    std::vector<short> pcm(8192 * 2);
    for (int s = 0; s < track_steps; s++) {
        int n = song_step(g, s, left.data(), right.data());
        int bytes = lame_encode_buffer_ieee_float(lame, left.data(), right.data(), n, buf.data(), (int)buf.size());
        if (bytes < 0) return fprintf(stderr, "make-music: LAME error %d\n", bytes), 1;
        if (!write_all(mp3, buf.data(), bytes)) return fail(part);
        if (wav) {
            for (int i = 0; i < n; i++) {
                pcm[2 * i] = (short)std::lrint(left[i] * 32767);
                pcm[2 * i + 1] = (short)std::lrint(right[i] * 32767);
            }
            if (!write_all(wav, pcm.data(), n * 4)) return fail(argv[2]);
        }
    }
    song_free(g);
    int bytes = lame_encode_flush(lame, buf.data(), (int)buf.size());
    if (bytes < 0 || !write_all(mp3, buf.data(), bytes)) return fail(part);

    // LAME left an empty first frame; the finished info tag goes in its place.
    size_t tag = lame_get_lametag_frame(lame, buf.data(), buf.size());
    if (tag == 0 || tag > buf.size() || fseek(mp3, 0, SEEK_SET) != 0 || !write_all(mp3, buf.data(), tag))
        return fprintf(stderr, "make-music: cannot write the info tag\n"), 1;
    lame_close(lame);
    if (fclose(mp3) != 0) return fail(part);
    if (wav && fclose(wav) != 0) return fail(argv[2]);
    if (std::rename(part.c_str(), out.c_str()) != 0) return fail(out);
    return 0;
}
