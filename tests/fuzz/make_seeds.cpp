// make-fuzz-seeds DIR PICTURE.jpg MUSIC.mp3: the odd inputs the fuzzers start from, beside the
// demo's own files: JPEGs in DIR/jpeg (greyscale, CMYK, progressive, 1 x 1, 3 x 5, 7 x 7, a
// truncated picture, headers that declare huge sizes) and the head of the soundtrack with its
// info tag in DIR/music (the tones come from make-tone).
#include "tests/support/jpeg_fixture.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

static std::vector<unsigned char> read_file(const char *path) {
    std::vector<unsigned char> bytes;
    if (FILE *f = fopen(path, "rb")) {
        int c;
        while ((c = fgetc(f)) != EOF) bytes.push_back((unsigned char)c);
        fclose(f);
    }
    return bytes;
}

static bool write_head(const std::string &path, const std::vector<unsigned char> &bytes, size_t n) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, n, f) == n;
    return fclose(f) == 0 && ok;
}

static unsigned char pattern(int x, int y, int c) { return (unsigned char)(x * 37 + y * 91 + c * 53); }

int main(int argc, char **argv) {
    if (argc != 4) return fprintf(stderr, "usage: make-fuzz-seeds DIR PICTURE.jpg MUSIC.mp3\n"), 2;
    std::string jpeg = std::string(argv[1]) + "/jpeg/", music = std::string(argv[1]) + "/music/";
    std::vector<unsigned char> picture = read_file(argv[2]), track = read_file(argv[3]);
    bool ok = !picture.empty() && !track.empty();
    ok = ok && write_jpeg_fixture(jpeg + "grey.jpg", 24, 16, 1, JCS_GRAYSCALE, pattern);
    ok = ok && write_jpeg_fixture(jpeg + "cmyk.jpg", 16, 16, 4, JCS_CMYK, pattern);
    ok = ok && write_jpeg_fixture(jpeg + "progressive.jpg", 40, 24, 3, JCS_RGB, pattern, true);
    ok = ok && write_jpeg_fixture(jpeg + "grey-progressive.jpg", 16, 8, 1, JCS_GRAYSCALE, pattern, true);
    ok = ok && write_jpeg_fixture(jpeg + "1x1.jpg", 1, 1, 3, JCS_RGB, pattern);
    ok = ok && write_jpeg_fixture(jpeg + "3x5.jpg", 3, 5, 3, JCS_RGB, pattern);
    ok = ok && write_jpeg_fixture(jpeg + "7x7.jpg", 7, 7, 3, JCS_RGB, pattern);
    ok = ok && write_jpeg_fixture(jpeg + "huge-header.jpg", 16, 16, 3, JCS_RGB, pattern) &&
         patch_jpeg_size(jpeg + "huge-header.jpg", 65000, 65000);
    ok = ok && write_jpeg_fixture(jpeg + "wide-header.jpg", 16, 16, 3, JCS_RGB, pattern) &&
         patch_jpeg_size(jpeg + "wide-header.jpg", 20000, 16);
    ok = ok && write_head(jpeg + "truncated.jpg", picture, picture.size() / 2);
    ok = ok && write_head(music + "soundtrack-head.mp3", track, std::min<size_t>(track.size(), 24000));
    if (!ok) return fprintf(stderr, "make-fuzz-seeds: cannot write the seeds in %s\n", argv[1]), 1;
    return 0;
}
