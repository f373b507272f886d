// The command line of the demo and of its tools, read one way: options are --name VALUE or
// --name=VALUE, every program has --help (also -h; on stdout, status 0) and --version, and
// anything wrong (a bare word too) is one line on stderr and status 2, before a window or a
// sound device is opened.
// GLUT's own options (-display NAME, -geometry WxH+X+Y, -sync, ...) are passed over with their
// arguments: glutInit gets the whole command line afterwards and reads them.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct option_spec {
    const char *name;   // "--start"
    const char *value;  // the value's name in the help ("T"), or null for an option without one
    const char *help;   // what it does; more lines are indented in the help
    // Takes the value (null for an option without one, or for an optional value left out).
    // Returns "" when it is good, else what it should be, which the message puts after it.
    std::function<std::string(const char *value)> take;
    // The value may be left out (--window [WxH]); then only an argument after the option
    // that does not start with '-' is its value.
    bool value_optional = false;
};

struct program_spec {
    const char *name;   // the program's name in the help and in every message
    const char *usage;  // what follows "Usage: NAME " (lines after the first start with NAME)
    const char *about;  // what it does, after the usage
    std::vector<option_spec> options;  // --help and --version are added to every program
    const char *more = "";  // after the options: columns, notes
};

enum options_result { options_run, options_help, options_version, options_error };

// Reads argv (it is not changed). --help and --version end the reading where they stand. On
// options_error, message is one line naming the argument at fault.
options_result parse_command_line(const program_spec &program, int argc, char **argv,
                                  std::string *message);
std::string help_text(const program_spec &program);
extern const char *const version_text;  // "1.0.0"

// For main: reads the command line and, for --help, --version or an error, prints what they
// print and returns the exit status (0 or 2); -1 when the program should go on. check runs
// after a good reading: it returns "" or what is wrong with the options together.
int read_command_line(const program_spec &program, int argc, char **argv,
                      const std::function<std::string()> &check = nullptr);

// The value readers the programs share. Each returns "" or what the value should be.
// A demo time, 0 to the show's end: patterns (decimal digits with an optional fraction and
// exponent: "16.5"), m:ss with an optional fraction ("1:30", "6:16.4"), or seconds with an s
// ("95s", "12.5s"); no sign, blank, hexadecimal, inf or nan.
std::string take_time(const char *text, double *time);
// A whole number from low to high, decimal digits only (after a sign where low is negative).
std::string take_int(const char *text, int low, int high, int *value);
// WxH with each side from low to high pixels.
std::string take_size(const char *text, int low_w, int low_h, int high, int *width, int *height);
// A frame scale (--scale N), a whole number from 1 to 4; with auto_ok also "auto", taken as 0.
std::string take_scale(const char *text, bool auto_ok, int *scale);
// A file name that is not empty.
std::string take_file(const char *text, std::string *file);

// The last part of argv[0]: the name a program was started by (demo, or tarsipel installed).
const char *program_name(const char *argv0);
