/*
 * Draws overlay text between a begin that saves the attributes and both matrices and an end that
 * pops them in reverse order.
 */
#include "player/window_text.h"
#include "platform/display.h"
#include "platform/gl.h"
#include <initializer_list>

void begin_window_text(int *width, int *height) {
    target_window(width, height);
    glPushAttrib(all_attrib_bits);
    for (GLenum state : {GL_TEXTURE_2D, GL_LIGHTING, GL_DEPTH_TEST, GL_BLEND, GL_FOG, GL_CULL_FACE,
                         GL_ALPHA_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_COLOR_LOGIC_OP})
        glDisable(state);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, *width, *height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, *width, *height, 0, -1, 1);  // window pixels, y down
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void end_window_text() {
    // Pops the modelview first because begin left that mode current; drawing in between must keep
    // it so.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();  // the matrix mode, viewport and states come back
    target_frame();
}

int text_width(const char *text) { return glutBitmapLength(GLUT_BITMAP_9_BY_15, (const unsigned char *)text); }

void draw_text_line(int x, int y, const char *text) {
    glColor3f(0, 0, 0);
    // Ten characters measure 90 pixels, so the band is 98 wide, 4 spare on each side.
    glRecti(x, y, x + 8 + text_width(text), y + text_line_height);
    // Set before glRasterPos2i, which latches the current colour for the bitmaps.
    glColor3f(1, 1, 0.6f);
    glRasterPos2i(x + 4, y + 16);
    glutBitmapString(GLUT_BITMAP_9_BY_15, (const unsigned char *)text);
}
