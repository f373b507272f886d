// Where the run-time files are read from: the 28 pictures under data/ and the soundtrack
// tarsipel.mp3. A program reads its own files, never the working directory's (an unrelated
// data/ there is common): the folder it runs from when that holds data/ or tarsipel.mp3 (the
// build folder, an unpacked copy), else share/tarsipel beside the bin folder it was installed
// in, both found by the program's own location (/proc/self/exe). --data DIR names another
// folder of the same layout on purpose (a viewer's own pictures and music). Nothing is ever
// written there.
#pragma once
#include "platform/command_line.h"
#include <string>

// "" (relative paths, for the tests that draw from the build folder) or the chosen folder as
// an absolute path with a '/' at its end.
extern std::string run_folder;

// --data DIR: the folder named must hold data/ or tarsipel.mp3; its path is kept for
// find_run_files.
option_spec data_folder_option();

// Chooses run_folder: the --data folder, else the program's own, else the installed one.
// False when none has the files; message then says in one line where they were looked for.
bool find_run_files(std::string *message);

// The soundtrack's file name, beside data/.
constexpr char soundtrack_file[] = "tarsipel.mp3";

// A run-time file's path: run_folder + name ("/usr/share/tarsipel/data/loppu.jpg").
std::string run_file(const char *name);
