/*
 * Walks argv once from left to right, matches each argument against a program's table of options
 * and hands its value to that option's take function, which stores it or tells what it should have
 * been. read_command_line wraps this for main: it parses, runs the optional cross-check and turns
 * the outcome into printed text and an exit status. The value readers further down do not depend
 * on the parser and share one contract: they write through their pointers only once the whole text
 * has proved good.
 */
#include "platform/command_line.h"
#include "build_info.h"
#include "platform/measures.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char *const version_text = project_version;

// What glutInit takes out of argv: these two with the argument after them, the rest alone.
static int glut_option_length(const char *arg) {
    if (!strcmp(arg, "-display") || !strcmp(arg, "-geometry")) return 2;
    for (const char *flag : {"-direct", "-indirect", "-iconic", "-gldebug", "-sync"})
        if (!strcmp(arg, flag)) return 1;
    return 0;
}

options_result parse_command_line(const program_spec &p, int argc, char **argv, std::string *message) {
    auto error = [message](std::string text) {
        *message = std::move(text);
        return options_error;
    };
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (int skip = glut_option_length(arg)) {
            // With -display as the last word, i is argc - 1 and skip is 2, so i + skip passes argc
            // and the missing value is reported.
            if (i + skip > argc) return error(std::string(arg) + " needs a value: " + arg +
                                              (strcmp(arg, "-display") ? " WxH+X+Y" : " NAME"));
            // The loop's own i++ steps over the last word, so only the argument after the option
            // is added here.
            i += skip - 1;
            continue;
        }
        // GLUT's options take their words above; no program takes a bare one (a file name
        // given by habit would otherwise be silently ignored).
        if (arg[0] != '-') return error(std::string("unexpected argument '") + arg + "'");
        if (!strcmp(arg, "-h")) return options_help;
        // --name=value or --name value
        std::string name = arg;
        const char *value = nullptr;
        size_t equals = name.find('=');
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            // value points into argv, not into name, so it stays valid when name is cut at the
            // equals sign. For --start=95s, name becomes --start and value 95s.
            value = arg + equals + 1;
            name.resize(equals);
        }
        const char *next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (name == "--help" || name == "--version") {
            if (value) return error(name + " takes no value: " + arg);
            return name == "--help" ? options_help : options_version;
        }
        const option_spec *o = nullptr;
        for (const option_spec &candidate : p.options)
            if (name == candidate.name) o = &candidate;
        if (!o) return error("unknown option " + std::string(arg));
        if (!o->value) {
            if (value) return error(name + " takes no value: " + arg);
        } else if (!value) {
            if (o->value_optional) {
                // An argument starting with '-' is left for the next turn of the loop, and take
                // then gets null.
                if (next && next[0] != '-') value = argv[++i];
            } else {
                // A required value is taken even when it starts with '-', so that negative numbers
                // can be given.
                if (!next) return error(name + " needs a value: " + name + " " + o->value);
                value = argv[++i];
            }
        }
        // Values are stored as they are read: when a later argument fails, the options before it
        // have already taken effect.
        std::string wrong = o->take(value);
        if (!wrong.empty())
            return error("bad value for " + name + ": '" + (value ? value : "") + "' (" + wrong + ")");
    }
    return options_run;
}

std::string help_text(const program_spec &p) {
    std::string text = "Usage: " + std::string(p.name) + " ";
    for (const char *c = p.usage; *c; c++) {
        text += *c;
        // "   or: " is as wide as "Usage: ", so the program names line up. The test of c[1] keeps
        // a final newline from starting an empty usage line.
        if (*c == '\n' && c[1]) text += std::string("   or: ") + p.name + " ";
    }
    text += std::string(p.about) + "\nOptions:\n";
    std::vector<option_spec> all = p.options;
    // These two entries are only for show: parse_command_line answers both names before it
    // searches p.options, so their null take is never called.
    all.push_back({"--help", nullptr, "this text, then exit", nullptr});
    all.push_back({"--version", nullptr, "the version, then exit", nullptr});
    for (const option_spec &o : all) {
        std::string head = std::string("  ") + o.name;
        if (o.value) head += o.value_optional ? std::string(" [") + o.value + "]" : std::string(" ") + o.value;
        // Help starts at column 22; a head already that long gets one space instead, so the two
        // never run together.
        head.resize(head.size() < 22 ? 22 : head.size() + 1, ' ');
        std::string help = o.help;
        // Each step passes the newline and the 22 spaces just inserted, 23 characters in all. A
        // newline at the very end gets no indent.
        for (size_t n = 0; (n = help.find('\n', n)) != std::string::npos && n + 1 < help.size(); n += 23)
            help.insert(n + 1, 22, ' ');
        text += head + help + (help.empty() || help.back() != '\n' ? "\n" : "");
    }
    return text + p.more;
}

int read_command_line(const program_spec &p, int argc, char **argv, const std::function<std::string()> &check) {
    std::string message;
    switch (parse_command_line(p, argc, argv, &message)) {
    case options_help:
        fputs(help_text(p).c_str(), stdout);
        return 0;
    case options_version:
        printf("%s (tarsipel) %s\n", p.name, version_text);
        return 0;
    case options_error:
        break;
    case options_run:
        // The cross-check's complaint leaves through the same error line and status as a parse
        // error.
        if (check) message = check();
        if (message.empty()) return -1;
        break;
    }
    fprintf(stderr, "%s: %s; see %s --help\n", p.name, message.c_str(), p.name);
    return 2;
}

