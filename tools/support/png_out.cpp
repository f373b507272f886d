/*
 * Encodes 8-bit pixels through libpng into a temporary file that gets its final name only after a
 * successful close. Both public functions differ just in the channel count they pass. Once setjmp
 * is armed, a libpng error at any later step, a failed write included, jumps back to one cleanup
 * branch.
 */
#include "tools/support/png_out.h"
#include "tools/support/output_files.h"
#include <csetjmp>
#include <cstdio>
#include <png.h>

static bool write_png_rows(const char *path, const unsigned char *pixels, int width, int height, int channels) {
    output_file out;
    FILE *file = open_output(out, path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Testing info first keeps png_jmpbuf from a null png. The file is closed before its temporary
    // name is removed, and the destroy call accepts pointers that are still null.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        abandon_output(out);
        return false;
    }
    png_init_io(png, file);
    int colour = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, width, height, 8, colour, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) png_write_row(png, (png_const_bytep)(pixels + (size_t)y * width * channels));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return close_output(out, file);  // the last bytes may fail to reach the disk here too
}

bool write_png(const char *path, const unsigned char *rgb, int width, int height) {
    return write_png_rows(path, rgb, width, height, 3);
}

bool write_png_rgba(const char *path, const unsigned char *rgba, int width, int height) {
    return write_png_rows(path, rgba, width, height, 4);
}
