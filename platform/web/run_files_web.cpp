// The run-time files in the browser: the page fetches the pictures into the module's file
// system, under data/ as in the build folder, before the show starts.
#include "platform/run_files.h"

std::string run_folder;

bool find_run_files(std::string *) { return true; }

std::string run_file(const char *name) { return run_folder + name; }
