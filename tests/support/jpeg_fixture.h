// JPEG files the picture generator never makes (odd sizes, greyscale, CMYK, progressive, a
// header that lies about the size), for the loader's tests and the fuzzer's seeds.
#pragma once
#include <cstdio>
#include <jpeglib.h>
#include <string>
#include <vector>

// Writes a width x height JPEG of `components` samples a pixel in `space`; sample(x, y, c)
// gives each sample. Returns false when the file cannot be written.
template <class F>
bool write_jpeg_fixture(const std::string &path, int width, int height, int components, J_COLOR_SPACE space,
                        F sample, bool progressive = false) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row((size_t)width * components);
    JSAMPROW p = row.data();
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; x++)
            for (int c = 0; c < components; c++) row[x * components + c] = sample(x, (int)info.next_scanline, c);
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return fclose(f) == 0;
}

// Rewrites the width and height in a JPEG file's frame header (the first baseline or
// progressive SOF marker), leaving the rest of the file as it is.
inline bool patch_jpeg_size(const std::string &path, unsigned width, unsigned height) {
    FILE *f = fopen(path.c_str(), "r+b");
    if (!f) return false;
    std::vector<unsigned char> bytes(65536);
    size_t n = fread(bytes.data(), 1, bytes.size(), f);
    long sof = -1;
    for (size_t i = 0; i + 9 < n && sof < 0; i++)
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) sof = (long)i;
    // FF Cn, length (2), precision (1), height (2), width (2), all big-endian.
    const unsigned char size[4] = {(unsigned char)(height >> 8), (unsigned char)height,
                                   (unsigned char)(width >> 8), (unsigned char)width};
    bool ok = sof >= 0 && fseek(f, sof + 5, SEEK_SET) == 0 && fwrite(size, 1, 4, f) == 4;
    return fclose(f) == 0 && ok;
}
