// Helpers shared by the effect pixel tests: painting and reading the 640 x 480 frame, and
// reading back matrices and texture parameters.
#pragma once
#include "shell/display.h"
#include "shell/gl.h"
#include <gtest/gtest.h>
#include <vector>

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
inline std::vector<float> matrix(GLenum which) {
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
