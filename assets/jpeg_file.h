// Decoding one picture file of the demo with the system's JPEG library: the one decoder that
// both the loading thread (loudly) and the worker threads that decode ahead (quietly) use, so
// the two make the same pixels from a file. Includes nothing of the texture library.
#pragma once
#include <cstdio>

// The largest width or height the GL takes for a texture, or 0 with no GL context current.
unsigned largest_texture();
// A picture file opened for reading if it is a regular file (a FIFO, a device or a folder is
// refused without waiting on it), else null with the reason in why.
FILE *open_picture(const char *path, const char **why);

enum class jpeg_mode {
    // For the thread with the GL context. A file that cannot be opened or is no regular file,
    // is wider or taller than largest_texture() (no limit without a GL context), or whose image
    // cannot be allocated gives null after a message on stderr; the library's warnings are
    // printed after the file's name; a file it cannot decode ends the process with the file's
    // name and the library's message, and status 1.
    loud,
    // For any thread: prints nothing, never ends the process and never asks the GL. A file
    // that cannot be opened, any warning or error of the library, a side above 4096 or an
    // image that cannot be allocated gives null.
    quiet,
};

// The picture as rows of channels bytes a pixel (3: RGB; 4: RGBA, alpha 255), top row first,
// tightly packed (the caller frees it); width and height are written only with an image. The
// library is asked for RGB whatever the file holds (greyscale converts, CMYK and YCCK cannot)
// and its defaults otherwise, so both modes and both channel counts give the same colours.
unsigned char *decode_jpeg(const char *path, jpeg_mode mode, int channels, int *width, int *height);
