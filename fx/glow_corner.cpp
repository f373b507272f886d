/*
 * Brackets a scene's small glow pass; the capture's matrices stay loaded, so the scene loads its
 * own again afterwards.
 */
#include "fx/glow_corner.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "platform/gl.h"
#include "platform/frame_scale.h"

void begin_glow_corner() { glViewport(0, 0, glow_capture_size, glow_capture_size); }

static void back_to_the_frame() {
    // Wipes the four reductions that the capture leaves drawn in the corner.
    clear_to_black();
    glColor3f(1, 1, 1);
    // Must follow the capture, whose attribute pop brings the corner viewport back.
    glViewport(0, 0, frame_width, frame_height);
}

void end_glow_corner() {
    glow_capture(glow_capture_size, glow_capture_size);
    back_to_the_frame();
}

void end_glow_corner_zoom(float cx, float cy) {
    glow_capture_zoom(glow_capture_size, glow_capture_size, cx, cy);
    back_to_the_frame();
}
