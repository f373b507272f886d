// The show's frames in the browser: what the page calls. The start-up of the native tools
// (show/start.h) with the page's canvas for a window, the warm-up to a time, a frame at a time,
// and the frame read back and hashed as demo-render hashes it.
#include "assets/picture_layout.h"
#include "platform/display.h"
#include "platform/gl.h"
#include "platform/web/gl_programs.h"
#include "show/start.h"
#include "show/timeline.h"
#include "show/warm_up.h"
#include <emscripten/emscripten.h>
#include <cstdint>
#include <cstdio>
#include <vector>

static std::vector<unsigned char> rgb_frame;

extern "C" {

// The pictures the page must put into the file system before web_start: their paths.
EMSCRIPTEN_KEEPALIVE int web_picture_count() { return picture_count; }
EMSCRIPTEN_KEEPALIVE const char *web_picture_path(int i) { return picture_layouts[i].path; }

// Start-up as demo-render has it: the canvas of the frame's size, then the assets. 0 when the
// show can be drawn.
EMSCRIPTEN_KEEPALIVE int web_start() {
    static char name[] = "tarsipel-web";
    char *argv[] = {name, nullptr};
    int argc = 1;
    rgb_frame.resize((size_t)frame_width * frame_height * 3);
    int status = start_program(name, &argc, argv, tool_window, frame_width, frame_height);
    return status < 0 ? 0 : status;
}

// Draws from now on without the layer's stages in mask (platform/web/gl_programs.h).
EMSCRIPTEN_KEEPALIVE void web_leave_out_stages(unsigned mask) { stages_left_out = mask; }

EMSCRIPTEN_KEEPALIVE double web_frame_time(int frame) { return show_frame_time(frame); }
EMSCRIPTEN_KEEPALIVE int web_first_frame(double time) { return first_show_frame(time); }
EMSCRIPTEN_KEEPALIVE void web_warm_up(double time) { warm_up_to(time); }

// One frame at a demo time, shown on the canvas; the GL error it reported (0 for none).
EMSCRIPTEN_KEEPALIVE unsigned web_draw(double time) {
    unsigned error = draw_frame_saved((float)time);
    present_frame();
    return error;
}

// The frame last drawn shown again, scaled into the canvas as it is now (after a resize).
EMSCRIPTEN_KEEPALIVE void web_present() { present_frame(); }

// Waits for the frame's drawing to be done (a one-pixel read-back: WebGL's finish does not
// wait), for timing frames.
EMSCRIPTEN_KEEPALIVE void web_finish() {
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// The frame read back, width x height x 3 bytes, top row first.
EMSCRIPTEN_KEEPALIVE const unsigned char *web_read_frame() {
    read_frame(rgb_frame.data());
    return rgb_frame.data();
}
EMSCRIPTEN_KEEPALIVE int web_frame_width() { return frame_width; }
EMSCRIPTEN_KEEPALIVE int web_frame_height() { return frame_height; }

// The 64-bit FNV-1a hash of the frame last read back, in hex as demo-render's lists have it.
EMSCRIPTEN_KEEPALIVE const char *web_frame_hash() {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : rgb_frame) h = (h ^ c) * 1099511628211ull;
    static char text[17];
    snprintf(text, sizeof text, "%016llx", (unsigned long long)h);
    return text;
}

}  // extern "C"

int main() { return 0; }

// The depth of a box of the frame as the layer reads it back (GL_DEPTH_COMPONENT as floats),
// bottom row first: for checking the depth read-back against the native frame's.
extern "C" EMSCRIPTEN_KEEPALIVE const float *web_read_depth(int x, int y, int width, int height) {
    static std::vector<float> depth;
    depth.resize((size_t)width * height);
    glReadPixels(x, y, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth.data();
}
