// Writes 8-bit RGB or RGBA images as PNG files, for the renderer, the contact sheets and the icon.
#pragma once

// rgb is width x height x 3 bytes, top row first. Returns false (with errno-style message
// left to the caller) when the file cannot be written. The file appears under its name only
// when complete (tools/support/output_files.h): a failed or interrupted write leaves the old
// file or none.
bool write_png(const char *path, const unsigned char *rgb, int width, int height);
// The same for rgba, width x height x 4 bytes (alpha not premultiplied).
bool write_png_rgba(const char *path, const unsigned char *rgba, int width, int height);
