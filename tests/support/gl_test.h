// Support for the GL pixel tests: drawing frames as the display callback does, reading the
// 640 x 480 frame back, textures made for a test, matrices and texture parameters read back,
// and the fixtures that bracket a test the way the frame function brackets a scene.
#pragma once
#include "assets/textures.h"
#include "shell/display.h"
#include "shell/gl.h"
#include "shell/timeline.h"
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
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

inline void paint_frame(int v) {
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glClearColor(v / 255.0f, v / 255.0f, v / 255.0f, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glPopAttrib();
}
// The whole frame, top row first.
inline std::vector<unsigned char> frame() {
    std::vector<unsigned char> rgb(640 * 480 * 3);
    read_frame(rgb.data());
    return rgb;
}
inline std::vector<float> read_matrix(GLenum which) {
    std::vector<float> m(16);
    glGetFloatv(which, m.data());
    return m;
}
inline const std::vector<float> identity_matrix = {1, 0, 0, 0, 0, 1, 0, 0,
                                                   0, 0, 1, 0, 0, 0, 0, 1};
inline GLint texture_parameter(GLuint texture, GLenum name) {
    GLint v;
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    glPopAttrib();
    return v;
}

// Each test runs as a scene does: inside the frame's attribute save, colour white, model-view
// current; it must leave no GL error behind.
struct frame_test : testing::Test {
    void SetUp() override {
        glPushAttrib(0xFFFFF);
        glColor3f(1, 1, 1);
        glMatrixMode(GL_MODELVIEW);
    }
    void TearDown() override {
        glPopAttrib();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
};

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
