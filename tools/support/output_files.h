// The files a tool writes, checked before its work starts: a run of minutes must not end in
// "cannot write". And the progress line of a long run.
#pragma once
#include <cstdint>
#include <string>

// A file name that ends in ext ("" when it does, case aside), for the option readers of
// platform/command_line.h: the tools write the format the name asks for or refuse the name.
std::string take_file_ending(const char *text, const char *ext, std::string *file);
// True when path can be written: its folder exists and is writable, and the file, if there,
// is a writable regular file. Else one line on stderr, "PROGRAM: cannot write PATH: reason".
bool check_writable(const char *program, const std::string &path);

// Progress on stderr: on a terminal one line rewritten in place, at most ten times a second;
// into a file or a pipe a line a second; nothing in a run's first second. The last call (last
// true) is always shown and ends the line.
struct progress_line { int64_t start = 0, last = 0; bool shown = false; };
void show_progress(progress_line &p, const char *text, bool last);
