/*
 * Shows an error message in a small GLUT window and runs its own event loop until the viewer
 * dismisses it or time runs out. show_failure wraps the message into the shared failure record,
 * opens the window and polls for events; draw_failure paints from that record, and the key, click
 * and close callbacks only set its closed flag, which the loop tests.
 */
#include "platform/failure_window.h"
#include "platform/gl.h"
#include "platform/window_name.h"
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

bool failures_in_window;

// The failure's lines, wrapped at spaces to fit a small window; drawn by draw_failure.
enum { failure_columns = 72, failure_rows = 8 };
static struct {
    char lines[failure_rows][failure_columns + 1];
    int line_count;
    bool closed;
    int status;  // the program's exit status when GLUT fails meanwhile
} failure;

// Breaks the text at the last space that leaves at most 72 characters in a row; a longer run
// without spaces is cut at 72. A space at index 72 itself counts, so a row can be exactly full,
// and the extra byte in each row holds its terminator. Text beyond eight rows is dropped.
static void wrap_failure(const char *text) {
    failure.line_count = 0;
    while (*text && failure.line_count < failure_rows) {
        size_t n = strlen(text);
        if (n > failure_columns) {
            n = failure_columns;
            while (n > 0 && text[n] != ' ') n--;
            if (n == 0) n = failure_columns;
        }
        memcpy(failure.lines[failure.line_count], text, n);
        failure.lines[failure.line_count++][n] = 0;
        text += n;
        while (*text == ' ') text++;
    }
}

static void draw_failure() {
    int width = glutGet(GLUT_WINDOW_WIDTH), height = glutGet(GLUT_WINDOW_HEIGHT);
    glViewport(0, 0, width, height);
    glClearColor(0.12f, 0.12f, 0.14f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the top left with one unit per pixel, so the text positions below are
    // window pixels and y grows downwards.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    for (int i = 0; i < failure.line_count; i++) {
        glRasterPos2i(16, 32 + 20 * i);
        glutBitmapString(GLUT_BITMAP_9_BY_15, (const unsigned char *)failure.lines[i]);
    }
    glColor3f(0.7f, 0.7f, 0.7f);
    glRasterPos2i(16, height - 16);
    glutBitmapString(GLUT_BITMAP_9_BY_15, (const unsigned char *)"Press a key or click to close.");
    glutSwapBuffers();
}

static void close_failure(unsigned char, int, int) { failure.closed = true; }
static void close_failure_special(int, int, int) { failure.closed = true; }
// A button's release also arrives here and must not clear a flag already set.
static void close_failure_click(int, int state, int, int) { failure.closed = state == GLUT_DOWN || failure.closed; }
static void close_failure_window() { failure.closed = true; }
static void quiet_glut_error(const char *, va_list) { exit(failure.status); }

void show_failure(const char *message, int status) {
    // On a terminal the line is seen; the tests, which read it from a file, say so.
    if (!failures_in_window || isatty(2) || getenv("TARSIPEL_NO_FAILURE_WINDOW")) return;
    const char *display = getenv("DISPLAY");
    if (!glutGet(GLUT_INIT_STATE) && (!display || !*display)) return;
    failure.status = status;
    // Set before glutInit, which may itself fail, and after the status that the handler exits
    // with.
    glutInitErrorFunc(quiet_glut_error);
    if (!glutGet(GLUT_INIT_STATE)) {
        int argc = 1;
        char name[] = "tarsipel";
        char *argv[] = {name, nullptr};
        glutInit(&argc, argv);
    }
    wrap_failure(message);
    // Without this, closing the window would end the program inside GLUT, and the caller could not
    // exit with its own status.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    // The height needs the line count, so the wrapping comes first: two lines give 680 x 112, with
    // baselines at 32 and 52 and the closing hint at 96.
    glutInitWindowSize(failure_columns * 9 + 32, 32 + 20 * failure.line_count + 40);
    glutCreateWindow("tarsipel: cannot play");
    name_current_window("tarsipel: cannot play");
    glutDisplayFunc(draw_failure);
    glutKeyboardFunc(close_failure);
    glutSpecialFunc(close_failure_special);
    glutMouseFunc(close_failure_click);
    glutCloseFunc(close_failure_window);
    // It closes by itself after a while, so a program started by a script never hangs on it.
    for (int tenths = 0; !failure.closed && tenths < 300; tenths++) {
        glutMainLoopEvent();
        timespec nap = {0, 100000000};
        nanosleep(&nap, nullptr);
    }
}
