// The window and the frame: 640 x 480 times the frame scale (--scale), held here.
//
// The demo wants a 640 x 480 full-screen mode, which most X servers today cannot switch to
// (freeglut changes modes only through XF86VidMode). So the game mode is used only when GLUT
// can really enter it; otherwise a full-screen window at the desktop's size is opened. Either
// way the scenes draw into a 640 x 480 framebuffer object exactly as into a 640 x 480 window,
// and each finished frame is blitted into the window, scaled with its 4:3 shape kept. At a
// larger frame scale the framebuffer object is that many times larger each way.
#include "platform/display.h"
#include "platform/gl.h"
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <ctime>
#include <unistd.h>

// RGBA, double buffer, depth buffer (the value 18).
static const unsigned display_mode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH;

int frame_scale = 1, frame_width = base_frame_width, frame_height = base_frame_height;
static bool scale_from_window;

void set_frame_scale(int n) {
    frame_scale = n;
    frame_width = base_frame_width * n;
    frame_height = base_frame_height * n;
}

void set_frame_scale_from_window() { scale_from_window = true; }

int largest_scale_within(int width, int height) {
    int n = largest_frame_scale;
    while (n > 1 && (base_frame_width * n > width || base_frame_height * n > height)) n--;
    return n;
}

static int window_width = base_frame_width, window_height = base_frame_height;
static bool game_mode, full_screen;
static int normal_width, normal_height;  // the window's size when not full screen
static bool offscreen;
static GLuint frame_fbo;

static PFNGLGENFRAMEBUFFERSPROC gen_framebuffers;
static PFNGLBINDFRAMEBUFFERPROC bind_framebuffer;
static PFNGLGENRENDERBUFFERSPROC gen_renderbuffers;
static PFNGLBINDRENDERBUFFERPROC bind_renderbuffer;
static PFNGLRENDERBUFFERSTORAGEPROC renderbuffer_storage;
static PFNGLFRAMEBUFFERRENDERBUFFERPROC framebuffer_renderbuffer;
static PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status;
static PFNGLBLITFRAMEBUFFERPROC blit_framebuffer;

// For GLUT's fatal messages, set by init_glut: the program's name, which leads them, and how
// it was started, for the hint.
static const char *glut_program = "demo", *glut_command = "./demo";

// Set while a failure's window opens: GLUT's own errors then end the program quietly, with
// the failure's status (its line is on stderr already).
static int failure_status = -1;

// GLUT calls this instead of printing and exiting by itself; it must not return.
static void on_glut_error(const char *format, va_list args) {
    if (failure_status >= 0) exit(failure_status);
    if (strstr(format, "open display")) {
        fprintf(stderr, "%s: no display found: run it from a graphical session, or with xvfb-run %s\n",
                glut_program, glut_command);
    } else {
        fprintf(stderr, "%s: ", glut_program);
        vfprintf(stderr, format, args);
        fputc('\n', stderr);
    }
    exit(1);
}

void init_glut(const char *program, int *argc, char **argv) {
    glut_program = program;
    if (*argc > 0) glut_command = argv[0];
    glutInitErrorFunc(on_glut_error);
    glutInit(argc, argv);
}

static const uint32_t *show_icon;
static size_t show_icon_length;

void set_show_icon(const uint32_t *icon, size_t length) {
    show_icon = icon;
    show_icon_length = length;
}

// The icon on the current window. Xlib hands 32-bit property items over as longs, so the
// pixels are widened once, here.
static void put_show_icon(Display *display, Window window) {
    if (!show_icon_length) return;
    std::vector<unsigned long> items(show_icon, show_icon + show_icon_length);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char *)items.data(), (int)items.size());
}

// The show's window is "tarsipel" by title and by class, which desktops match a launcher by,
// and carries the show's icon.
static void name_show_window() {
    glutSetWindowTitle("tarsipel");
    char name[] = "tarsipel";
    XClassHint hint = {name, name};
    if (Display *display = glXGetCurrentDisplay()) {
        XSetClassHint(display, glXGetCurrentDrawable(), &hint);
        put_show_icon(display, glXGetCurrentDrawable());
        XFlush(display);  // now, not at the first frame after the assets
    }
}

