// The window and the frame: 640 x 480 times the frame scale (--scale), held here.
//
// Full screen is a full-screen window at the desktop's own size: the video mode is never
// switched (on today's desktops, where X programs run through Xwayland, a mode switch crashes
// the compositor or stretches the picture). The scenes draw into a 640 x 480 framebuffer
// object exactly as into a 640 x 480 window, and each finished frame is blitted into the
// window, scaled with its 4:3 shape kept. At a larger frame scale the framebuffer object is
// that many times larger each way.
#include "platform/display.h"
#include "platform/failure_window.h"
#include "platform/gl.h"
#include "platform/window_name.h"
#include <GL/glext.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// RGBA, double buffer, depth buffer (the value 18).
static const unsigned display_mode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH;

// What the window and the frame keep between calls.
static struct {
    // For GLUT's fatal messages, set by init_glut: the program's name, which leads them, and
    // how it was started, for the hint.
    const char *program = "demo", *command = "./demo";
    bool scale_from_window = false;
    bool vsync = true;         // the show's windows ask for a swap interval of 1
    bool swaps_paced = false;  // and the current one has it
    int window_width = base_frame_width, window_height = base_frame_height;
    bool full_screen = false;
    int normal_width = 0, normal_height = 0;  // the window's size when not full screen
    bool offscreen = false;
    GLuint frame_fbo = 0;
    PFNGLGENFRAMEBUFFERSPROC gen_framebuffers;
    PFNGLBINDFRAMEBUFFERPROC bind_framebuffer;
    PFNGLGENRENDERBUFFERSPROC gen_renderbuffers;
    PFNGLBINDRENDERBUFFERPROC bind_renderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbuffer_storage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebuffer_renderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status;
    PFNGLBLITFRAMEBUFFERPROC blit_framebuffer;
} display;

void set_frame_scale_from_window() { display.scale_from_window = true; }

// GLUT calls this instead of printing and exiting by itself; it must not return.
static void on_glut_error(const char *format, va_list args) {
    if (strstr(format, "open display")) {
        // An X program under Wayland runs through Xwayland; a session without it has
        // WAYLAND_DISPLAY and no DISPLAY.
        const char *x = getenv("DISPLAY"), *wayland = getenv("WAYLAND_DISPLAY");
        const char *session = (!x || !*x) && wayland && *wayland
                                  ? "this Wayland session has no Xwayland (install or enable it)"
                                  : "run it from a graphical session";
        fprintf(stderr, "%s: no display found: %s, or with xvfb-run %s\n", display.program, session,
                display.command);
    } else {
        fprintf(stderr, "%s: ", display.program);
        vfprintf(stderr, format, args);
        fputc('\n', stderr);
    }
    exit(1);
}

void init_glut(const char *program, int *argc, char **argv) {
    display.program = program;
    if (*argc > 0) display.command = argv[0];
    glutInitErrorFunc(on_glut_error);
    glutInit(argc, argv);
}

static bool has_word(const char *list, const char *name) {
    size_t length = strlen(name);
    for (const char *p = list; p && (p = strstr(p, name)); p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == 0)) return true;
    return false;
}

void set_vsync(bool on) { display.vsync = on; }

// The current window's swap interval: 1 (swaps wait for the screen's refresh, so a GPU shows
// whole frames at the screen's rate), or 0 with --no-vsync, through whichever extension the
// driver has. GLX_SGI_swap_control cannot set 0: there the driver's default stays.
static void set_swap_interval() {
    display.swaps_paced = false;
    Display *x = glXGetCurrentDisplay();
    if (!x) return;
    const char *extensions = glXQueryExtensionsString(x, DefaultScreen(x));
    int interval = display.vsync ? 1 : 0;
    auto proc = [](const char *name) { return glXGetProcAddress((const GLubyte *)name); };
    if (has_word(extensions, "GLX_EXT_swap_control")) {
        if (auto f = (PFNGLXSWAPINTERVALEXTPROC)proc("glXSwapIntervalEXT")) {
            f(x, glXGetCurrentDrawable(), interval);
            display.swaps_paced = interval > 0;
        }
    } else if (has_word(extensions, "GLX_MESA_swap_control")) {
        if (auto f = (PFNGLXSWAPINTERVALMESAPROC)proc("glXSwapIntervalMESA"))
            display.swaps_paced = f(interval) == 0 && interval > 0;
    } else if (has_word(extensions, "GLX_SGI_swap_control") && interval > 0) {
        if (auto f = (PFNGLXSWAPINTERVALSGIPROC)proc("glXSwapIntervalSGI")) display.swaps_paced = f(interval) == 0;
    }
}

bool swaps_paced() { return display.swaps_paced; }

// A normal window's size unless told: the largest 4:3 window within three quarters of the
// screen (leaving full screen gives it too).
static void set_normal_size() {
    frame_rect normal = fit_frame(glutGet(GLUT_SCREEN_WIDTH) * 3 / 4, glutGet(GLUT_SCREEN_HEIGHT) * 3 / 4);
    display.normal_width = normal.width;
    display.normal_height = normal.height;
}

