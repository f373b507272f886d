// A private X server for tests: Xvfb on a free display number, ended with the test process.
#pragma once

// Starts Xvfb with the given screen ("1024x768x24") and points DISPLAY at it.
// Returns false when Xvfb cannot be started.
bool start_xvfb(const char *screen);
