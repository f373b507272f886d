// Bursting mesh over a picture (patterns 20 to 22).
//
// The full-screen picture stays; in front mesh_01 turns slowly, solid and sphere-mapped.
// Every quarter pattern a copy of its skin bursts off it: each triangle flies outward along
// its first vertex's normal, spinning about its own random axis, and fades out before the
// next burst starts from the surface again. A full flash opens the scene.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/overlays.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include "scenes/scenes.h"
#include <cmath>

// The triangles of mesh_01 at burst phase e (0 to 1), drawn one by one at the list's scale,
// so that at e = 0 they lie exactly on the solid mesh. The stored normals point inward: the
// push along minus the normal is outward.
static void draw_exploded_mesh(float e) {
    for (int k = 0; k < mesh_01_triangles; k++) {
        const GLuint *corner = mesh_01_indices + 3 * k;
        const float *p0 = mesh_01_vertices + 3 * corner[0], *n0 = mesh_01_normals + 3 * corner[0];
        const vec4 &axis = random_directions[k % 1000];
        glPushMatrix();
        glTranslatef(-2 * e * n0[0], -2 * e * n0[1], -2 * e * n0[2]);
        glTranslatef(0.02f * p0[0], 0.02f * p0[1], 0.02f * p0[2]);  // spin about the first corner
        glRotatef(360 * e, axis.x, axis.y, axis.z);
        glTranslatef(-0.02f * p0[0], -0.02f * p0[1], -0.02f * p0[2]);
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; i++) {
            const float *p = mesh_01_vertices + 3 * corner[i], *n = mesh_01_normals + 3 * corner[i];
            glNormal3f(n[0], n[1], n[2]);
            glVertex3f(0.02f * p[0], 0.02f * p[1], 0.02f * p[2]);
        }
        glEnd();
        glPopMatrix();
    }
}

void scene_08(float t) {
    glClearColor(1, 1, 1, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The picture over the whole screen.
    glColor3f(1, 1, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    disable_texture_generation();
    glDisable(GL_BLEND);
    load_texture_identity();
    load_screen_ortho(0, 1, 1, 0);
    glBindTexture(GL_TEXTURE_2D, tex_sidedude);
    draw_screen_quad_textured(1, 1);

    // The mesh at the origin sits off to the lower left of the view.
    load_texture_identity();
    load_perspective(90, 0.01, 100);
    gluLookAt(0, 0, 3.5, 2, 1, 0, 0, 1, 0);
    glRotatef(90 * t, (float)std::sin(pi * t), 1, (float)std::cos(pi * t));

    set_solid_sphere_map_state();
    glBindTexture(GL_TEXTURE_2D, tex_red6envi);
    glCallList(mesh_01);

    // The burst: a new one every quarter pattern, fading as 1 - e^3.
    glDisable(GL_CULL_FACE);
    double e = std::fmod(0.25 + 4.0 * t, 1.0);
    glColor4f(1, 1, 1, (float)(1 - e * e * e));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (0.1875 < t && t < 1.9375) draw_exploded_mesh((float)e);

    beat_flash(t + 0.0625f, 8, 0.4f);
    if (t < 0.25) beat_flash(t, 4, 1);  // the opening flash
}
