// The window and frame of platform/display.h in the browser: the page's canvas holds a WebGL 2
// context, the show draws into the layer's off-screen frame, and present_frame scales that
// into the canvas. There is no GLUT: what would open a window only sets the frame up.
#include "platform/display.h"
#include "platform/failure_window.h"
#include "platform/web/gl_layer.h"
#include <GL/gl.h>
#include <emscripten/html5.h>
#include <cstdio>
#include <cstdlib>

bool failures_in_window = false;
static int canvas_width = base_frame_width, canvas_height = base_frame_height;

void init_glut(const char *, int *, char **) {}

void show_failure(const char *message, int) { fprintf(stderr, "%s\n", message); }

// The context on the page's canvas (id "canvas"), drawn into the layer's frame.
static void open_canvas() {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    a.alpha = false;
    a.depth = false;
    a.stencil = false;
    a.antialias = false;
    a.preserveDrawingBuffer = false;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &a);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        fprintf(stderr, "tarsipel: this browser gives no WebGL 2 context\n");
        exit(1);
    }
    if (!start_gl_layer(frame_width, frame_height)) {
        fprintf(stderr, "tarsipel: WebGL 2 cannot hold the %d x %d frame\n", frame_width, frame_height);
        exit(2);
    }
}

void setup_display() { open_canvas(); }
void setup_window(int, int) { open_canvas(); }

void open_render_window(int *, char **, const char *, int width, int height) {
    canvas_width = width, canvas_height = height;
    open_canvas();
}

void window_resized(int width, int height) {
    canvas_width = width, canvas_height = height;
    glViewport(0, 0, frame_width, frame_height);
}

frame_rect fit_frame(int window_width, int window_height) {
    int w = window_width, h = window_width * 3 / 4;
    if (h > window_height) h = window_height, w = window_height * 4 / 3;
    return {(window_width - w) / 2, (window_height - h) / 2, w, h};
}

void present_frame() {
    frame_rect r = fit_frame(canvas_width, canvas_height);
    present_gl_frame(r.x, r.y, r.width, r.height);
}

bool frame_is_offscreen() { return true; }
void target_frame() {}

// The frame top row first, as the native read_frame gives it.
void read_frame(unsigned char *rgb) {
    const int row = frame_width * 3;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame_width, frame_height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glPopClientAttrib();
    static unsigned char line[largest_frame_scale * base_frame_width * 3];
    for (int y = 0; y < frame_height / 2; y++) {
        unsigned char *a = rgb + (size_t)y * row, *b = rgb + (size_t)(frame_height - 1 - y) * row;
        std::copy(a, a + row, line);
        std::copy(b, b + row, a);
        std::copy(line, line + row, b);
    }
}
