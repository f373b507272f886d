/*
 * Writes each output under a temporary name and renames it once complete. begin_output registers
 * that name in a static table and finish_output or abandon_output takes it out, so each begun
 * output must end in one of the two. The signal handler and the exit hook read the same table and
 * unlink what is still registered, which is why it changes only with signals blocked. open_output
 * and close_output wrap these steps for stdio files; check_writable and show_progress work apart
 * from them.
 */
#include "tools/support/output_files.h"
#include "platform/counter.h"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

std::string take_file_ending(const char *text, const char *ext, std::string *file) {
    size_t n = text ? strlen(text) : 0, e = strlen(ext);
    // A bare ending is refused, both ".png" (n <= e) and "out/.png" (a slash just before it). On
    // refusal the returned text says what was expected and *file is left alone.
    if (n <= e || strcasecmp(text + n - e, ext) != 0 || text[n - e - 1] == '/')
        return std::string("a file name ending in ") + ext;
    *file = text;
    return "";
}

bool check_writable(const char *program, const std::string &path) {
    size_t slash = path.rfind('/');
    // "a.png" gives ".", "/a.png" gives "/" and "out/a.png" gives "out".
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
    // Zero marks a line not yet started. The first call sets the clock, so it prints nothing
    // unless it is also the last.
    if (!p.start) p.start = now;
    int64_t every = terminal ? 100000000 : 1000000000;
    if (!last && p.shown && now - p.last < every) return;
    if (!last && !p.shown && now - p.start < every) return;  // nothing for a short run
    p.last = now;
    p.shown = true;
    // The escape clears the rest of the row, or a shorter text would leave the tail of the longer
    // one before it.
    if (terminal) fprintf(stderr, "\r%s\033[K%s", text, last ? "\n" : "");
    else fprintf(stderr, "%s\n", text);
}

// The open temporary files, as fixed buffers a signal handler can read without allocating.
static const int max_outputs = 8;
static char temps[max_outputs][4096];
static volatile sig_atomic_t in_use[max_outputs];
static volatile pid_t writer;

static void remove_open_outputs() {
    if (writer > 0) {
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);  // its last writes land before the removal, not after
    }
    for (int i = 0; i < max_outputs; i++)
        if (in_use[i]) unlink(temps[i]);
}

static void remove_and_end(int sig) {
    remove_open_outputs();
    // The signal is blocked while its handler runs, so the raise takes effect on return, and the
    // default action then ends the program with that signal as its visible cause.
    signal(sig, SIG_DFL);
    raise(sig);
}

static void catch_signals() {
    static bool caught;
    if (caught) return;
    caught = true;
    struct sigaction a = {};
    a.sa_handler = remove_and_end;
    sigfillset(&a.sa_mask);  // one handler at a time
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old;
        // A signal ignored by whoever started the tool (nohup) stays ignored.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &a, nullptr);
    }
    signal(SIGXFSZ, SIG_IGN);
    atexit(remove_open_outputs);  // a tool that exits on an error mid-way leaves none either
}

// Signals held off while the table changes, so a handler never sees a half-written name.
struct signals_held {
    sigset_t old;
    signals_held() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &old);
    }
    ~signals_held() { sigprocmask(SIG_SETMASK, &old, nullptr); }
};

output_file begin_output(const std::string &path) {
    catch_signals();
    size_t slash = path.rfind('/'), name = slash == std::string::npos ? 0 : slash + 1;
    // The dot must come after the name's first character: ".profile" has no ending, and a dot in a
    // folder name doesn't count.
    size_t dot = path.rfind('.');
    std::string ending = dot != std::string::npos && dot > name ? path.substr(dot) : "";
    output_file f;
    f.path = path;
    // In process 42, "out/clip.mp4" becomes "out/.clip.partial-42.mp4". Staying in the same folder
    // lets rename replace the old file in one step.
    f.temp = path.substr(0, name) + "." + path.substr(name, path.size() - name - ending.size()) + ".partial-" +
             std::to_string(getpid()) + ending;
    signals_held held;
    for (int i = 0; i < max_outputs; i++)
        if (!in_use[i] && f.temp.size() < sizeof temps[i]) {
            memcpy(temps[i], f.temp.c_str(), f.temp.size() + 1);
            in_use[i] = 1;
            f.slot = i;
            break;
        }
    return f;
}

void set_output_writer(pid_t pid) { writer = pid; }

static void end_output(output_file &f) {
    signals_held held;
    if (f.slot >= 0) in_use[f.slot] = 0;
    f.slot = -1;
    writer = 0;
}

bool finish_output(output_file &f) {
    // The rename comes before the slot is released: a signal between the two finds the temporary
    // name already gone, while the other order could leave the file behind.
    bool renamed = rename(f.temp.c_str(), f.path.c_str()) == 0;
    int error = errno;
    if (!renamed) unlink(f.temp.c_str());
    end_output(f);
    // The cleanup calls may change errno, and the caller needs the rename's reason.
    errno = error;
    return renamed;
}

void abandon_output(output_file &f) {
    int error = errno;
    unlink(f.temp.c_str());
    end_output(f);
    errno = error;
}

FILE *open_output(output_file &f, const std::string &path, const char *mode) {
    f = begin_output(path);
    FILE *file = fopen(f.temp.c_str(), mode);
    if (!file) abandon_output(f);
    return file;
}

bool close_output(output_file &f, FILE *file) {
    // fclose writes out what stdio still buffers, so a full disk may show only here; the rename
    // has to wait for it.
    if (fclose(file) != 0) {
        abandon_output(f);
        return false;
    }
    return finish_output(f);
}
