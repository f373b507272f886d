/*
 * Brackets a depth-only draw with one attribute push and its matching pop.
 */
#include "fx/depth_mark.h"
#include "platform/gl.h"

void begin_depth_mark() {
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT);  // func, writes, range
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}

void end_depth_mark() {
    // The pushed groups do not include the colour mask, so it is reopened here.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDepthRange(1, 1);
}

void drop_depth_mark() { glPopAttrib(); }
