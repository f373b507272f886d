// Box-ring corridor over a picture (patterns 10 to 11.5).
//
// The full-screen picture stays; over it the camera rushes down a spinning corridor of
// square box rings, sixteen per pattern. The rings multiply the picture by a sphere-mapped
// window of the crystal picture, a window that opens from a single texel; in the last half
// pattern they darken to black.
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/overlays.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include "scenes/scenes.h"
#include <cmath>

void scene_03(float t) {
    double third = 2 * t / 3.0;
    float s = (float)(std::pow(third, 10) + std::fmin(0.333 * t, 0.1));  // window on the picture
    float h = 16 * t;
    int n = (int)std::trunc(h);
    float f = (float)std::fmod(h, 1.0);
    float tint = t < 1 ? 1 : (float)(1 - 2 * (t - 1.0));

    clear_to_black();

    // The picture, unchanged.
    set_textured_screen_state();
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, tex_aeaeni);
    load_texture_identity();
    load_screen_ortho_y_down();
    draw_screen_quad_textured(1, 1);

    // The rings multiply the frame by what they draw.
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    enable_sphere_map();

    load_texture_identity();
    glTranslatef(0.5f, 0.5f, 0);
    glScalef(s, s, 1);
    load_perspective(130, 0.1, 100);
    gluLookAt(-2, 6 * std::sin(pi * t) - 3, -2, 0, 0, 0, 0, 1, 0);

    glColor4f(tint, tint, tint, t < 1 ? t : 1);
    glBindTexture(GL_TEXTURE_2D, tex_crysenvi);
    glPushMatrix();
    glScalef(15, 15, 15);
    glTranslatef(0, 0, -h);
    glRotatef(720 * t, 0, 0, 1);
    for (int i = n + 8; i >= n - 7; i--)
        draw_cube_ring((float)std::fabs(0.25 * (i - n) - 0.25 * f), (float)(70 * std::sin(0.2803 * i)), (float)i);
    glPopMatrix();

    beat_flash(t + 0.0625f, 8, 0.4f);
}
