// make-tone SECONDS FILE.mp3 [RATE [CHANNELS]]: a 440 Hz sine as MP3 (44100 Hz stereo unless
// told), a small fixture for the audio tests and a seed for the music fuzzer.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <lame/lame.h>
#include <vector>

int main(int argc, char **argv) {
    if (argc < 3 || argc > 5) return fprintf(stderr, "usage: make-tone SECONDS FILE.mp3 [RATE [CHANNELS]]\n"), 2;
    int rate = argc > 3 ? atoi(argv[3]) : 44100, channels = argc > 4 ? atoi(argv[4]) : 2;
    int samples = (int)(atof(argv[1]) * rate);
    std::vector<short> left(samples), right(samples);
    for (int i = 0; i < samples; i++)
        left[i] = right[i] = (short)(8000 * sin(2 * M_PI * 440 * i / (double)rate));
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_brate(lame, 128);
    if (lame_init_params(lame) < 0) return 1;
    std::vector<unsigned char> mp3(samples * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(lame, left.data(), right.data(), samples, mp3.data(), (int)mp3.size());
    n += lame_encode_flush(lame, mp3.data() + n, (int)mp3.size() - n);
    FILE *f = fopen(argv[2], "wb");
    if (!f || fwrite(mp3.data(), 1, n, f) != (size_t)n || fclose(f) != 0) return perror(argv[2]), 1;
    lame_close(lame);
    return 0;
}