// A normal window's size unless told: the largest 4:3 window within three quarters of the
// screen (leaving full screen gives it too).
static void set_normal_size() {
    frame_rect normal = fit_frame(glutGet(GLUT_SCREEN_WIDTH) * 3 / 4, glutGet(GLUT_SCREEN_HEIGHT) * 3 / 4);
    normal_width = normal.width;
    normal_height = normal.height;
}

void setup_display() {
    glutInitDisplayMode(display_mode);
    glutGameModeString("640x480:32");
    game_mode = glutGameModeGet(GLUT_GAME_MODE_POSSIBLE) && glutEnterGameMode() &&
                glutGameModeGet(GLUT_GAME_MODE_ACTIVE);
    int screen_width = glutGet(GLUT_SCREEN_WIDTH), screen_height = glutGet(GLUT_SCREEN_HEIGHT);
    if (!game_mode) {
        glutInitWindowPosition(0, 0);
        glutInitWindowSize(screen_width, screen_height);
        glutCreateWindow("tarsipel");
        glutFullScreen();
    }
    window_width = game_mode ? base_frame_width : screen_width;  // for --scale auto
    window_height = game_mode ? base_frame_height : screen_height;
    name_show_window();
    full_screen = true;
    set_normal_size();
    glutSetCursor(GLUT_CURSOR_NONE);
    create_frame();
}

void setup_window(int width, int height) {
    if (width <= 0) {
        set_normal_size();
        width = normal_width;
        height = normal_height;
    }
    glutInitDisplayMode(display_mode);
    glutInitWindowSize(width, height);
    glutCreateWindow("tarsipel");
    name_show_window();
    normal_width = window_width = width;
    normal_height = window_height = height;
    create_frame();
}

void toggle_full_screen() {
    if (game_mode) return;
    full_screen = !full_screen;
    if (full_screen) {
        glutFullScreen();
        glutSetCursor(GLUT_CURSOR_NONE);
    } else {
        glutLeaveFullScreen();
        glutReshapeWindow(normal_width, normal_height);
        glutSetCursor(GLUT_CURSOR_INHERIT);
    }
}

static bool has_extension(const char *name) {
    const char *list = (const char *)glGetString(GL_EXTENSIONS);
    size_t length = strlen(name);
    for (const char *p = list; p && (p = strstr(p, name)); p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == 0)) return true;
    return false;
}

template <class F> static bool lookup(F &f, const char *name, const char *ext_name) {
    f = (F)glutGetProcAddress(name);
    if (!f) f = (F)glutGetProcAddress(ext_name);
    return f != nullptr;
}

static bool make_frame_buffer();

// What the GL must hold for the frame at the scale in use: the frame's renderbuffers and
// viewport, and the largest copy of it into a texture (not a power of two at scale 3). Empty
// when it holds them, else what is missing.
static std::string frame_scale_fault() {
    GLint texture = 0, viewport[2] = {0, 0}, renderbuffer = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    while (glGetError() != GL_NO_ERROR) {}
    char text[160];
    int copy = largest_frame_copy * frame_scale;
    if (!offscreen)
        snprintf(text, sizeof text, "no framebuffer objects for an off-screen frame");
    else if (renderbuffer < frame_width)
        snprintf(text, sizeof text, "renderbuffers of at most %d pixels a side", renderbuffer);
    else if (viewport[0] < frame_width || viewport[1] < frame_height)
        snprintf(text, sizeof text, "a viewport of at most %d x %d", viewport[0], viewport[1]);
    else if (texture < copy)
        snprintf(text, sizeof text, "textures of at most %d pixels a side", texture);
    else if ((copy & (copy - 1)) != 0 && !has_extension("GL_ARB_texture_non_power_of_two"))
        snprintf(text, sizeof text, "no textures of %d x %d (not a power of two)", copy, copy);
    else
        return "";
    return text;
}

