// A failure that ends the program, shown in a small window for a viewer who started the demo
// from a menu and sees no terminal.
#pragma once

// The failure's line is already on stderr. With failures_in_window (the demo sets it; a tool
// in a script must not wait on a window) and stderr no terminal, the line is also shown in a
// small window, titled "tarsipel: cannot play" and of the show's class and icon, until a key
// or a click closes it, or 30 s pass. GLUT is initialised for it when it is not yet, and its
// fatal errors then end the program with status, quietly (the line is out already); without
// a display, or with TARSIPEL_NO_FAILURE_WINDOW in the environment (the tests), nothing is
// shown. The caller then exits with status.
extern bool failures_in_window;
void show_failure(const char *message, int status);
