// Spiked ball and crosshair (patterns 14 to 16).
//
// Behind: mesh_04 seen from inside, six copies each turned a little further, lit by a light
// that brightens over the first quarter, all added together. In front, close to the camera:
// a crosshair of three squares snapping to new angles on the beat grid, and the ball mesh_06
// bristling with one thin box per vertex along its normal, rippling in a wave round the
// ball; the boxes fly in at the start and out at the end.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/overlays.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include "scenes/scenes.h"
#include <cmath>

// One box per vertex of mesh_06, standing out along its normal (the stored normals point
// inward, so the negative push is outward), lifted off by lift and waving by 2 A.
static void draw_normal_spines(float t, float lift) {
    for (int i = 0; i < mesh_06_vertex_count; i++) {
        const float *p = mesh_06_vertices + 3 * i, *n = mesh_06_normals + 3 * i;
        double a = 0.05 * std::sin(0.2 * i + 8 * pi * t);
        draw_oriented_box(0.2f, 0.2f, 1, n[0], n[1], n[2], 0.02f * p[0], 0.02f * p[1], 0.02f * p[2],
                          0, 0, (float)-(lift + 2 * a + 0.5));
    }
}

// A square of the crosshair in the local plane y = 0, corners (-1,0,-1), (1,0,-1), (1,0,1),
// (-1,0,1) with the given texture coordinates.
static void crosshair_square(float angle, float ax, float ay, float az, float scale, const float st[4][2]) {
    static const float corners[4][3] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    glPushMatrix();
    glRotatef(angle, ax, ay, az);
    glScalef(scale, scale, scale);
    glBegin(GL_POLYGON);
    for (int k = 0; k < 4; k++) {
        glTexCoord2fv(st[k]);
        glVertex3fv(corners[k]);
    }
    glEnd();
    glPopMatrix();
}

void scene_05(float t) {
    float a = t < 0.5 ? 2 * t : 1;
    double e = t >= 1.9 ? t - 1.9 : t < 0.1 ? 0.1 - t : 0;
    float lift = (float)(1000 * e * e);

    clear_to_black();

    // The modelview is the identity here (every frame ends with beat_flash, which leaves it
    // so): the light's direction is fixed in eye space.
    const GLfloat light_direction[4] = {-1, 0, -0.33f, 0};
    set_lit_additive_sphere_map_state(light_direction, a);
    glBindTexture(GL_TEXTURE_2D, tex_interfr2);

    load_texture_identity();
    load_perspective(90, 0.1, 100);
    gluLookAt(0, 0, 0, 0, 0, 1, 0.5, 1, 0);  // a tilted horizon

    // Six copies of the shell, each turned a little further, added up.
    glColor3f(1, 1, 1);
    glRotatef(-90 * t, 0, 1, 0);
    glRotatef(90 * t, 1, 0, 0);
    glCallList(mesh_04);
    for (int k = 0; k < 5; k++) {
        glRotatef(-5, 0, 1, 0);
        glRotatef(5, 1, 0, 0);
        glCallList(mesh_04);
    }

    // The foreground camera, slowly tumbling.
    load_perspective(70, 0.1, 100);
    gluLookAt(0, 0, 0.75, 0.3, 0.1, 0, 0, 1, 0);
    glRotatef(45 * t, (float)std::sin(1.792 * t), (float)std::sin(3.189 * t), (float)std::sin(2.492 * t));

    // The crosshair: three squares snapping to new angles on the beat grid.
    set_additive_screen_state();
    glBindTexture(GL_TEXTURE_2D, tex_crossh2);
    load_texture_identity();
    glMatrixMode(GL_MODELVIEW);
    glColor3f(0.66f, 0.66f, 0.66f);
    glRotatef(90, 1, 0, 0);
    static const float st1[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    static const float st2[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    static const float st3[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    crosshair_square(20 * (float)std::trunc(8.0 * t), 1, 0, 1, 1, st1);
    crosshair_square(15 * (float)std::trunc(0.5 + 8.0 * t), 1, 0, 0, 0.5f, st2);
    crosshair_square(5 * (float)std::trunc(32.0 * t), 0, 0, 1, 0.25f, st3);

    // The ball: its environment shrinks and repeats ever faster.
    glColor3f(1, 1, 1);
    float u = (float)((double)t * t * t + 0.3);
    load_texture_identity();
    glScalef(u, u, u);
    glMatrixMode(GL_MODELVIEW);
    glScalef(0.1f, 0.1f, 0.1f);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    enable_sphere_map();
    glBindTexture(GL_TEXTURE_2D, tex_crysenvi);
    glCallList(mesh_06);
    draw_normal_spines(t, lift);

    beat_flash(t + 0.0625f, 8, 0.4f);
}