// Digits with an optional fraction (no sign, exponent or blank): false for anything else.
static bool take_decimal(const char *text, double *value) {
    // The first and last dot must be the same one, which refuses "1.2.3"; a lone dot is refused
    // separately.
    if (!text || !*text || strspn(text, "0123456789.") != strlen(text) || strchr(text, '.') != strrchr(text, '.') ||
        !strcmp(text, "."))
        return false;
    *value = strtod(text, nullptr);
    return true;
}

std::string take_time(const char *text, double *time) {
    const char *expected = "patterns 0 to 54.5, m:ss up to 6:16.4, or seconds as 95s";
    if (!text) return expected;
    std::string t = text;
    // -1 marks a form not used: the first two branches set seconds, the last sets patterns
    // directly.
    double seconds = -1, patterns = -1, minutes;
    size_t colon = t.find(':');
    if (colon != std::string::npos) {
        // m:ss[.f]: whole minutes, then seconds below 60 written with two digits
        std::string m = t.substr(0, colon), s = t.substr(colon + 1);
        // "1:30" gives 30 + 60 * 1 = 90 seconds, while "1:5" and "1:75" are refused. Minutes have
        // at most three digits.
        if (!m.empty() && strspn(m.c_str(), "0123456789") == m.size() && m.size() < 4 && s.size() >= 2 &&
            s[0] >= '0' && s[0] <= '5' && s[1] >= '0' && s[1] <= '9' && (s.size() == 2 || s[2] == '.') &&
            take_decimal(s.c_str(), &seconds) && take_decimal(m.c_str(), &minutes))
            seconds += 60 * minutes;
        else
            return expected;
    } else if (!t.empty() && t.back() == 's') {
        if (!take_decimal(t.substr(0, t.size() - 1).c_str(), &seconds)) return expected;
    } else {
        // patterns also in the exponent form that printed times use (1e1)
        if (!((*text >= '0' && *text <= '9') || *text == '.') || strspn(text, "0123456789.eE+-") != t.size())
            return expected;
        // The character check above keeps out the hexadecimal, inf and nan that strtod would
        // accept. What it lets through can still be malformed, such as "1e", where strtod stops
        // before the e and *end is not the terminator; errno catches overflow.
        char *end = nullptr;
        errno = 0;
        patterns = strtod(text, &end);
        if (end == text || *end || errno || !std::isfinite(patterns)) return expected;
    }
    if (seconds >= 0) {
        // Seconds are rounded to the millisecond the show's end is given in (376.403 s).
        if (seconds > std::round(show_end * pattern_seconds * 1000) / 1000) return expected;
        // The rounded limit may lie slightly past the true end, so the quotient is held to
        // show_end or the range check below would refuse it.
        patterns = std::min(seconds / pattern_seconds, (double)show_end);
    }
    if (patterns < 0 || patterns > show_end) return expected;
    *time = patterns;
    return "";
}

std::string take_int(const char *text, int low, int high, int *value) {
    std::string expected = "a whole number, " + std::to_string(low) + " to " + std::to_string(high);
    const char *digits = text && low < 0 && (*text == '-' || *text == '+') ? text + 1 : text;  // signed range
    // At most nine digits keep the value below 10^9, so neither strtol nor the cast to int can
    // overflow.
    if (!digits || !*digits || strspn(digits, "0123456789") != strlen(digits) || strlen(digits) > 9)
        return expected;
    long v = strtol(text, nullptr, 10);
    if (v < low || v > high) return expected;
    *value = (int)v;
    return "";
}

// Moves p past the digits it reads. Reading stops once v exceeds high, so a long run of digits
// cannot overflow: with high 4096, "99999" stops at 9999 and is refused.
static bool take_side(const char *&p, int low, int high, int *side) {
    long v = 0;
    const char *first = p;
    while (*p >= '0' && *p <= '9' && v <= high) v = v * 10 + (*p++ - '0');
    if (p == first || v < low || v > high) return false;
    *side = (int)v;
    return true;
}

std::string take_size(const char *text, int low_w, int low_h, int high, int *width, int *height) {
    const char *p = text;
    int w, h;
    // The tests run in text order, each going on where the last one left p; the final *p refuses
    // anything after the height.
    if (!p || !take_side(p, low_w, high, &w) || *p++ != 'x' || !take_side(p, low_h, high, &h) || *p)
        return "WxH, " + std::to_string(low_w) + "x" + std::to_string(low_h) + " to " +
               std::to_string(high) + "x" + std::to_string(high) + " pixels";
    *width = w;
    *height = h;
    return "";
}

std::string take_scale(const char *text, bool auto_ok, int *scale) {
    // 0 lies outside the range take_int accepts here, so it cannot be confused with a typed scale.
    if (auto_ok && text && strcmp(text, "auto") == 0) return *scale = 0, "";
    std::string wrong = take_int(text, 1, largest_frame_scale, scale);
    return wrong.empty() || !auto_ok ? wrong : wrong + ", or auto";
}

std::string take_file(const char *text, std::string *file) {
    if (!text || !*text) return "a file name";
    *file = text;
    return "";
}

const char *program_name(const char *argv0) {
    const char *slash = argv0 ? strrchr(argv0, '/') : nullptr;
    // "/usr/bin/demo" gives "demo"; a null argv0 gives the fallback name.
    return slash ? slash + 1 : argv0 ? argv0 : "demo";
}
