// The pixel shortcuts (fx/pixel_shortcuts.h) change no byte: frames of every scene that uses
// one, drawn with the shortcuts and then with the plain passes in this one process. Also the
// switch's environment variable and the renderer check that keeps the glow tiles' read-back
// off a GPU.
#include "assets/random.h"
#include "fx/glow_tiles.h"
#include "fx/pixel_shortcuts.h"
#include "show/start.h"
#include "tests/support/gl_test.h"
#include <cstdlib>
#include <gtest/gtest.h>

class shortcuts : public testing::Test {
protected:
    static void SetUpTestSuite() { load_assets(); }
    void TearDown() override { pixel_shortcuts = true; }
};

TEST_F(shortcuts, environment_variable_turns_them_off) {
    const struct { const char *value; bool plain; } cases[] = {
        {nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true},
    };
    for (const auto &c : cases) {
        if (c.value) setenv(plain_passes_variable, c.value, 1);
        else unsetenv(plain_passes_variable);
        EXPECT_EQ(plain_passes_asked(), c.plain) << (c.value ? c.value : "unset");
    }
    unsetenv(plain_passes_variable);
}

// The glow tiles read a texture back inside the frame: only software renderers take them.
TEST_F(shortcuts, glow_tiles_only_on_a_software_renderer) {
    const struct { const char *renderer; bool software; } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.7, DRM 3.49, 6.1.0-18-amd64)", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(renderer_is_software(c.renderer), c.software) << (c.renderer ? c.renderer : "null");
    // The tests draw through Mesa's software renderer: the frames below take the tiles.
    EXPECT_TRUE(choose_glow_tiles()) << (const char *)glGetString(GL_RENDERER);
}

// Each time is drawn after the frame before it (scene 6 wears that frame's copy), both ways
// from the same state: a frame at that time first, so that the textures carry the parameters
// it leaves (the glow's reductions take the filters the last composite set), and the same
// random sequences. Times: the lattice
// with its depth mark and glow, through the look-away (scene 4); the mirror (6); greetings
// rising, black and falling (9); then the glows of scenes 10 to 18, with the closing scene's
// covered points through its fade.
TEST_F(shortcuts, plain_passes_draw_the_same_frames) {
    const float times[] = {12.0f,  12.3f,  13.97f, 16.3f,  27.52f, 27.8f,  29.2f,  30.75f, 34.5f, 36.6f,
                           39.9f,  40.5f,  44.0f,  46.9f,  48.5f,  51.3f,  52.4f,  53.5f,  54.1f};
    const float step = (float)show_frame_step;
    for (float t : times) {
        render_at(t);
        uint32_t lcg = lcg_state, noise = noise_state;
        pixel_shortcuts = true;
        render_at(t - step);
        image quick = render_at(t);
        lcg_state = lcg, noise_state = noise;
        pixel_shortcuts = false;
        render_at(t - step);
        image plain = render_at(t);
        EXPECT_GT(mean_brightness(plain), 1.0) << t;
        EXPECT_TRUE(quick == plain) << t << ": " << changed_pixels(quick, plain).size() << " pixels differ";
    }
}
