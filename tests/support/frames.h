// Helpers for pixel tests of whole frames: draw a demo frame as on_display does and read it.
#pragma once
#include "assets/textures.h"
#include "shell/display.h"
#include "shell/gl.h"
#include "shell/timeline.h"
#include <cstdlib>
#include <vector>

typedef std::vector<unsigned char> image;

// One demo frame at demo time t, drawn as the display callback draws it, read top row first.
inline image render_at(float t) {
    draw_frame_saved(t);
    image rgb(frame_width * frame_height * 3);
    read_frame(rgb.data());
    return rgb;
}

// A texture of one colour, or with a square of another colour in its middle.
inline GLuint solid_texture(unsigned char r, unsigned char g, unsigned char b, int size = 64,
                            int middle = 0, const unsigned char *middle_rgb = nullptr) {
    std::vector<unsigned char> pixels(size * size * 3);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            bool in = middle && std::abs(2 * x + 1 - size) < middle && std::abs(2 * y + 1 - size) < middle;
            unsigned char *p = &pixels[(y * size + x) * 3];
            p[0] = in ? middle_rgb[0] : r;
            p[1] = in ? middle_rgb[1] : g;
            p[2] = in ? middle_rgb[2] : b;
        }
    GLuint handle;
    glGenTextures(1, &handle);
    upload_texture(handle, pixels.data(), size, size, GL_RGB, GL_REPEAT);
    return handle;
}

inline double mean_brightness(const image &rgb) {
    double sum = 0;
    for (unsigned char v : rgb) sum += v;
    return sum / rgb.size();
}

// Swaps a texture global for the length of a scope.
struct texture_swap {
    GLuint &slot, saved;
    texture_swap(GLuint &s, GLuint replacement) : slot(s), saved(s) { slot = replacement; }
    ~texture_swap() { slot = saved; }
};
