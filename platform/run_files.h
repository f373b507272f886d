// Where the run-time files are read from: the 28 pictures under data/ and the soundtrack
// tarsipel.mp3. A folder that holds either is a demo folder (the build folder is one) and is
// read as it always was, relative to the working directory. From any other folder the program
// reads the files it was installed with: share/tarsipel beside the bin folder it runs from,
// found by its own location (/proc/self/exe), so a program installed under any prefix finds
// its own files. Nothing is ever written there.
#pragma once
#include <string>

// "" (the working directory) or the installed folder, with a '/' at its end.
extern std::string run_folder;

// Chooses run_folder. False when neither the working directory nor the installed folder has
// the files; message then says in one line where they were looked for.
bool find_run_files(std::string *message);

// The soundtrack's file name, beside data/.
constexpr char soundtrack_file[] = "tarsipel.mp3";

// A run-time file's path: run_folder + name ("data/loppu.jpg", "tarsipel.mp3").
std::string run_file(const char *name);
