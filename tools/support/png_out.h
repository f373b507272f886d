// Writes 8-bit RGB images as PNG files, for the renderer and the contact sheets.
#pragma once

// rgb is width x height x 3 bytes, top row first. Returns false (with errno-style message
// left to the caller) when the file cannot be written.
bool write_png(const char *path, const unsigned char *rgb, int width, int height);
