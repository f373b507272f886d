// The show's window and the frame the scenes draw into: GLUT's start, the window opened full
// screen or not, the frame scaled into it, and the swaps paced to the screen. The key and
// mouse callbacks are the player's (player/keys.h).
#pragma once
#include "platform/frame_scale.h"

// glutInit with GLUT's fatal errors reported in one line led by `program`: a display that
// cannot be opened (the one named by "-display NAME", else $DISPLAY) gets a hint to run it
// under xvfb-run (and, in a Wayland session with no X display, that it has no Xwayland), any
// other error GLUT's own text; either ends the program with status 1. The display is opened
// once, by GLUT: a connection opened and closed just to look would make a server with no other
// client (xvfb-run's) reset, and GLUT's own connection right after it could then fail.
void init_glut(const char *program, int *argc, char **argv);
// The show full screen: a window at the desktop's own size, asked to cover it (the window
// manager's full-screen state), the cursor hidden. The video mode is never switched. The
// show's windows are named by platform/window_name.h.
void setup_display();
// setup_display for a show in a normal window of the given size (0 x 0: the largest 4:3
// window within three quarters of the screen): the frame is scaled into it
// as into the full screen, also after the window is resized; the cursor stays visible.
void setup_window(int width, int height);
// The window's new size: the frame is scaled into it, and without the off-screen frame the
// viewport follows it. The projection is the caller's (show/start.h's on_reshape).
void window_resized(int width, int height);
// Between full screen and a normal window, the picture's 4:3 kept either way.
void toggle_full_screen();
// Whether the show's windows (setup_display, setup_window) ask for a swap interval of 1 when
// they open (the default): each swap then waits for the screen's refresh, so a GPU shows whole
// frames at the screen's rate. Off (--no-vsync), they ask for 0 where the driver can: frames
// as fast as they are drawn, for measuring. The tools' windows ask for nothing (the driver's
// default holds).
void set_vsync(bool on);
// The current show window's swaps wait for the refresh: the driver took an interval of 1
// (through GLX_EXT_swap_control, GLX_MESA_swap_control or GLX_SGI_swap_control).
bool swaps_paced();

// Scenes draw into an off-screen frame of frame_width x frame_height when framebuffer objects
// exist; after each frame it is scaled into the window with its 4:3 shape kept. Without them,
// into the window. After set_frame_scale_from_window the scale is first set to the largest
// that fits the window. Above scale 1 the GL must hold the frame (framebuffer objects, the
// largest renderbuffer, viewport and texture the scale needs): else the program says so in
// one line on stderr and exits with status 2, before anything is drawn.
bool create_frame();
// --scale auto: create_frame takes the largest scale whose frame fits within the window's
// size at the start (largest_scale_within).
void set_frame_scale_from_window();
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
