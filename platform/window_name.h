// What names the show's windows to the desktop: their title, class and icon.
#pragma once
#include <cstddef>
#include <cstdint>

// The icon the show's windows carry from when they open (as _NET_WM_ICON, which window
// managers and task switchers show): for each size its width, height and width x height
// pixels as 0xAARRGGBB. The data must outlive the windows; without a call they have none.
void set_show_icon(const uint32_t *icon, size_t length);
// The current GLUT window gets the title, the class "tarsipel" (which desktops match a
// launcher by) and the show's icon, sent to the server at once.
void name_current_window(const char *title);
