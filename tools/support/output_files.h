// The files a tool writes, checked before its work starts: a run of minutes must not end in
// "cannot write". And the progress line of a long run.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

// A file name that ends in ext ("" when it does, case aside), for the option readers of
// platform/command_line.h: the tools write the format the name asks for or refuse the name.
std::string take_file_ending(const char *text, const char *ext, std::string *file);
// True when path can be written: its folder exists and is writable, and the file, if there,
// is a writable regular file. Else one line on stderr, "PROGRAM: cannot write PATH: reason".
bool check_writable(const char *program, const std::string &path);

// A file written under a temporary name beside its final one (hidden, same folder and ending,
// so ffmpeg still sees the format) and renamed to its final name only when complete: a run that
// fails, is interrupted or is killed by SIGINT, SIGTERM or SIGHUP leaves the old file or none,
// never a short one under the final name, and no temporary file. While one is open those
// signals remove every open temporary file (after ending the child process writing it, if
// set) and then end the program as they would have, and so does exit(); SIGXFSZ is ignored, so a file size limit
// shows as a failed write (EFBIG) that the tool reports.
struct output_file { std::string path, temp; int slot = -1; };
// Chooses the temporary name for path and registers it for removal on those signals.
output_file begin_output(const std::string &path);
// A child process that writes f's temporary file (ffmpeg): a signal ends it before the removal.
void set_output_writer(pid_t pid);
// Renames the temporary file to the final name; false (errno set) when that fails, and then
// the temporary file is removed.
bool finish_output(output_file &f);
// Removes the temporary file: the run failed.
void abandon_output(output_file &f);
// begin_output with the temporary file opened by fopen (mode "w" or "wb"); null when it cannot be
// (errno set, nothing left behind).
FILE *open_output(output_file &f, const std::string &path, const char *mode);
// fclose and finish_output; on any failure the temporary file is removed and false returned.
bool close_output(output_file &f, FILE *file);

// Progress on stderr: on a terminal one line rewritten in place, at most ten times a second;
// into a file or a pipe a line a second; nothing in a run's first second. The last call (last
// true) is always shown and ends the line.
struct progress_line { int64_t start = 0, last = 0; bool shown = false; };
void show_progress(progress_line &p, const char *text, bool last);
