#include "platform/measures.h"
#include "player/readout.h"
#include <gtest/gtest.h>

// The readout's clock: whole seconds cut down (never 0:60), and the show's length beside it.
TEST(readout, show_time_as_minutes_and_seconds_of_the_whole) {
    const struct { double seconds; const char *text; } cases[] = {
        {0, "0:00 / 6:16"},       {59.99, "0:59 / 6:16"}, {60, "1:00 / 6:16"},
        {90.5, "1:30 / 6:16"},    {376.4, "6:16 / 6:16"},
    };
    for (const auto &c : cases) {
        char text[32];
        show_time_text((float)(c.seconds / pattern_seconds), text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.seconds;
    }
}

// The readout's pieces in lines of a window's width: each piece whole and in order, none past
// the width unless it alone is wider, empty pieces left out.
TEST(readout, pieces_laid_out_whole_in_lines_of_the_width) {
    const char *pieces[] = {" 59.9 fps", " 16.7 ms", "", "640x480", "time  10.444", "paused"};
    const struct { int columns; const char *text; int lines; } cases[] = {
        {80, " 59.9 fps   16.7 ms  640x480  time  10.444  paused", 1},
        {50, " 59.9 fps   16.7 ms  640x480  time  10.444  paused", 1},  // exactly the width
        {49, " 59.9 fps   16.7 ms  640x480  time  10.444\npaused", 2},
        {41, " 59.9 fps   16.7 ms  640x480\ntime  10.444  paused", 2},
        {12, " 59.9 fps\n 16.7 ms\n640x480\ntime  10.444\npaused", 5},
        {5, " 59.9 fps\n 16.7 ms\n640x480\ntime  10.444\npaused", 5},  // too narrow: a piece a line
    };
    for (const auto &c : cases) {
        char text[128];
        EXPECT_EQ(lay_out_lines(pieces, 6, c.columns, text, sizeof text), c.lines) << c.columns << " columns";
        EXPECT_STREQ(text, c.text) << c.columns << " columns";
    }
    // A short buffer ends the text at a whole piece.
    char text[24];
    EXPECT_EQ(lay_out_lines(pieces, 6, 80, text, sizeof text), 1);
    EXPECT_STREQ(text, " 59.9 fps   16.7 ms");
}
