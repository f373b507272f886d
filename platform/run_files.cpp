/*
 * Settles which folder the run-time files come from and builds their paths. The --data option's
 * parser checks a folder and keeps it in asked_folder, so options must be parsed before
 * find_run_files, which fills run_folder; run_file then only puts that in front of a name.
 */
#include "platform/run_files.h"
#include "build_info.h"
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

std::string run_folder;
static std::string asked_folder;  // --data, absolute, with its '/'

// Expects folder to end in '/', as the names are appended directly. Either the data folder or the
// soundtrack is enough.
static bool holds_run_files(const std::string &folder) {
    struct stat s;
    return (stat((folder + "data").c_str(), &s) == 0 && S_ISDIR(s.st_mode)) ||
           stat((folder + soundtrack_file).c_str(), &s) == 0;
}

option_spec data_folder_option() {
    return {"--data", "DIR",
            "reads the pictures (DIR/data/*.jpg) and the soundtrack\n"
            "(DIR/tarsipel.mp3) from DIR instead of its own",
            [](const char *text) -> std::string {
                const char *expected = "a folder that holds data/ or tarsipel.mp3";
                char path[PATH_MAX];
                if (!text || !*text || !realpath(text, path)) return expected;
                // realpath leaves no '/' at the end except for the root itself, so "/" stays as it
                // is and "/home/me" becomes "/home/me/".
                std::string folder = std::string(path) + (path[1] ? "/" : "");
                if (!holds_run_files(folder)) return expected;
                asked_folder = folder;
                return "";
            }};
}

// The folder of the running program, with its '/', or "" when it cannot be told.
static std::string program_folder() {
    char exe[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    std::string folder(exe, (size_t)n);
    return folder.substr(0, folder.rfind('/') + 1);
}

// share/tarsipel/ beside the program's bin folder. Each leading "../" of the relative path
// takes one folder off the program's own.
static std::string installed_folder(std::string folder) {
    std::string relative = data_from_bin;
    // Drops the final '/', so that each rfind below finds the one before the last folder:
    // "/usr/bin" becomes "/usr", and a remaining "share/tarsipel" gives "/usr/share/tarsipel/".
    // The loop stops at an empty folder, where rfind would find nothing.
    folder.pop_back();
    while (relative.compare(0, 3, "../") == 0 && !folder.empty()) {
        folder.resize(folder.rfind('/'));
        relative.erase(0, 3);
    }
    return folder + "/" + relative + "/";
}

bool find_run_files(std::string *message) {
    // A --data folder was checked when it was parsed and is taken without another look; with none,
    // run_folder stays empty unless a candidate below holds the files.
    run_folder = asked_folder;
    if (!run_folder.empty()) return true;
    std::string own = program_folder();
    if (own.empty()) {
        *message = "can't tell where the program is (/proc/self/exe): name its files' folder with --data DIR";
        return false;
    }
    std::string installed = installed_folder(own);
    // The program's own folder comes first, so a build folder's files win over installed ones.
    for (const std::string &folder : {own, installed})
        if (holds_run_files(folder)) {
            run_folder = folder;
            return true;
        }
    *message = "no data/ or tarsipel.mp3 beside the program in " + own + ", nor installed in " + installed +
               ": run it from its build folder, install it, or name a folder with --data DIR";
    return false;
}

std::string run_file(const char *name) { return run_folder + name; }
