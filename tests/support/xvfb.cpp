#include "tests/support/xvfb.h"
#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

static pid_t server;

static void stop_xvfb() {
    if (server > 0) kill(server, SIGTERM), waitpid(server, nullptr, 0);
    server = 0;
}

// Whether the server on display number is the one we started: its lock file names its process.
// Another test's server may hold the number, and answers a client before ours gives up on it.
static bool is_ours(int number) {
    std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    FILE *f = fopen(lock.c_str(), "r");
    if (!f) return false;
    long pid = 0;
    bool read = fscanf(f, "%ld", &pid) == 1;
    fclose(f);
    return read && pid == server;
}

// Starts Xvfb on display number; true once a client can connect to it and it is ours. A busy
// machine may take seconds to start it: it gets 30.
static bool launch(const char *screen, int number) {
    std::string display = ":" + std::to_string(number);
    server = fork();
    if (server < 0) return false;
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the test
        if (!freopen("/dev/null", "w", stderr)) _exit(127);
        execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
               "+extension", "GLX", (char *)nullptr);
        _exit(127);
    }
    for (int wait = 0; wait < 600; wait++) {
        if (waitpid(server, nullptr, WNOHANG) == server) {  // it could not take that display
            server = 0;
            return false;
        }
        if (is_ours(number)) {
            if (Display *d = XOpenDisplay(display.c_str())) {
                XCloseDisplay(d);
                setenv("DISPLAY", display.c_str(), 1);
                return true;
            }
        }
        timespec pause = {0, 50000000L};
        nanosleep(&pause, nullptr);
    }
    return false;
}

// -noreset: the server must not reset when the probe connection closes, or the test's own
// connection right after finds it restarting.
// Test programs start servers at the same moment; letting each server pick the lowest free
// display races with its neighbours. So each picks a number of its own from its process id,
// well above the numbers desktops use, and moves on if that one is taken.
bool start_xvfb(const char *screen) {
    int base = 100 + getpid() % 800;
    for (int attempt = 0; attempt < 20; attempt++) {
        if (launch(screen, base + attempt * 37 % 800)) {
            atexit(stop_xvfb);
            return true;
        }
        stop_xvfb();
    }
    return false;
}
