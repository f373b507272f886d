// Tumbling shells and greetings (patterns 22 to 34, the longest scene).
//
// Six nested, ever smaller copies of mesh_04, lit and sphere-mapped, are added onto the
// picture and tumble about a wandering axis. For ten patterns mesh_08 rolls past the camera,
// solid. Between 5.5 and 8.8 eleven greetings zoom in at the middle as dark smeared text.
// The first two patterns only darken what the frame already holds, leaving trails; from 2 on
// every frame starts from black. From 10 the light fades while scene 10 draws over this one.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/lit_texels.h"
#include "fx/overlays.h"
#include "fx/pixel_shortcuts.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include "scenes/scenes.h"
#include <cmath>

// Greetings: line index shows while lo <= t < hi, its own time running from lo.
struct greeting { double lo, hi; };

static const greeting greetings[] = {
    {5.5, 5.9}, {5.9, 6.3}, {6.3, 6.6}, {6.6, 6.85}, {6.85, 7.05}, {7.05, 7.3},
    {7.3, 7.7}, {7.7, 7.9}, {7.9, 8.2}, {8.2, 8.5}, {8.5, 8.8},
};

// The greetings sheet: twelve bands, top first.
enum { greeting_bands = 12 };
static const float band_height = 0.083333336f;

// Each band's lit box on the sheet (see lit_sample_box), found before the show.
struct band_box { bool known; float box[4]; };
static band_box band_boxes[greeting_bands];

void find_greeting_boxes() {
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, tex_greetmap);
    for (int i = 0; i < greeting_bands; i++) {
        float t0 = i * band_height;
        band_boxes[i].known = lit_sample_box(t0, t0 + band_height, band_boxes[i].box);
    }
    glPopAttrib();
}

// One greeting: band index of the greetings sheet, twenty quads each 1 % larger, every one
// multiplying the frame by one minus its colour.
static void greet_line(float u, int index) {
    glPushAttrib(all_attrib_bits);
    load_texture_identity();
    load_screen_ortho(0, 1, 1, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex_greetmap);
    disable_texture_generation();

    float e = u < 0.05 ? 4 * u : (float)(0.25 - u);  // up to 0.2 at 0.05, gone at 0.25
    if (e < 0) e = 0;
    glColor3f(e, e, e);

    float t0 = index * band_height, t1 = t0 + band_height;
    // The shortcut (fx/lit_texels.h): where the sheet samples exact black, or anywhere once
    // the colour is black, a quad changes nothing, so each is cut to its band's lit box. Not
    // under a fog colour, which would show on black texels, nor the caller's scissor.
    const band_box &band = band_boxes[index];
    bool cut = pixel_shortcuts && band.known && !glIsEnabled(GL_FOG) && !glIsEnabled(GL_SCISSOR_TEST);
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    if (cut) glEnable(GL_SCISSOR_TEST);
    const float tex[4] = {0, 1, t0, t1};
    float h = (float)(0.05 + 0.2 * u);
    for (int i = 0; i < 20; i++, h = (float)(h * 1.01)) {
        GLint box[4];
        if (cut) {
            if (e <= 0 || !lit_window_box(view, tex, band.box, 0.5f - 6 * h, 0.5f - h, 0.5f + 6 * h, 0.5f + h, box))
                continue;
            glScissor(box[0], box[1], box[2], box[3]);
        }
        glBegin(GL_POLYGON);
        glTexCoord2f(0, t0); glVertex3f(0.5f - 6 * h, 0.5f - h, 1);
        glTexCoord2f(1, t0); glVertex3f(0.5f + 6 * h, 0.5f - h, 1);
        glTexCoord2f(1, t1); glVertex3f(0.5f + 6 * h, 0.5f + h, 1);
        glTexCoord2f(0, t1); glVertex3f(0.5f - 6 * h, 0.5f + h, 1);
        glEnd();
    }
    glPopAttrib();
}

void scene_09(float t) {
    float k = t < 10 ? 1 : 1 - (t - 10) / 2;              // light level
    float d = (float)(std::sin(pi * t) + 1);               // swell
    float texture_scale = (float)(0.4 * d);
    float m = (float)(1 - 0.025 * d);                      // each shell m times the last
    float texture_step = (float)(1 + 0.1 * std::sin(2 * pi * t));

    glClearDepth(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    fade_black((2 - t) / 2);  // before 2, what the frame held fades; from 2 on, black
    glColor3f(1, 1, 1);

    // The modelview is the identity (fade_black left it so): the light is fixed in eye space.
    const GLfloat light_direction[4] = {1, 1, 1, 0};
    set_lit_additive_sphere_map_state(light_direction, k);
    glBindTexture(GL_TEXTURE_2D, tex_interfer);

    load_texture_identity();
    glScalef(texture_scale, texture_scale, texture_scale);
    load_perspective(50, 0.01, 100);
    gluLookAt(2, 0, 2, 0, 0, 0, 0, 1, 0);
    glRotatef(177 * t, (float)std::sin(1.582 * t), (float)std::sin(2.489 * t), (float)std::sin(1.292 * t));

    // The shells: shell i at scale m^i, its environment scaled by texture_step^(i - 1).
    for (int i = 0; i < 6; i++) {
        glScalef(m, m, m);
        glCallList(mesh_04);
        glMatrixMode(GL_TEXTURE);
        glScalef(texture_step, texture_step, texture_step);
        glMatrixMode(GL_MODELVIEW);
    }

    if (t < 10) {  // the rolling model, solid, from z = -4 to z = 8 past the camera
        glColor3f(1, 1, 1);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glColor3f(1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex_red5envi);
        load_texture_identity();
        load_perspective(90, 0.01, 100);
        gluLookAt(-1, 0, 0, 0, 0, 0, 0, 1, 0);
        glTranslatef(0, 0, 1.2f * t - 4);
        glRotatef(90 * t, 0, 0, 1);
        glCallList(mesh_08);
    }
    glColor3f(1, 1, 1);

    for (int i = 0; i < 11; i++)
        if (greetings[i].lo <= t && t < greetings[i].hi) greet_line((float)(t - greetings[i].lo), i);
}
