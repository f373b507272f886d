// Small helpers shared by the GL tests of the warp grids, primitives and text cards.
#pragma once
#include "assets/textures.h"
#include "shell/display.h"
#include "shell/gl.h"
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// A texture set up as the texture library sets every picture: linear filters, repeat,
// modulate, RGBA from RGB bytes. colour(x, y, rgb) fills texel (x, y), row 0 at the top.
inline GLuint make_test_texture(int w, int h, const std::function<void(int, int, unsigned char *)> &colour) {
    std::vector<unsigned char> rgb(w * h * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) colour(x, y, &rgb[(y * w + x) * 3]);
    GLuint name;
    glGenTextures(1, &name);
    upload_texture(name, rgb.data(), w, h, GL_RGB, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// The top half of the picture red, the bottom half green.
inline GLuint make_red_over_green() {
    return make_test_texture(64, 64, [](int, int y, unsigned char *p) {
        p[0] = y < 32 ? 255 : 0;
        p[1] = y < 32 ? 0 : 255;
        p[2] = 0;
    });
}

// What the frame function does around a scene: save everything, white colour.
struct scene_frame {
    scene_frame() {
        glPushAttrib(0xFFFFF);
        glColor3f(1, 1, 1);
    }
    ~scene_frame() { glPopAttrib(); }
};

// The 640 x 480 frame, top row first.
struct frame_pixels {
    std::vector<unsigned char> rgb = std::vector<unsigned char>(frame_width * frame_height * 3);
    frame_pixels() { read_frame(rgb.data()); }
    const unsigned char *at(int x, int y) const { return &rgb[(y * frame_width + x) * 3]; }
};


// gluOrtho2D(l, r, b, t) as loaded: diagonal and translation only.
inline std::vector<float> ortho2d(float l, float r, float b, float t) {
    return {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0,
            -(r + l) / (r - l), -(t + b) / (t - b), 0, 1};
}
inline std::vector<float> identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

inline ::testing::AssertionResult matrix_is(GLenum which, const std::vector<float> &want) {
    float m[16];
    glGetFloatv(which, m);
    for (int i = 0; i < 16; i++)
        if (std::abs(m[i] - want[i]) > 1e-5f)
            return ::testing::AssertionFailure() << "element " << i << " is " << m[i] << ", want " << want[i];
    return ::testing::AssertionSuccess();
}

inline void clear_to(float r, float g, float b) {
    glClearColor(r, g, b, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
}