bool create_frame() {
    if (scale_from_window) set_frame_scale(largest_scale_within(window_width, window_height));
    bool made = make_frame_buffer();
    if (frame_scale > 1) {
        std::string fault = frame_scale_fault();
        if (!fault.empty()) {
            char line[320];
            snprintf(line, sizeof line, "%s: --scale %d needs a %d x %d frame, and this GL has %s", glut_program,
                     frame_scale, frame_width, frame_height, fault.c_str());
            fprintf(stderr, "%s\n", line);
            show_failure(line, 2);
            exit(2);
        }
    }
    return made;
}

static bool make_frame_buffer() {
    bool core = has_extension("GL_ARB_framebuffer_object");
    bool ext = has_extension("GL_EXT_framebuffer_object") && has_extension("GL_EXT_framebuffer_blit");
    if (!core && !ext) return false;
    bool found = lookup(gen_framebuffers, "glGenFramebuffers", "glGenFramebuffersEXT") &&
                 lookup(bind_framebuffer, "glBindFramebuffer", "glBindFramebufferEXT") &&
                 lookup(gen_renderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT") &&
                 lookup(bind_renderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT") &&
                 lookup(renderbuffer_storage, "glRenderbufferStorage", "glRenderbufferStorageEXT") &&
                 lookup(framebuffer_renderbuffer, "glFramebufferRenderbuffer",
                        "glFramebufferRenderbufferEXT") &&
                 lookup(check_framebuffer_status, "glCheckFramebufferStatus",
                        "glCheckFramebufferStatusEXT") &&
                 lookup(blit_framebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
    if (!found) return false;

    GLuint buffers[2];
    gen_renderbuffers(2, buffers);
    bind_renderbuffer(GL_RENDERBUFFER, buffers[0]);
    renderbuffer_storage(GL_RENDERBUFFER, GL_RGB8, frame_width, frame_height);
    bind_renderbuffer(GL_RENDERBUFFER, buffers[1]);
    renderbuffer_storage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, frame_width, frame_height);
    bind_renderbuffer(GL_RENDERBUFFER, 0);
    gen_framebuffers(1, &frame_fbo);
    bind_framebuffer(GL_FRAMEBUFFER, frame_fbo);
    framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    if (check_framebuffer_status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        bind_framebuffer(GL_FRAMEBUFFER, 0);
        while (glGetError() != GL_NO_ERROR) {}
        return false;
    }
    offscreen = true;
    glViewport(0, 0, frame_width, frame_height);
    return true;
}

bool frame_is_offscreen() { return offscreen; }

frame_rect fit_frame(int width, int height) {
    if (width <= 0 || height <= 0) return {0, 0, 0, 0};
    // The largest 4:3 box that fits, centred; bars fill the rest.
    int w = width < height * 4 / 3 ? width : height * 4 / 3;
    int h = w * 3 / 4;
    return {(width - w) / 2, (height - h) / 2, w, h};
}

void present_frame() {
    if (!offscreen) return;
    frame_rect r = fit_frame(window_width, window_height);
    // The scene's attribute state is still in force here: save what the clear and the blit
    // obey, so the frame's state stays exactly as the scene left it.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    bind_framebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (r.width != window_width || r.height != window_height) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    bool same_size = r.width == frame_width && r.height == frame_height;
    blit_framebuffer(0, 0, frame_width, frame_height, r.x, r.y, r.x + r.width, r.y + r.height,
                     GL_COLOR_BUFFER_BIT, same_size ? GL_NEAREST : GL_LINEAR);
    bind_framebuffer(GL_FRAMEBUFFER, frame_fbo);
    glPopAttrib();
}

void target_window(int *width, int *height) {
    if (offscreen) bind_framebuffer(GL_FRAMEBUFFER, 0);
    *width = window_width;
    *height = window_height;
}

void target_frame() {
    if (offscreen) bind_framebuffer(GL_FRAMEBUFFER, frame_fbo);
}

void window_resized(int width, int height) {
    window_width = width;
    window_height = height;
    // Off screen, the window's size only decides the scaling: the scenes' viewport is the frame.
    if (offscreen) glViewport(0, 0, frame_width, frame_height);
    else glViewport(0, 0, width, height);
}

void read_frame(unsigned char *rgb) {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, frame_width, frame_height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    // GL reads the bottom row first; the image is stored top row first.
    const int row = frame_width * 3;
    static unsigned char swap[base_frame_width * largest_frame_scale * 3];
    for (int y = 0; y < frame_height / 2; y++) {
        unsigned char *a = rgb + y * row, *b = rgb + (frame_height - 1 - y) * row;
        memcpy(swap, a, row);
        memcpy(a, b, row);
        memcpy(b, swap, row);
    }
    glPopClientAttrib();
}

void open_render_window(int *argc, char **argv, const char *title, int width, int height) {
    init_glut(title, argc, argv);
    glutInitDisplayMode(display_mode);
    glutInitWindowSize(width, height);
    glutCreateWindow(title);
    window_width = width;
    window_height = height;
    create_frame();
    window_resized(width, height);
}

// The failure's lines, wrapped at spaces to fit a small window; drawn by draw_failure.
enum { failure_columns = 72, failure_rows = 8 };
static char failure_lines[failure_rows][failure_columns + 1];
static int failure_line_count;
static bool failure_closed;

static void wrap_failure(const char *text) {
    failure_line_count = 0;
    while (*text && failure_line_count < failure_rows) {
        size_t n = strlen(text);
        if (n > failure_columns) {
            n = failure_columns;
            while (n > 0 && text[n] != ' ') n--;
            if (n == 0) n = failure_columns;
        }
        memcpy(failure_lines[failure_line_count], text, n);
        failure_lines[failure_line_count++][n] = 0;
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
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    for (int i = 0; i < failure_line_count; i++) {
        glRasterPos2i(16, 32 + 20 * i);
        glutBitmapString(GLUT_BITMAP_9_BY_15, (const unsigned char *)failure_lines[i]);
    }
    glColor3f(0.7f, 0.7f, 0.7f);
    glRasterPos2i(16, height - 16);
    glutBitmapString(GLUT_BITMAP_9_BY_15, (const unsigned char *)"Press a key or click to close.");
    glutSwapBuffers();
}

static void close_failure(unsigned char, int, int) { failure_closed = true; }
static void close_failure_special(int, int, int) { failure_closed = true; }
static void close_failure_click(int, int state, int, int) { failure_closed = state == GLUT_DOWN || failure_closed; }
static void close_failure_window() { failure_closed = true; }

bool failures_in_window;

void show_failure(const char *message, int status) {
    // On a terminal the line is seen; the tests, which read it from a file, say so.
    if (!failures_in_window || isatty(2) || getenv("TARSIPEL_NO_FAILURE_WINDOW")) return;
    const char *display = getenv("DISPLAY");
    if (!glutGet(GLUT_INIT_STATE) && (!display || !*display)) return;
    failure_status = status;
    if (!glutGet(GLUT_INIT_STATE)) {
        int argc = 1;
        char *argv[] = {(char *)glut_program, nullptr};
        glutInitErrorFunc(on_glut_error);
        glutInit(&argc, argv);
    }
    wrap_failure(message);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    glutInitWindowSize(failure_columns * 9 + 32, 32 + 20 * failure_line_count + 40);
    glutCreateWindow("tarsipel: cannot play");
    if (Display *display = glXGetCurrentDisplay()) put_show_icon(display, glXGetCurrentDrawable());
    glutDisplayFunc(draw_failure);
    glutKeyboardFunc(close_failure);
    glutSpecialFunc(close_failure_special);
    glutMouseFunc(close_failure_click);
    glutCloseFunc(close_failure_window);
    // It closes by itself after a while, so a program started by a script never hangs on it.
    for (int tenths = 0; !failure_closed && tenths < 300; tenths++) {
        glutMainLoopEvent();
        timespec nap = {0, 100000000};
        nanosleep(&nap, nullptr);
    }
}
