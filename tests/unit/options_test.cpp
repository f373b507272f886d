/*
 * Runs parse_options over a table of command lines and compares the result code, the filled
 * show_options and the error message. Small helpers build the expected options, and fields they
 * leave out keep their defaults, so a case also shows that an option did not disturb the others.
 * Options are compared only for command lines that should run, and messages only where a case
 * names a text to look for. Each case starts from fresh options and an empty message, so the order
 * of the table does not matter.
 */
#include "player/options.h"
#include "platform/measures.h"
#include <gtest/gtest.h>
#include <vector>

struct options_case {
    std::vector<const char *> args;  // after the program name
    options_result result;
    show_options want;      // checked when the result is options_run
    // Null skips the message checks. The text is matched as a substring, so it must be
    // distinctive: the case for a lone s looks for 's' with its quotes, since the bare letter
    // could turn up in any message.
    const char *named;      // what the error message must name
};

// A width and height of 0 stand for --window without a size. The list is positional, so it depends
// on the order of the fields in show_options.
static show_options window(int w, int h, double start = 0, bool mute = false) {
    return {true, w, h, start, mute};
}
static show_options at(double start, bool mute = false) { return {false, 0, 0, start, mute}; }
static show_options offset(int ms) { return {false, 0, 0, 0, false, ms}; }
// Starts from the defaults and sets the one field by name, so it does not depend on the field
// order.
static show_options unpaced() {
    show_options o;
    o.vsync = false;
    return o;
}

