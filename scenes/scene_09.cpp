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
#include "scenes/scenes.h"
#include "shell/gl.h"
#include "shell/show.h"
#include <algorithm>
#include <cmath>

// Greetings: line index shows while lo <= t < hi, its own time running from lo.
struct greeting { double lo, hi; };

static const greeting greetings[] = {
    {5.5, 5.9}, {5.9, 6.3}, {6.3, 6.6}, {6.6, 6.85}, {6.85, 7.05}, {7.05, 7.3},
    {7.3, 7.7}, {7.7, 7.9}, {7.9, 8.2}, {8.2, 8.5}, {8.5, 8.8},
};

// Each band's lit box on the greetings sheet (see lit_sample_box), found on first use.
struct band_box { bool found, known; float box[4]; };
static band_box band_boxes[12];

// The window pixels a quad from (x0, y0) to (x1, y1) on the y-down screen of viewport view,
// mapped to the texture box tex, covers of the texture box lit, as a scissor box with a pixel
// to spare.
static bool lit_scissor(const GLint view[4], const float tex[4], const float lit[4], float x0, float y0,
                        float x1, float y1, GLint box[4]) {
    auto x_at = [&](float s) { return x0 + (x1 - x0) * (s - tex[0]) / (tex[1] - tex[0]); };
    auto y_at = [&](float t) { return y0 + (y1 - y0) * (t - tex[2]) / (tex[3] - tex[2]); };
    double left = view[0] + view[2] * x_at(std::max(lit[0], tex[0]));
    double right = view[0] + view[2] * x_at(std::min(lit[1], tex[1]));
    double bottom = view[1] + view[3] * (1 - y_at(std::min(lit[3], tex[3])));
    double top = view[1] + view[3] * (1 - y_at(std::max(lit[2], tex[2])));
    if (!(left <= right && bottom <= top)) return false;
    box[0] = (GLint)std::floor(left) - 1, box[1] = (GLint)std::floor(bottom) - 1;
    box[2] = (GLint)std::ceil(right) + 1 - box[0], box[3] = (GLint)std::ceil(top) + 1 - box[1];
    return true;
}

// One greeting: band index of the greetings sheet (twelve bands, top first), twenty quads
// each 1 % larger, every one multiplying the frame by one minus its colour. Where the sheet
// samples exact black a quad changes nothing, so each is cut to its band's lit box, and
// once the colour is black nothing is drawn.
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

    float t0 = index * 0.083333336f, t1 = t0 + 0.083333336f;
    band_box &band = band_boxes[index];
    if (!band.found) band.known = lit_sample_box(t0, t1, band.box), band.found = true;
    // Not under a fog colour, which would show on black texels, nor the caller's scissor.
    bool cut = band.known && !glIsEnabled(GL_FOG) && !glIsEnabled(GL_SCISSOR_TEST);
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    if (cut) glEnable(GL_SCISSOR_TEST);
    const float tex[4] = {0, 1, t0, t1};
    float h = (float)(0.05 + 0.2 * u);
    for (int i = 0; i < 20 && e > 0; i++, h = (float)(h * 1.01)) {
        GLint box[4];
        if (cut) {
            if (!lit_scissor(view, tex, band.box, 0.5f - 6 * h, 0.5f - h, 0.5f + 6 * h, 0.5f + h, box)) continue;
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
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat position[4] = {1, 1, 1, 0};
    const GLfloat diffuse[4] = {k, k, k, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);

    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    enable_sphere_map();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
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
