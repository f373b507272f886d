// Support for the GL pixel tests: drawing frames as the display callback does, reading the
// 640 x 480 frame back, textures made for a test, matrices and texture parameters read back,
// and the fixtures that bracket a test the way the frame function brackets a scene.
#pragma once
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "platform/display.h"
#include "platform/gl.h"
#include "show/timeline.h"
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

typedef std::vector<unsigned char> image;

// Frames

// The 640 x 480 frame as it stands, top row first.
struct frame_pixels {
    image rgb = image(frame_width * frame_height * 3);
    frame_pixels() { read_frame(rgb.data()); }
    const unsigned char *at(int x, int y) const { return &rgb[(y * frame_width + x) * 3]; }
};

// One demo frame at demo time t, drawn as the display callback draws it, read top row first.
inline image render_at(float t) {
    draw_frame_saved(t);
    return frame_pixels().rgb;
}

inline double mean_brightness(const image &rgb) {
    double sum = 0;
    for (unsigned char v : rgb) sum += v;
    return sum / rgb.size();
}

// Clears colour and depth (to 1), the colour to (r, g, b); the clear values come back after.
inline void clear_to(float r, float g, float b) {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(r, g, b, 0);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPopAttrib();
}
// The same in an 8-bit grey.
inline void paint_frame(int v) { clear_to(v / 255.0f, v / 255.0f, v / 255.0f); }

// Textures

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

// A texture of one colour, or with a square of another colour in its middle.
inline GLuint solid_texture(unsigned char r, unsigned char g, unsigned char b, int size = 64,
                            int middle = 0, const unsigned char *middle_rgb = nullptr) {
    return make_test_texture(size, size, [=](int x, int y, unsigned char *p) {
        bool in = middle && std::abs(2 * x + 1 - size) < middle && std::abs(2 * y + 1 - size) < middle;
        p[0] = in ? middle_rgb[0] : r;
        p[1] = in ? middle_rgb[1] : g;
        p[2] = in ? middle_rgb[2] : b;
    });
}

// The top half of the picture red, the bottom half green.
inline GLuint make_red_over_green() {
    return make_test_texture(64, 64, [](int, int y, unsigned char *p) {
        p[0] = y < 32 ? 255 : 0;
        p[1] = y < 32 ? 0 : 255;
        p[2] = 0;
    });
}

// Swaps a texture global for the length of a scope.
struct texture_swap {
    GLuint &slot, saved;
    texture_swap(GLuint &s, GLuint replacement) : slot(s), saved(s) { slot = replacement; }
    ~texture_swap() { slot = saved; }
};

// The frame of demo time t twice: with the picture global swapped for a white picture, then
// for a black one. The pixels that differ (changed_pixels) are where that picture shows.
struct white_and_black { image white, black; };
inline white_and_black render_white_and_black(GLuint &picture, float t) {
    GLuint white = solid_texture(255, 255, 255), black = solid_texture(0, 0, 0);
    white_and_black frames;
    {
        texture_swap swap(picture, white);
        frames.white = render_at(t);
    }
    {
        texture_swap swap(picture, black);
        frames.black = render_at(t);
    }
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &black);
    return frames;
}

// The numbers (y x width + x) of the pixels where two frames differ.
inline std::vector<int> changed_pixels(const image &a, const image &b) {
    std::vector<int> changed;
    for (size_t i = 0; i < a.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) changed.push_back((int)(i / 3));
    return changed;
}

inline GLint texture_parameter(GLuint texture, GLenum name) {
    GLint v;
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    glPopAttrib();
    return v;
}

// Matrices

inline std::vector<float> read_matrix(GLenum which) {
    std::vector<float> m(16);
    glGetFloatv(which, m.data());
    return m;
}
inline const std::vector<float> identity_matrix = {1, 0, 0, 0, 0, 1, 0, 0,
                                                   0, 0, 1, 0, 0, 0, 0, 1};
// gluOrtho2D(l, r, b, t) as loaded: diagonal and translation only.
inline std::vector<float> ortho2d(float l, float r, float b, float t) {
    return {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0,
            -(r + l) / (r - l), -(t + b) / (t - b), 0, 1};
}
// The matrix which holds want, to 1e-5 per element.
inline ::testing::AssertionResult matrix_is(GLenum which, const std::vector<float> &want) {
    std::vector<float> m = read_matrix(which);
    for (int i = 0; i < 16; i++)
        if (std::abs(m[i] - want[i]) > 1e-5f)
            return ::testing::AssertionFailure() << "element " << i << " is " << m[i] << ", want " << want[i];
    return ::testing::AssertionSuccess();
}

// Fixtures

// What the frame function does around a scene: every attribute saved, colour white; and the
// model-view current, as every scene finds it.
struct scene_frame {
    scene_frame() {
        glPushAttrib(all_attrib_bits);
        glColor3f(1, 1, 1);
        glMatrixMode(GL_MODELVIEW);
    }
    ~scene_frame() { glPopAttrib(); }
};

// Each test runs inside a scene_frame and must leave no GL error behind.
struct frame_test : testing::Test {
    std::optional<scene_frame> saved;
    void SetUp() override { saved.emplace(); }
    void TearDown() override {
        saved.reset();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
};

// A matrix as GL reports it, column-major, for the tests that record calls with their matrices.
typedef std::array<float, 16> matrix;

inline matrix current(GLenum which) {
    matrix m;
    glGetFloatv(which, m.data());
    return m;
}

// The matrix a sequence of GL matrix calls builds, for comparing with what a scene built.
template <class F> matrix build(F calls) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    calls();
    matrix m = current(GL_MODELVIEW_MATRIX);
    glPopMatrix();
    return m;
}

inline void expect_near(const matrix &a, const matrix &b, float tolerance) {
    for (int i = 0; i < 16; i++) EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}
