// Float RGB images and coverage masks, the canvas of the tools that draw pictures, sheets and
// plots. Every routine is deterministic: same input, same bytes.
#pragma once
#include <cstddef>
#include <vector>

struct rgb { float r, g, b; };
inline rgb operator+(rgb a, rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline rgb operator*(rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline rgb operator*(rgb a, rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

struct image {
    int width = 0, height = 0;
    std::vector<rgb> px;  // top row first
    rgb &at(int x, int y) { return px[(size_t)y * width + x]; }
};
image make_image(int width, int height, rgb fill = {0, 0, 0});

// Coverage, 0..1 per pixel, the size of the image it is added to: text is drawn into one
// (tools/support/text.h), then added as light of one colour.
struct mask {
    int width, height;
    std::vector<float> a;
    float &at(int x, int y) { return a[(size_t)y * width + x]; }
};
mask make_mask(int width, int height);
// img = img + colour * mask (added light), clamped when written out.
void add_mask(image &img, const mask &m, rgb colour);

// 8-bit RGB bytes (width x height x 3, top row first) shrunk into the w x h box at (x0, y0)
// of img: each box pixel the mean of the block of source pixels under it.
void paste_shrunk(image &img, int x0, int y0, int w, int h, const unsigned char *bytes, int width,
                  int height);

// 8-bit RGB, top row first, each channel clamped to 0..1 and rounded.
std::vector<unsigned char> to_bytes(const image &img);
// The image as a PNG file (tools/support/png_out.h); false when it cannot be written.
bool write_png(const char *path, const image &img);
