// Text cards: atlas cells and bands of text pictures, added to the frame.
#include "fx/text_cards.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"

// Two pictures of 2 x 8 cells, filled down the left column first.
text_cell text_cell_of(int index) {
    int k = index % 16;
    text_cell c;
    c.picture = index >= 16 ? 1 : 0;
    c.s0 = k < 8 ? 0.0f : 0.5f;
    c.t0 = (k % 8) * 0.125f;
    return c;
}

// Depth test and lighting off, additive blending, the texture on without generated
// coordinates. Inside the callers' attribute save.
static void draw_additively(GLuint texture) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    disable_texture_generation();
}

// The band t0..t1 of a picture, at its full width, on the rectangle (x0, y0)-(x1, y1).
static void band_quad(float t0, float t1, float x0, float y0, float x1, float y1) {
    glBegin(GL_POLYGON);
    glTexCoord2f(0, t0);
    glVertex2f(x0, y0);
    glTexCoord2f(1, t0);
    glVertex2f(x1, y0);
    glTexCoord2f(1, t1);
    glVertex2f(x1, y1);
    glTexCoord2f(0, t1);
    glVertex2f(x0, y1);
    glEnd();
}

void text_card(float grow, int index, float left, float top) {
    text_cell c = text_cell_of(index);
    glPushAttrib(all_attrib_bits);
    load_texture_identity();
    load_screen_ortho_y_down();
    draw_additively(c.picture ? tex_alkutxt2 : tex_alkutxt);
    float x0 = 2.1f * left - 1;
    float x1 = x0 + 3 * (0.1f + 0.05f * grow);
    float y0 = top, y1 = top + 0.1f;
    glBegin(GL_POLYGON);  // at z = 1, the near plane of the ortho box
    glTexCoord2f(c.s0, c.t0);
    glVertex3f(x0, y0, 1);
    glTexCoord2f(c.s0 + 0.5f, c.t0);
    glVertex3f(x1, y0, 1);
    glTexCoord2f(c.s0 + 0.5f, c.t0 + 0.125f);
    glVertex3f(x1, y1, 1);
    glTexCoord2f(c.s0, c.t0 + 0.125f);
    glVertex3f(x0, y1, 1);
    glEnd();
    glPopAttrib();
}

void text_smear(float spread_x, float spread_y, float t0, float t1, float level, GLuint texture) {
    glPushAttrib(all_attrib_bits);
    if (spread_x < 0) spread_x = 0;
    if (spread_y < 0) spread_y = 0;
    if (level < 0) level = 0;
    if (level > 1) level = 1;
    load_texture_identity();
    load_screen_ortho_y_down();
    draw_additively(texture);
    glColor3f(0.1f * level, 0.1f * level, 0.1f * level);
    float h = t1 - t0;
    for (int i = 0; i < 10; i++) {
        float m = i * spread_x, o = i * spread_y + h;
        band_quad(t0, t1, -m, 0.5f - o, 1 + m, 0.5f + o);
    }
    glPopAttrib();
}

void text_zoom_streak(float zoom, float drift, float t0, float t1, GLuint texture) {
    glPushAttrib(all_attrib_bits);
    if (zoom < 1) zoom = 1;
    float g = zoom - 1;
    float g50 = 50 * g;
    float b = (float)(g50 * 0.05);
    float shift = 100 * drift * g;
    load_texture_identity();
    load_screen_ortho(-1, 1, 1, -1);  // -1..1 across, y down
    draw_additively(texture);
    glPushMatrix();
    float d = t1 - t0;
    for (int i = 0; i < 20; i++) {
        glColor3f(b, b, b);
        band_quad(t0, t1, -1, -2 * d, 1, 2 * d);
        glScalef(1.02f, 1.02f, 1.02f);
        glTranslatef(shift, 0, 0);
    }
    glPopMatrix();
    glPopAttrib();
    glColor3f(1, 1, 1);
}
