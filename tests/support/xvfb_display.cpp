// xvfb-display SCREEN: the test scripts' X server, started by the same code as the GL test
// programs' (xvfb.cpp). Prints the display name (":N") on a line of its own once a client
// can connect, then keeps the server until it is ended (SIGTERM, SIGINT or SIGHUP) or its
// standard input closes; the server never outlives it.
#include "tests/support/xvfb.h"
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static void end(int) { exit(0); }  // exit runs the handler that stops the server

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: xvfb-display WxHxDEPTH\n");
        return 2;
    }
    signal(SIGTERM, end), signal(SIGINT, end), signal(SIGHUP, end);
    if (!start_xvfb(argv[1])) {
        fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    printf("%s\n", getenv("DISPLAY"));
    fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {}
    return 0;
}