TEST(options, table) {
    // A plain --start number counts patterns, from 0 to 54.5. On the music's grid a pattern lasts
    // 960 / 139 s, so 54.5 of them end at 376.4029 s: 6:16.403 lies a hair past that yet must give
    // exactly 54.5, while 6:16.41 is refused. A repeated option takes its last value, and --help
    // wins over a bad option after it. Window sides run from 1 to 8192, audio offsets from -2000
    // to 2000 in whole numbers.
    const options_case cases[] = {
        {{}, options_run, at(0), nullptr},
        {{"--window"}, options_run, window(0, 0), nullptr},  // sized from the screen
        {{"--window", "800x600"}, options_run, window(800, 600), nullptr},
        {{"--window=640x480"}, options_run, window(640, 480), nullptr},
        {{"--window", "--mute"}, options_run, window(0, 0, 0, true), nullptr},
        {{"--window", "1x8192"}, options_run, window(1, 8192), nullptr},
        {{"--start", "40"}, options_run, at(40), nullptr},
        {{"--start=16.5", "--mute"}, options_run, at(16.5, true), nullptr},
        {{"--start", "0"}, options_run, at(0), nullptr},
        {{"--start", "54.5"}, options_run, at(54.5), nullptr},
        {{"--start", ".25"}, options_run, at(0.25), nullptr},
        {{"--start", "1", "--start", "2"}, options_run, at(2), nullptr},
        // GLUT's options and their arguments are GLUT's, whatever they look like.
        {{"-display", ":0", "--start", "3", "-sync", "-geometry", "--x", "-iconic"}, options_run, at(3), nullptr},
        {{"-gldebug", "-direct", "-indirect", "--mute"}, options_run, at(0, true), nullptr},
        // Minutes and seconds, or seconds with an s.
        {{"--start", "1:09.5"}, options_run, at(69.5 / pattern_seconds), nullptr},
        {{"--start", "69.5s"}, options_run, at(69.5 / pattern_seconds), nullptr},
        {{"--start", "0:00"}, options_run, at(0), nullptr},
        {{"--start", "6:16.403"}, options_run, at(54.5), nullptr},  // the end, as rounded to ms
        {{"--start", "6:16.41"}, options_error, {}, "6:16.41"},
        {{"--start", "1:60"}, options_error, {}, "1:60"},
        {{"--start", "1:5"}, options_error, {}, "1:5"},
        {{"--start", ":30"}, options_error, {}, ":30"},
        {{"--start", "1:30:00"}, options_error, {}, "1:30:00"},
        {{"--start", "-5s"}, options_error, {}, "-5s"},
        {{"--start", "s"}, options_error, {}, "'s'"},
        {{"--start", "1e1s"}, options_error, {}, "1e1s"},
        {{"--start", "400s"}, options_error, {}, "400s"},
        // A stray word (a file name given by habit) is refused, not silently ignored.
        {{"song.mp3"}, options_error, {}, "song.mp3"},
        {{"--mute", "song.mp3"}, options_error, {}, "song.mp3"},
        {{"--data", "/no/such/folder"}, options_error, {}, "/no/such/folder"},

        {{"--help"}, options_help, {}, nullptr},
        {{"-h"}, options_help, {}, nullptr},
        {{"--mute", "--help", "--bogus"}, options_help, {}, nullptr},

        {{"--bogus"}, options_error, {}, "--bogus"},
        {{"--start", "40", "--fullscreen"}, options_error, {}, "--fullscreen"},
        {{"--window", "800"}, options_error, {}, "800"},
        {{"--window", "800x"}, options_error, {}, "800x"},
        {{"--window", "x600"}, options_error, {}, "x600"},
        {{"--window", "0x480"}, options_error, {}, "0x480"},
        {{"--window", "8193x600"}, options_error, {}, "8193x600"},
        {{"--window", "99999999999999999999x1"}, options_error, {}, "99999999999999999999x1"},
        {{"--window", "800x600x"}, options_error, {}, "800x600x"},
        {{"--window", "800X600"}, options_error, {}, "800X600"},
        {{"--window="}, options_error, {}, "--window"},
        {{"--start"}, options_error, {}, "--start"},
        {{"--start="}, options_error, {}, "--start"},
        {{"--start", "-1"}, options_error, {}, "-1"},
        {{"--start", "54.51"}, options_error, {}, "54.51"},
        {{"--start", "abc"}, options_error, {}, "abc"},
        {{"--start", "4x"}, options_error, {}, "4x"},
        {{"--start", " 4"}, options_error, {}, " 4"},
        {{"--start", "+4"}, options_error, {}, "+4"},
        {{"--start", "nan"}, options_error, {}, "nan"},
        {{"--start", "1e999"}, options_error, {}, "1e999"},
        {{"--start", "--mute"}, options_error, {}, "--mute"},
        {{"--mute=yes"}, options_error, {}, "--mute=yes"},
        {{"--help=me"}, options_error, {}, "--help=me"},
        {{"--audio-offset", "200"}, options_run, offset(200), nullptr},
        {{"--audio-offset=-150"}, options_run, offset(-150), nullptr},
        {{"--audio-offset", "-2000"}, options_run, offset(-2000), nullptr},
        {{"--audio-offset", "+2000"}, options_run, offset(2000), nullptr},
        {{"--audio-offset", "2001"}, options_error, {}, "2001"},
        {{"--audio-offset", "12.5"}, options_error, {}, "12.5"},
        {{"--audio-offset", " 5"}, options_error, {}, " 5"},
        {{"--audio-offset"}, options_error, {}, "--audio-offset"},
        {{"--no-vsync"}, options_run, unpaced(), nullptr},
        {{"--no-vsync=yes"}, options_error, {}, "--no-vsync=yes"},
        // GLUT's options that take a value, given none: refused here, not by GLUT.
        {{"--mute", "-display"}, options_error, {}, "-display"},
        {{"-geometry"}, options_error, {}, "-geometry"},
    };
    for (const options_case &c : cases) {
        // The arguments are string literals with their const cast away, so parse_options must not
        // write to them. No null pointer follows the last one, so it must also stop at the count.
        std::vector<char *> argv = {(char *)"demo"};
        std::string shown = "demo";
        // The quotes make empty arguments and leading spaces, as in ' 4', visible in a failure.
        for (const char *a : c.args) argv.push_back((char *)a), shown += std::string(" '") + a + "'";
        show_options got;
        std::string message;
        // EXPECT rather than ASSERT, so one failing case does not hide the rest.
        EXPECT_EQ(parse_options((int)argv.size(), argv.data(), &got, &message), c.result) << shown;
        if (c.result == options_run) {
            EXPECT_EQ(got.windowed, c.want.windowed) << shown;
            EXPECT_EQ(got.window_width, c.want.window_width) << shown;
            EXPECT_EQ(got.window_height, c.want.window_height) << shown;
            // Compared without tolerance, so the parser must reach the same double as the table:
            // for 1:09.5 that is 69.5 / pattern_seconds, about 10.06.
            EXPECT_EQ(got.start, c.want.start) << shown;
            EXPECT_EQ(got.mute, c.want.mute) << shown;
            EXPECT_EQ(got.audio_offset_ms, c.want.audio_offset_ms) << shown;
            EXPECT_EQ(got.vsync, c.want.vsync) << shown;
        }
        if (c.named) {
            EXPECT_NE(message.find(c.named), std::string::npos) << shown << ": " << message;
            // The message must be a single line, without even a newline at its end.
            EXPECT_EQ(message.find('\n'), std::string::npos) << shown << ": " << message;
        }
    }
}
