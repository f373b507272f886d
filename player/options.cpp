/*
 * Describes the command line as a table of options, each with its help text and a small function
 * that stores the value in the caller's show_options. show_program builds the table, and
 * parse_options hands it with argv to the shared reader. The options' functions return a text:
 * empty when there is nothing to report. An option that is not given leaves its field's default.
 */
#include "player/options.h"
#include "platform/run_files.h"
#include "player/screen_notes.h"

// Each line of text led by two spaces.
static std::string indented(const char *text) {
    std::string out;
    for (const char *c = text; *c; c++) {
        // The indent goes in only when a line's first character arrives, so a closing newline
        // leaves no stray spaces: "a\nb\n" becomes "  a\n  b\n". Testing c == text first keeps
        // c[-1] from reading before the text.
        if (c == text || c[-1] == '\n') out += "  ";
        out += *c;
    }
    return out;
}

// The options' functions keep the pointer o, so the show_options must outlive the returned spec.
program_spec show_program(show_options *o, const char *name) {
    program_spec p = {name,
                      "[--window [WxH]] [--start T] [--mute] [--audio-offset MS] [--scale N] [--no-vsync] [--data DIR] [GLUT options]\n",
                      "Plays the show full screen with its music, from the start to the end.\n",
                      {}};
    p.options = {
        {"--window", "WxH",
         "in a window of W x H pixels that can be resized (default: the\n"
         "largest 4:3 window within three quarters of the screen)",
         [o](const char *v) {
             // Set before the size is looked at: --window alone leaves width and height at 0,
             // which stands for the largest 4:3 window.
             o->windowed = true;
             return v ? take_size(v, 1, 1, 8192, &o->window_width, &o->window_height) : "";
         },
         true},
        {"--start", "T",
         "from demo time T: patterns 0 to 54.5 (one pattern is 6.9 s), or\n"
         "minutes and seconds as 1:30, or seconds as 95s",
         [o](const char *v) { return take_time(v, &o->start); }},
        {"--mute", nullptr, "without sound: no sound device is opened",
         [o](const char *) {
             o->mute = true;
             return "";
         }},
        {"--audio-offset", "MS",
         "the picture MS milliseconds later than the sound (-2000 to 2000;\n"
         "negative: earlier), for sound that is heard late, as through a\n"
         "Bluetooth headset (try 150 to 250)",
         [o](const char *v) {
             return take_int(v, -largest_audio_offset_ms, largest_audio_offset_ms, &o->audio_offset_ms);
         }},
        {"--scale", "N",
         "draws the frame at N times 640 x 480 (1 to 4, default 1), sharper on a\n"
         "large screen; auto: the largest N whose frame fits the screen or window",
         [o](const char *v) { return take_scale(v, true, &o->scale); }},
        {"--no-vsync", nullptr,
         "frames as fast as they are drawn, not paced to the screen's refresh\n"
         "(for measuring; may tear)",
         [o](const char *) {
             o->vsync = false;
             return "";
         }},
        data_folder_option(),
    };
    // Static, so the pointer taken from c_str below stays valid after the return; the text depends
    // on neither o nor name, so one copy serves every call.
    static const std::string more = std::string("GLUT's own options (-display NAME, -geometry, -sync, ...) are passed on to GLUT.\n"
                                                "Keys while it plays:\n") +
                                    indented(key_help_text);
    p.more = more.c_str();
    return p;
}

options_result parse_options(int argc, char **argv, show_options *options, std::string *message) {
    return parse_command_line(show_program(options), argc, argv, message);
}
