#include "tests/support/xvfb.h"
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

static pid_t server;

static void stop_xvfb() {
    if (server > 0) kill(server, SIGTERM), waitpid(server, nullptr, 0);
}

bool start_xvfb(const char *screen) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    server = fork();
    if (server < 0) return false;
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the test
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               "+extension", "GLX", (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    char number[32] = {0};
    ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n <= 0) return false;
    number[n] = 0;
    std::string display = ":" + std::to_string(atoi(number));
    setenv("DISPLAY", display.c_str(), 1);
    atexit(stop_xvfb);
    return true;
}
