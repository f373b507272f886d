// The window, the frame the scenes draw into, and the GLUT callbacks for size and keys.
#pragma once
#include "platform/measures.h"
#include <cstddef>
#include <cstdint>

// glutInit with GLUT's fatal errors reported in one line led by `program`: a display that
// cannot be opened (the one named by "-display NAME", else $DISPLAY) gets a hint to run it
// under xvfb-run, any other error GLUT's own text; either ends the program with status 1. The
// display is opened once, by GLUT: a connection opened and closed just to look would make a
// server with no other client (xvfb-run's) reset, and GLUT's own connection right after it
// could then fail.
void init_glut(const char *program, int *argc, char **argv);
// A failure that ends the program, whose line is already on stderr: with failures_in_window
// (the demo sets it; a tool in a script must not wait on a window) and stderr no terminal (the
// demo started from a menu), the line is also shown in a small window until a key or a click
// closes it, or 30 s pass. GLUT is initialised for it when it is not yet; without a display,
// or with TARSIPEL_NO_FAILURE_WINDOW in the environment (the tests), nothing is shown. The
// caller then exits with status.
extern bool failures_in_window;
void show_failure(const char *message, int status);
void setup_display();
// The icon the show's windows carry from when they open (as _NET_WM_ICON, which window
// managers and task switchers show): for each size its width, height and width x height
// pixels as 0xAARRGGBB. The data must outlive the windows; without a call they have none.
void set_show_icon(const uint32_t *icon, size_t length);
// setup_display for a show in a normal window of the given size (0 x 0: the largest 4:3
// window within three quarters of the screen): the frame is scaled into it
// as into the full screen, also after the window is resized; the cursor stays visible.
void setup_window(int width, int height);
// The window's new size: the frame is scaled into it, and without the off-screen frame the
// viewport follows it. The projection is the caller's (show/start.h's on_reshape).
void window_resized(int width, int height);
// Between full screen and a normal window, the picture's 4:3 kept either way. A show in the
// 640 x 480 video mode stays in it: leaving the mode would take the GL context with it.
void toggle_full_screen();

// Scenes draw into an off-screen frame of frame_width x frame_height when framebuffer objects
// exist; after each frame it is scaled into the window with its 4:3 shape kept. Without them,
// into the window. After set_frame_scale_from_window the scale is first set to the largest
// that fits the window. Above scale 1 the GL must hold the frame (framebuffer objects, the
// largest renderbuffer, viewport and texture the scale needs): else the program says so in
// one line on stderr and exits with status 2, before anything is drawn.
bool create_frame();
// --scale auto: create_frame takes the largest scale whose frame fits within the window's
// size at the start (all of 640N x 480N inside it), 1 when none larger does.
void set_frame_scale_from_window();
int largest_scale_within(int width, int height);
void present_frame();
bool frame_is_offscreen();
// For drawing over the window after present_frame: the window is the target, its size given;
// target_frame makes the frame the target again. Without the off-screen frame both are the
// window.
void target_window(int *width, int *height);
void target_frame();

// Where a frame of frame_width x frame_height lands in a window, 4:3 kept, centred.
struct frame_rect { int x, y, width, height; };
frame_rect fit_frame(int window_width, int window_height);

// Copies the current frame into rgb (frame_width x frame_height x 3 bytes, top row first).
void read_frame(unsigned char *rgb);

// For tools and tests: GLUT, a window (the frame's size unless told) with the demo's display mode,
// and the frame; a larger window shows the frame scaled as on a full screen. Nothing is shown
// full screen and no sound device is opened. The projection is left as GL starts it: the
// show's start-up one comes with on_reshape (show/start.h).
void open_render_window(int *argc, char **argv, const char *title, int width = base_frame_width,
                        int height = base_frame_height);
