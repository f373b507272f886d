// Spike cloud fly-through (patterns 42 to 43.5).
//
// The camera flies forward along z, rolling steadily with a jump every other beat, through a
// cloud of thin spinning triangles that stand on the vertices of mesh_08 along their normals
// (the mesh itself is not drawn) and through three crosshair panels, all added with the depth
// test off. The blue stepping overlay and a flash every second beat go on top; the picture
// fades in over the first quarter pattern and out over the last.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/overlays.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "scenes/scenes.h"
#include <cmath>

// One thin triangle per vertex of mesh_08, pointing along its normal and spinning about it,
// each a tenth of a turn ahead of the one before. Not static: demo-bench times it alone.
void draw_vertex_spikes(float t) {
    for (int i = 0; i < mesh_08_vertex_count; i++) {
        const float *v = mesh_08_vertices + 3 * i, *d = mesh_08_normals + 3 * i;
        draw_oriented_triangle((float)(t + 0.1 * i), 0.01f, 0.01f, 0.25f, d[0], d[1], d[2],
                               0.02f * v[0], 0.02f * v[1], 0.02f * v[2], 0, 0, 0.27f);
    }
}

// A square of side 4 at depth z, the picture's (0, 0) corner at (2, -2).
static void draw_panel(float z) {
    glBegin(GL_POLYGON);
    glTexCoord2f(0, 0); glVertex3f(2, -2, z);
    glTexCoord2f(1, 0); glVertex3f(-2, -2, z);
    glTexCoord2f(1, 1); glVertex3f(-2, 2, z);
    glTexCoord2f(0, 1); glVertex3f(2, 2, z);
    glEnd();
}

void scene_14(float t) {
    int r = (int)(0.5 + 8 * t);  // toward zero: the roll steps at t = 1/16, 3/16, ...
    float c = t < 0.25 ? 4 * t : t <= 1.25 ? 1 : (float)(1 - 4 * (t - 1.25));
    c = c < 0 ? 0 : c > 1 ? 1 : c;

    glColor3f(c, c, c);
    clear_to_black();

    set_additive_sphere_map_state();

    load_texture_identity();
    load_perspective(100, 0.01, 100);
    // Forward along +z at 4.75 units per pattern, looking one unit ahead.
    gluLookAt(0.15 * std::sin(4.192 * t), 0.15 * std::sin(5.829 * t), -4.5 + 4.75 * t,
              0, 0, -3.5 + 4.75 * t, 0, 1, 0);
    glRotatef((float)(45.7 * r + 500 * t), 0, 0, 1);

    glBindTexture(GL_TEXTURE_2D, tex_red4envi);
    draw_vertex_spikes(t);

    // Three panels a quarter turn apart, at z = -2, 0 and 2.
    disable_texture_generation();
    glBindTexture(GL_TEXTURE_2D, tex_crossh2);
    glBlendFunc(GL_ONE, GL_ONE);
    draw_panel(-2);
    glRotatef(90, 0, 0, 1);
    draw_panel(0);
    glRotatef(90, 0, 0, 1);
    draw_panel(2);

    style_steps_tinted(t, 3, c);
    beat_flash(t + 0.0625f, 8, 0.3f);
}
