// Reads what SDL's disk audio driver wrote (SDL_DISKAUDIOFILE): interleaved signed 16-bit
// stereo samples, and removes the file. A file that cannot be opened gives no samples.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline std::vector<int16_t> take_pcm_file(const std::string &path) {
    std::vector<int16_t> pcm;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return pcm;
    int16_t pair[2];
    while (fread(pair, sizeof pair, 1, f) == 1) pcm.insert(pcm.end(), pair, pair + 2);
    fclose(f);
    std::remove(path.c_str());
    return pcm;
}
