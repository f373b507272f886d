#include "tools/support/output_files.h"
#include "platform/counter.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

std::string take_file_ending(const char *text, const char *ext, std::string *file) {
    size_t n = text ? strlen(text) : 0, e = strlen(ext);
    if (n <= e || strcasecmp(text + n - e, ext) != 0 || text[n - e - 1] == '/')
        return std::string("a file name ending in ") + ext;
    *file = text;
    return "";
}

bool check_writable(const char *program, const std::string &path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat s;
    const char *why = nullptr;
    if (stat(folder.c_str(), &s) != 0) why = errno == ENOENT ? "no such folder" : strerror(errno);
    else if (!S_ISDIR(s.st_mode)) why = "not in a folder";
    else if (access(folder.c_str(), W_OK) != 0) why = "the folder is not writable";
    else if (stat(path.c_str(), &s) == 0 && !S_ISREG(s.st_mode)) why = "not a regular file";
    else if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0) why = strerror(errno);
    if (!why) return true;
    fprintf(stderr, "%s: cannot write %s: %s\n", program, path.c_str(), why);
    return false;
}

void show_progress(progress_line &p, const char *text, bool last) {
    static const bool terminal = isatty(2);
    int64_t now = read_counter();
    if (!p.start) p.start = now;
    int64_t every = terminal ? 100000000 : 1000000000;
    if (!last && p.shown && now - p.last < every) return;
    if (!last && !p.shown && now - p.start < every) return;  // nothing for a short run
    p.last = now;
    p.shown = true;
    if (terminal) fprintf(stderr, "\r%s\033[K%s", text, last ? "\n" : "");
    else fprintf(stderr, "%s\n", text);
}