void setup_display() {
    glutInitDisplayMode(display_mode);
    int screen_width = glutGet(GLUT_SCREEN_WIDTH), screen_height = glutGet(GLUT_SCREEN_HEIGHT);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(screen_width, screen_height);
    glutCreateWindow("tarsipel");
    glutFullScreen();
    display.window_width = screen_width;  // for --scale auto
    display.window_height = screen_height;
    name_current_window("tarsipel");
    set_swap_interval();
    display.full_screen = true;
    set_normal_size();
    glutSetCursor(GLUT_CURSOR_NONE);
    create_frame();
}

void setup_window(int width, int height) {
    if (width <= 0) {
        set_normal_size();
        width = display.normal_width;
        height = display.normal_height;
    }
    glutInitDisplayMode(display_mode);
    glutInitWindowSize(width, height);
    glutCreateWindow("tarsipel");
    name_current_window("tarsipel");
    set_swap_interval();
    display.normal_width = display.window_width = width;
    display.normal_height = display.window_height = height;
    create_frame();
}

void toggle_full_screen() {
    display.full_screen = !display.full_screen;
    if (display.full_screen) {
        glutFullScreen();
        glutSetCursor(GLUT_CURSOR_NONE);
    } else {
        glutLeaveFullScreen();
        glutReshapeWindow(display.normal_width, display.normal_height);
        glutSetCursor(GLUT_CURSOR_INHERIT);
    }
}

static bool has_extension(const char *name) { return has_word((const char *)glGetString(GL_EXTENSIONS), name); }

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
    if (!display.offscreen)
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
    if (display.scale_from_window)
        set_frame_scale(largest_scale_within(display.window_width, display.window_height));
    bool made = make_frame_buffer();
    if (frame_scale > 1) {
        std::string fault = frame_scale_fault();
        if (!fault.empty()) {
            char line[320];
            snprintf(line, sizeof line, "%s: --scale %d needs a %d x %d frame, and this GL has %s", display.program,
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
    auto &d = display;
    bool found = lookup(d.gen_framebuffers, "glGenFramebuffers", "glGenFramebuffersEXT") &&
                 lookup(d.bind_framebuffer, "glBindFramebuffer", "glBindFramebufferEXT") &&
                 lookup(d.gen_renderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT") &&
                 lookup(d.bind_renderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT") &&
                 lookup(d.renderbuffer_storage, "glRenderbufferStorage", "glRenderbufferStorageEXT") &&
                 lookup(d.framebuffer_renderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT") &&
                 lookup(d.check_framebuffer_status, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT") &&
                 lookup(d.blit_framebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
    if (!found) return false;

    GLuint buffers[2];
    d.gen_renderbuffers(2, buffers);
    d.bind_renderbuffer(GL_RENDERBUFFER, buffers[0]);
    d.renderbuffer_storage(GL_RENDERBUFFER, GL_RGB8, frame_width, frame_height);
    d.bind_renderbuffer(GL_RENDERBUFFER, buffers[1]);
    d.renderbuffer_storage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, frame_width, frame_height);
    d.bind_renderbuffer(GL_RENDERBUFFER, 0);
    d.gen_framebuffers(1, &d.frame_fbo);
    d.bind_framebuffer(GL_FRAMEBUFFER, d.frame_fbo);
    d.framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    d.framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    if (d.check_framebuffer_status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        d.bind_framebuffer(GL_FRAMEBUFFER, 0);
        while (glGetError() != GL_NO_ERROR) {}
        return false;
    }
    d.offscreen = true;
    glViewport(0, 0, frame_width, frame_height);
    return true;
}

bool frame_is_offscreen() { return display.offscreen; }

frame_rect fit_frame(int width, int height) {
    if (width <= 0 || height <= 0) return {0, 0, 0, 0};
    // The largest 4:3 box that fits, centred; bars fill the rest.
    int w = width < height * 4 / 3 ? width : height * 4 / 3;
    int h = w * 3 / 4;
    return {(width - w) / 2, (height - h) / 2, w, h};
}

void present_frame() {
    if (!display.offscreen) return;
    const int window_width = display.window_width, window_height = display.window_height;
    frame_rect r = fit_frame(window_width, window_height);
    // The scene's attribute state is still in force here: save what the clear and the blit
    // obey, so the frame's state stays exactly as the scene left it.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    display.bind_framebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (r.width != window_width || r.height != window_height) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    bool same_size = r.width == frame_width && r.height == frame_height;
    display.blit_framebuffer(0, 0, frame_width, frame_height, r.x, r.y, r.x + r.width, r.y + r.height,
                             GL_COLOR_BUFFER_BIT, same_size ? GL_NEAREST : GL_LINEAR);
    display.bind_framebuffer(GL_FRAMEBUFFER, display.frame_fbo);
    glPopAttrib();
}

void target_window(int *width, int *height) {
    if (display.offscreen) display.bind_framebuffer(GL_FRAMEBUFFER, 0);
    *width = display.window_width;
    *height = display.window_height;
}

void target_frame() {
    if (display.offscreen) display.bind_framebuffer(GL_FRAMEBUFFER, display.frame_fbo);
}

void window_resized(int width, int height) {
    display.window_width = width;
    display.window_height = height;
    // Off screen, the window's size only decides the scaling: the scenes' viewport is the frame.
    if (display.offscreen) glViewport(0, 0, frame_width, frame_height);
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
    display.window_width = width;
    display.window_height = height;
    create_frame();
    window_resized(width, height);
}
