// Wobbling mesh with light rays (patterns 43.5 to 48, local time -0.5 to 4).
//
// mesh_13, its vertices pushed about by triangle waves that ease into a new pose and snap
// back every eighth of a pattern, seen sphere-mapped from a camera that jumps to a new
// direction on the same beat. Behind it a small breathing cloud of soft points is the light:
// drawn into the glow corner with the mesh's black silhouette in front, smeared outward by
// the zoom blur steered by the cloud's centre and added as rays. Flashes every second beat
// and the stepping text overlay go on top. During the first half pattern the mesh fades in
// and the cloud drops into view from above.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "assets/vec.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "fx/glow_corner.h"
#include "fx/overlays.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include "scenes/scenes.h"
#include <cfloat>
#include <cmath>

enum { wobble_corners = mesh_13_triangles * 3 };

// Deforms mesh_13 for phase w into a local copy and draws it as one triangle list, each
// triangle with the face_normal of its deformed corners. Negative wave arguments (near the
// start of the scene) give triangle_wave's negative remainder and push those corners the
// other way. Not static: demo-bench times it alone.
void draw_wobble_mesh(float w) {
    vec4 moved[wobble_corners];
    float wx = 10 * w, wy = 16 * w, wz = 12 * w;
    for (int i = 0; i < wobble_corners; i++) {
        float x = mesh_13[i].x, y = mesh_13[i].y, z = mesh_13[i].z;
        moved[i].x = x + 15 * triangle_wave((float)(0.015 * z - 0.03 * y + wx));
        moved[i].y = y + 15 * triangle_wave((float)(0.03 * z - 0.015 * x + wy));
        moved[i].z = z + 15 * triangle_wave((float)(0.015 * y - 0.03 * x + wz));
        moved[i].w = 0;
    }
    glPushMatrix();
    glScalef(0.02f, 0.02f, 0.02f);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < wobble_corners; i += 3) {
        vec4 n;
        face_normal(&moved[i], &moved[i + 1], &moved[i + 2], &n);
        glNormal3f(n.x, n.y, n.z);
        glVertex3fv(&moved[i].x);
        glVertex3fv(&moved[i + 1].x);
        glVertex3fv(&moved[i + 2].x);
    }
    glEnd();
    glPopMatrix();
}

// The camera of both mesh passes: 2.5 units out along v, looking at the origin, the mesh
// lowered by half a unit.
static void load_mesh_camera(const vec4 &v) {
    load_perspective(100, 0.1, 100);
    gluLookAt(2.5 * v.x, 2.5 * v.y, 2.5 * v.z, 0, 0, 0, 0, 1, 0);
    glTranslatef(0, -0.5f, 0);
}

void scene_15(float t) {
    int k = (int)(0.5 + 8 * t);  // toward zero, also below t = 0
    vec4 v = {(float)std::sin(7 * k + 3.02872 * t), (float)std::sin(7 * k + 5.39291 * t),
              (float)std::sin(7 * k + 4.89213 * t), 0};
    // At t = 0 (k = 0) the three sines vanish together: no direction to normalise. The
    // camera takes the one it has next to that instant, on the side of t.
    if (!(vec_dot(&v, &v) >= FLT_MIN)) {
        float side = t < 0 ? -1.0f : 1.0f;
        v = {side * 3.02872f, side * 5.39291f, side * 4.89213f, 0};
    }
    vec_normalize(&v);
    float w = t >= 0 ? (float)(0.1 * std::pow(std::fmod(0.5 + 8 * t, 1.0), 3) - std::trunc(-8 * t)) : 0;
    float lx = t >= 0 ? (float)(0.25 * std::sin(4.918 * t)) : 0;
    float ly = t >= 0 ? (float)(0.25 * std::sin(3.492 * t)) : 8 * t * t;
    float m = t < 0 ? 1 + 2 * t : 1;

    clear_to_black();

    // The light cloud in the glow corner; texturing and the depth test are off at frame start.
    begin_glow_corner();
    load_screen_ortho(-1, 1, -1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glPointSize(4);
    glBegin(GL_POINTS);
    for (int j = 0; j < 1000; j++) {
        double s = std::sin(2 * pi * j / 1000 + pi * t);
        glColor4f(0.1f, 0.1f, 0.15f, 1);
        glVertex2f((float)(lx + 0.33 * random_directions[j].x * s),
                   (float)(ly + 0.396 * random_directions[j].y * s));
    }
    glEnd();

    // The mesh's black silhouette in front of it.
    set_solid_sphere_map_state();
    load_mesh_camera(v);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0, 0, 0);
    draw_wobble_mesh(w);

    end_glow_corner_zoom(lx, ly);

    // The mesh itself.
    set_solid_sphere_map_state();
    load_mesh_camera(v);
    glBindTexture(GL_TEXTURE_2D, tex_red5envi);
    glColor3f(m, m, m);
    draw_wobble_mesh(w);

    glow_add_soft(0.3f);
    beat_flash(t + 0.0625f, 8, 0.4f);
    if (t > 0) text_steps(t, 4, 0.4f);
}
