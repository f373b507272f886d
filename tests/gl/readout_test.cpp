// The readout and the pause mark over the 640 x 480 window, read back from the window: at
// 10.444, paused and with the sound off, the readout takes more than one line, each line's
// text ends inside its dark band, and every band ends short of the pause mark's corner, whose
// square and bars stand whole beside it.
#include "platform/display.h"
#include "platform/gl.h"
#include "player/readout.h"
#include "player/running_show.h"
#include "player/screen_notes.h"
#include "player/window_text.h"
#include <gtest/gtest.h>
#include <vector>

struct window_pixels {
    int width, height;
    std::vector<unsigned char> rgb;
    const unsigned char *at(int x, int y) const { return &rgb[((height - 1 - y) * width + x) * 3]; }
    bool black(int x, int y) const { return at(x, y)[0] < 16 && at(x, y)[1] < 16 && at(x, y)[2] < 16; }
    bool white(int x, int y) const { return at(x, y)[0] > 240 && at(x, y)[1] > 240 && at(x, y)[2] > 240; }
    bool text(int x, int y) const { return at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] < 190; }
};

// What the window shows after the readout and the notes are drawn over a blue ground.
static window_pixels draw_over_window() {
    window_pixels w;
    target_window(&w.width, &w.height);
    glClearColor(0.1f, 0.2f, 0.7f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    target_frame();
    draw_readout();
    draw_screen_notes();
    target_window(&w.width, &w.height);
    w.rgb.resize((size_t)w.width * w.height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w.width, w.height, GL_RGB, GL_UNSIGNED_BYTE, w.rgb.data());
    target_frame();
    return w;
}

TEST(readout, fits_a_640_pixel_window_beside_the_pause_mark) {
    player_state.demo_time = 10.444f;
    player_state.paused = true;
    player_state.silenced = true;
    toggle_readout();
    window_pixels w = draw_over_window();
    ASSERT_EQ(w.width, 640);
    const int mark_x = w.width - 60, mark_y = 8;  // the mark's square: 48 x 48

    int lines = 0;
    for (int top = 4; w.black(6, top + 2); top += text_line_height, lines++) {
        // The band's right end, on a row above the text.
        int band_end = 6;
        while (band_end < w.width && w.black(band_end, top + 1)) band_end++;
        EXPECT_LE(band_end, mark_x - 4) << "line " << lines + 1 << "'s band reaches the mark or the edge";
        int text_end = -1;
        for (int y = top; y < top + text_line_height; y++)
            for (int x = 0; x < w.width; x++)
                if (w.text(x, y)) text_end = std::max(text_end, x);
        EXPECT_GT(text_end, 20) << "line " << lines + 1 << " has no text";
        EXPECT_LT(text_end, band_end - 2) << "line " << lines + 1 << "'s text runs out of its band";
    }
    EXPECT_GE(lines, 2);
    EXPECT_EQ(lines * text_line_height, readout_height());

    // The mark whole: its dark square's corners and inside, and its two white bars.
    for (int x : {mark_x + 1, mark_x + 46, mark_x + 24})
        for (int y : {mark_y + 1, mark_y + 46})
            EXPECT_TRUE(w.black(x, y)) << "the mark's square at " << x << "," << y;
    for (int x : {mark_x + 16, mark_x + 31}) EXPECT_TRUE(w.white(x, mark_y + 24)) << "a bar at " << x;
    toggle_readout();
    player_state.paused = player_state.silenced = false;
}
