// Mesh in a textured tube (patterns 38 to 40).
//
// mesh_02 spins about two axes in the middle of a long open tube that turns with it; the
// camera rises and sinks on a triangle wave, looking down at the centre. A sharp glow of the
// mesh and the scrolling picture strips of the scene before go on top. In the last half
// pattern mesh and tube are flung away along the mesh's vertical axis and the strips fade.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "fx/glow_corner.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include "scenes/scenes.h"
#include <cmath>

enum { tube_rings = 32, tube_steps = 32 };

// A tube of radius 5 along z, rings 3 apart from z = -48 to 45, open at both ends, both sides
// of the wall drawn, with the "blueenvi" picture turned a quarter round it. The turned texture
// matrix is left set.
static void draw_tube(float) {
    glPushAttrib(all_attrib_bits);
    glEnable(GL_NORMALIZE);
    disable_texture_generation();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glRotatef(90, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, tex_blueenvi);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);

    float point[tube_rings][tube_steps][3];
    for (int i = 0; i < tube_rings; i++)
        for (int j = 0; j < tube_steps; j++) {
            point[i][j][0] = (float)(5 * std::sin(j * pi / 16));
            point[i][j][1] = (float)(5 * std::cos(j * pi / 16));
            point[i][j][2] = (float)(3 * (i - 16));
        }

    // The last quad of each band closes the ring on point 0 with the texture coordinate 1.
    for (int i = 0; i < tube_rings - 1; i++)
        for (int m = 1; m <= tube_steps; m++) {
            float s0 = (m - 1) / 32.0f, s1 = m / 32.0f, v0 = i / 32.0f, v1 = (i + 1) / 32.0f;
            glBegin(GL_POLYGON);
            glTexCoord2f(s0, v0); glVertex3fv(point[i][m - 1]);
            glTexCoord2f(s1, v0); glVertex3fv(point[i][m % 32]);
            glTexCoord2f(s1, v1); glVertex3fv(point[i + 1][m % 32]);
            glTexCoord2f(s0, v1); glVertex3fv(point[i + 1][m - 1]);
            glEnd();
        }
    glPopAttrib();
}

// The environment zoom, the camera at height h and the mesh's spin and lift; both passes.
static void load_mesh_view(float t, double e, double h, double y) {
    load_texture_identity();
    glScalef((float)e, (float)e, (float)e);
    load_perspective(75, 0.1, 100);
    gluLookAt(0, h, 2, 0, -1, 0, 0, 1, 0);
    glRotatef(97 * t, 1, 0, 0);
    glRotatef(-180 * t, 0, 1, 0);
    glTranslatef(0, (float)y, 0);
}

void scene_12(float t) {
    double e = (t + 0.3) * (t + 0.3);
    int k = (int)(2 * t);
    double y = t < 1.5 ? 0.5 : 0.5 - std::pow(4 * (t - 1.5), 8);
    double h = 4.75 * triangle_wave(0.75f * t);

    clear_to_black();
    set_solid_sphere_map_state();

    // The glow source, in the white the frame starts with.
    begin_glow_corner();
    load_mesh_view(t, e, h, y);
    glBindTexture(GL_TEXTURE_2D, tex_redenvi);
    glCallList(mesh_02);
    end_glow_corner();

    set_solid_sphere_map_state();
    load_mesh_view(t, e, h, y);
    glBindTexture(GL_TEXTURE_2D, tex_redenvi);
    glCallList(mesh_02);

    // The tube's axis along the mesh's vertical axis: it shares the spin and the lift.
    glRotatef(90, 1, 0, 0);
    float c = t < 0.25 ? 2 * t : 0.5f;
    glColor3f(c, c, c);
    draw_tube(t);

    glow_add_sharp(0.4f);

    draw_picture_strips(t, k, t < 1.7 ? 0.3f : (float)(0.3 - (t - 1.7)));  // fading at the end
}
