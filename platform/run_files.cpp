#include "platform/run_files.h"
#include "build_info.h"
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

std::string run_folder;

static bool holds_run_files(const std::string &folder) {
    struct stat s;
    return (stat((folder + "data").c_str(), &s) == 0 && S_ISDIR(s.st_mode)) ||
           stat((folder + soundtrack_file).c_str(), &s) == 0;
}

// share/tarsipel/ beside the folder of the running program, or "" when it cannot be found.
// Each leading "../" of the relative path takes one folder off the program's own.
static std::string installed_folder() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    std::string folder(exe, (size_t)n), relative = data_from_bin;
    folder.resize(folder.rfind('/'));
    while (relative.compare(0, 3, "../") == 0 && !folder.empty()) {
        folder.resize(folder.rfind('/'));
        relative.erase(0, 3);
    }
    return folder + "/" + relative + "/";
}

bool find_run_files(std::string *message) {
    run_folder = "";
    if (holds_run_files("")) return true;
    std::string installed = installed_folder();
    if (!installed.empty() && holds_run_files(installed)) {
        run_folder = installed;
        return true;
    }
    char here[PATH_MAX];
    *message = std::string("no data/ or tarsipel.mp3 in the working directory ") +
               (getcwd(here, sizeof here) ? here : ".") +
               (installed.empty() ? "" : ", nor installed in " + installed) +
               ": run it from its build folder, or install it";
    return false;
}

std::string run_file(const char *name) { return run_folder + name; }
