// The 640 x 480 frame, its scaling into the window, and the frame function's error report.
#include "platform/display.h"
#include "platform/gl.h"
#include "show/start.h"
#include "show/timeline.h"
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(frame, fit_keeps_four_to_three) {
    const struct { int w, h; frame_rect r; } cases[] = {
        {640, 480, {0, 0, 640, 480}},     {1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, {240, 0, 1440, 1080}}, {1280, 1024, {0, 32, 1280, 960}},
        {641, 480, {0, 0, 640, 480}},     {0, 0, {0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        frame_rect r = fit_frame(c.w, c.h);
        EXPECT_EQ(r.x, c.r.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.r.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.r.width) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.r.height) << c.w << "x" << c.h;
    }
}

// --scale auto: the largest N whose whole 640N x 480N frame fits within the window.
TEST(frame, auto_scale_is_the_largest_frame_within_the_window) {
    const struct { int w, h, scale; } cases[] = {
        {640, 480, 1},   {1279, 960, 1}, {1280, 959, 1},   {1280, 960, 2},   {1920, 1080, 2},
        {1920, 1440, 3}, {2560, 1440, 3}, {2560, 1920, 4}, {3840, 2160, 4}, {320, 200, 1},
    };
    for (const auto &c : cases) EXPECT_EQ(largest_scale_within(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(frame, scenes_draw_into_a_640x480_frame) {
    ASSERT_TRUE(frame_is_offscreen());
    on_reshape(1024, 768);  // the window's size changes nothing the scenes see
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_NEAR(projection[0], 1 / 1.2f, 1e-6);  // 90 degrees, aspect 1.2
    EXPECT_NEAR(projection[5], 1.0f, 1e-6);
    on_reshape(640, 480);

    glClearColor(0.2f, 0.4f, 0.6f, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);  // bottom-left pixel only
    glClearColor(1, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    std::vector<unsigned char> rgb(640 * 480 * 3);
    read_frame(rgb.data());
    EXPECT_NEAR(rgb[0], 51, 1);
    EXPECT_NEAR(rgb[1], 102, 1);
    size_t bottom_left = (size_t)479 * 640 * 3;  // top row first
    EXPECT_EQ(rgb[bottom_left], 255);
    EXPECT_EQ(rgb[bottom_left + 1], 0);
}

// A frame blitted into a wider window sits in the middle with black bars, and the blit leaves
// the scene's state (scissor, colour mask, clear colour) as it was.
TEST(frame, present_scales_into_the_window_with_bars) {
    glClearColor(1, 1, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    on_reshape(640, 360);  // a 16:9 window: the frame becomes 480 x 360 at x = 80
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 10);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    present_frame();
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[1]);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 1.0f);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // Read the window itself.
    GLint fbo;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    auto bind = (PFNGLBINDFRAMEBUFFERPROC)glutGetProcAddress("glBindFramebuffer");
    bind(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    unsigned char px[3];
    auto at = [&](int x, int y) { glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px); return px[0] + px[1] + px[2]; };
    EXPECT_EQ(at(40, 180), 0);        // left bar
    EXPECT_EQ(at(600, 180), 0);       // right bar
    EXPECT_EQ(at(85, 5), 3 * 255);    // inside the frame
    EXPECT_EQ(at(554, 355), 3 * 255);
    bind(GL_READ_FRAMEBUFFER, fbo);
    on_reshape(640, 480);
}

TEST(frame, reports_one_error_per_frame_even_at_the_end) {
    glEnable(0x7FFF);            // GL_INVALID_ENUM
    glBindTexture(0x7FFF, 1);    // another error in the same frame
    testing::internal::CaptureStdout();
    unsigned reported = draw_frame(54.5f);  // no scene, but the report still runs
    std::string first = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, "\nGL_INVALID_ENUM\n");
    EXPECT_EQ(reported, (unsigned)GL_INVALID_ENUM);  // what the tools count
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(draw_frame(54.5f), (unsigned)GL_NO_ERROR);
}
