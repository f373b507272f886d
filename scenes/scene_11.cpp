// Mesh over swirling backdrop (patterns 36 to 38).
//
// mesh_05, sphere-mapped and solid, turns slowly in front of the picture seen through the
// swirling warp grid. The camera cuts to a new place every half pattern and the swirl jumps
// forward with it. A soft glow of the mesh goes on, and two scrolling strips of the same
// picture over the left quarter; over the last half pattern all but the strips fade out.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "fx/glow_corner.h"
#include "fx/warp.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include "scenes/scenes.h"
#include <cmath>

// One strip over the left quarter, the picture's first coordinate a0..a1 down the screen and
// its second v0..v1 across.
static void draw_strip(float a0, float a1, float v0, float v1) {
    glBegin(GL_POLYGON);
    glTexCoord2f(a0, v0); glVertex2f(0, 0);
    glTexCoord2f(a0, v1); glVertex2f(0.25, 0);
    glTexCoord2f(a1, v1); glVertex2f(0.25, 1);
    glTexCoord2f(a1, v0); glVertex2f(0, 1);
    glEnd();
}

void draw_picture_strips(float t, int k, float grey) {
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    disable_texture_generation();
    load_texture_identity();
    load_screen_ortho_y_down();
    glColor3f(grey, grey, grey);
    glBindTexture(GL_TEXTURE_2D, tex_vepsor);
    double u0 = 0.77 * k + 0.5 * t, w0 = -0.4 * t - 0.77 * k;
    draw_strip((float)u0, (float)(u0 + 0.5), 0, 0.5f);  // scrolls forward
    draw_strip((float)w0, (float)(w0 + 0.5), 0.5f, 1);  // and back, more slowly
}

// The environment repeats twice and slides sideways; the camera of cut k; the slow turn.
static void draw_turning_mesh(float t, int k) {
    load_texture_identity();
    glScalef(2, 2, 2);
    glTranslatef(t, 0, 0);
    load_perspective(110, 0.1, 100);
    gluLookAt(1.5 * std::sin(k + 0.5), std::cos(pi * k), 1.5 * std::cos(k + 0.5),
              0.75 * std::cos(k + 2.0), 0, 0.75 * std::sin(k + 2.0), 0, 1, 0);
    glRotatef(90 * t, 0, 1, 0);
}

void scene_11(float t) {
    int k = (int)(2 * t);
    float b = t < 1.5 ? 1 : (float)(1 - 2 * (t - 1.5));

    clear_to_black();
    set_solid_sphere_map_state();

    // The glow source: the mesh small in the corner.
    begin_glow_corner();
    glColor3f(b, b, b);
    draw_turning_mesh(t, k);
    glBindTexture(GL_TEXTURE_2D, tex_red2envi);
    glCallList(mesh_05);
    end_glow_corner();

    draw_warp_grid(k + t, tex_vepsor, b);  // the swirl jumps forward by 1 at each cut

    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glClear(GL_DEPTH_BUFFER_BIT);
    draw_turning_mesh(t, k);
    glColor3f(b, b, b);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, tex_red2envi);
    glCallList(mesh_05);

    glow_add_soft(0.25f);

    glColor3f(1, 1, 1);
    draw_picture_strips(t, k, 0.3f);  // the strips do not fade with the rest
}
