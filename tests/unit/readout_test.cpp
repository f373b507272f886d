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
