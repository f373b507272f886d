/*
 * Turns the command line into a show_options record, or into one error message. parse_options
 * walks argv once, steps over what GLUT will take, splits --name=value, and hands each value to a
 * small parser that checks the whole text and its range. Those parsers write their result only on
 * success, so a rejected value leaves the earlier setting in place. argv itself is only read.
 */
#include "shell/options.h"
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The limits and the default window size are written out by hand here and in the error texts
// below, so a change to one of them has to be made in each place.
const char *const usage_text =
    "Usage: demo [--window [WxH]] [--start T] [--mute] [--audio-offset MS] [--help] [GLUT options]\n"
    "Plays the show full screen with its music, from the start to the end.\n"
    "  --window [WxH]  in a window of W x H pixels (default 1280x960) that can be resized\n"
    "  --start T       from demo time T in patterns, 0 to 54.5 (one pattern is 6.9 s)\n"
    "  --mute          without sound: no sound device is opened\n"
    "  --audio-offset MS  the picture MS milliseconds later than the sound (-2000 to 2000;\n"
    "                  negative: earlier), for sound that is heard late, as through a\n"
    "                  Bluetooth headset (try 150 to 250)\n"
    "  --help          this text\n"
    "GLUT's own options (-display NAME, -geometry, -sync, ...) are passed on to GLUT.\n"
    "Keys while it plays:\n"
    "  Escape                  end the show\n"
    "  Space                   pause and resume picture and sound\n"
    "  Left, Right             one pattern back or on\n"
    "  Page Up, Page Down      the previous or next scene's start\n"
    "  Home                    the start of the show\n"
    "  F, F11                  full screen or a window\n"
    "  Tab                     show or hide frames per second, frame time, demo time, scene\n";

static const int largest_window = 8192;

// What glutInit takes out of argv: these two with the argument after them, the rest alone.
static int glut_option_length(const char *arg) {
    if (!strcmp(arg, "-display") || !strcmp(arg, "-geometry")) return 2;
    for (const char *flag : {"-direct", "-indirect", "-iconic", "-gldebug", "-sync"})
        if (!strcmp(arg, flag)) return 1;
    return 0;
}

static bool parse_time(const char *text, double *time) {
    if (!(*text >= '0' && *text <= '9') && *text != '.') return false;  // no sign, no blanks
    char *end = nullptr;
    errno = 0;
    double t = strtod(text, &end);
    // A lone "." passes the first test but converts nothing, so end stays on it and *end rejects
    // it. errno catches values out of double's range, which is why it is cleared before the call.
    if (*end || errno || !std::isfinite(t) || t < 0 || t > 54.5) return false;
    *time = t;
    return true;
}

static bool parse_offset(const char *text, int *ms) {
    if (!(*text == '-' || *text == '+' || (*text >= '0' && *text <= '9'))) return false;  // no blanks
    char *end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    // The range is tested while v is still a long, so the cast to int below cannot lose anything.
    if (end == text || *end || errno || v < -largest_audio_offset_ms || v > largest_audio_offset_ms)
        return false;
    *ms = (int)v;
    return true;
}

// Reads digits at p and leaves p on the first character not used. The loop stops once v passes
// largest_window, so v never exceeds 81929 however long the number is.
static bool parse_side(const char *&p, int *side) {
    long v = 0;
    const char *first = p;
    while (*p >= '0' && *p <= '9' && v <= largest_window) v = v * 10 + (*p++ - '0');
    if (p == first || v < 1 || v > largest_window) return false;
    *side = (int)v;
    return true;
}

static bool parse_size(const char *text, int *width, int *height) {
    const char *p = text;
    int w, h;
    // The order matters, as each step moves p: for "640x480" the first side stops at the x, *p++
    // steps over it, and the second must end at the terminator. A text that ends early fails
    // before p is read beyond it.
    if (!parse_side(p, &w) || *p++ != 'x' || !parse_side(p, &h) || *p) return false;
    *width = w;
    *height = h;
    return true;
}

// Options take effect from left to right: a repeated one overrides the earlier, and --help returns
// at once, so nothing after it is checked.
options_result parse_options(int argc, char **argv, show_options *o, std::string *message) {
    auto error = [message](std::string text) {
        *message = std::move(text);
        return options_error;
    };
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (int skip = glut_option_length(arg)) {
            // The loop's own i++ counts for one, so "-display :0" adds just 1 here.
            i += skip - 1;
            continue;
        }
        // --name=value or --name value
        std::string name = arg;
        const char *value = nullptr;
        size_t equals = name.find('=');
        // Only double-dash arguments are split; arg keeps the full text for messages.
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = arg + equals + 1;
            name.resize(equals);
        }
        const char *next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (name == "--help" || name == "--mute") {
            if (value) return error(name + " takes no value: " + arg);
            if (name == "--help") return options_help;
            o->mute = true;
        } else if (name == "--window") {
            // The size is optional: an argument after it that is no option is the size.
            if (!value && next && next[0] != '-') value = argv[++i];
            if (value && !parse_size(value, &o->window_width, &o->window_height))
                return error(std::string("bad window size for --window: ") + value +
                             " (WxH, 1 to 8192 pixels each)");
            o->windowed = true;
        } else if (name == "--start") {
            if (!value && !next) return error("--start needs a time: patterns, 0 to 54.5");
            if (!value) value = argv[++i];
            if (!parse_time(value, &o->start))
                return error(std::string("bad time for --start: ") + value + " (patterns, 0 to 54.5)");
        } else if (name == "--audio-offset") {
            if (!value && !next) return error("--audio-offset needs milliseconds: -2000 to 2000");
            // Taken even when it starts with a dash, since "--audio-offset -150" is valid.
            if (!value) value = argv[++i];
            if (!parse_offset(value, &o->audio_offset_ms))
                return error(std::string("bad milliseconds for --audio-offset: ") + value + " (-2000 to 2000)");
        } else if (arg[0] == '-') {
            return error(std::string("unknown option ") + arg);
        }
        // A bare word is no option: the command line goes to GLUT as it always has.
    }
    return options_run;
}
