// The show window's icon, compiled in: drawn by make-icon (tools/make_icon) from the same
// description as the installed icons, at the sizes a window manager shows. For each size, its
// width and height, then width x height pixels as 0xAARRGGBB (alpha not premultiplied), top
// row first: the layout of the _NET_WM_ICON property (platform/window_name.h's set_show_icon).
#pragma once
#include <cstddef>
#include <cstdint>

extern const uint32_t window_icon[];
extern const size_t window_icon_length;
