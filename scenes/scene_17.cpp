// Twin mesh in an enclosure (patterns 50 to 52).
//
// Two copies of mesh_03 spin together once per pattern about an axis that jumps to a new
// direction every eighth of a pattern: a plain white one at 0.8 scale and a full-size one,
// turned 12 degrees further, sphere-mapped red. Around them mesh_04, ten times enlarged and
// flat-shaded, turns with them as an enclosure. The camera tilts its aim at every jump. Only
// the two meshes glow, through a zoom blur steered against the tilt; flashes and the stepping
// text go on top. The scene saves and restores every attribute itself.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "fx/glow_corner.h"
#include "fx/overlays.h"
#include "platform/gl.h"
#include "scenes/scenes.h"
#include <cmath>

// The fixed eye aiming at height c, then the spin shared by meshes and enclosure.
static void load_spin_camera(double c, float angle, float ax, float ay, float az) {
    load_texture_identity();
    load_perspective(100, 0.1, 100);
    gluLookAt(0, 0, 3, 0, c, 0, 0, 1, 0);
    glRotatef(angle, ax, ay, az);
}

// The same in both passes: the white copy inside the sphere-mapped one.
static void draw_mesh_pair() {
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glScalef(0.8f, 0.8f, 0.8f);
    glCallList(mesh_03);
    glScalef(1.25f, 1.25f, 1.25f);
    glRotatef(12, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex_red6envi);
    glCallList(mesh_03);
}

void scene_17(float t) {
    // k: 8 t to the nearest whole number, so the axis and the aim jump at t = 1/16, 3/16, ...
    int k = (int)std::trunc(0.5 + 8.0 * t);
    double c = std::sin(7 * k + 4.9181 * t);
    float angle = 360 * t;
    float ax = (float)std::sin(7 * k + 5.282 * t), ay = (float)std::sin(7 * k + 3.189 * t),
          az = (float)std::sin(7 * k + 4.492 * t);

    glPushAttrib(all_attrib_bits);
    clear_to_black();
    glColor3f(1, 1, 1);
    set_solid_sphere_map_state();

    // Glow pass: the two meshes only.
    begin_glow_corner();
    load_spin_camera(c, angle, ax, ay, az);
    draw_mesh_pair();
    end_glow_corner_zoom(0, (float)(-0.33 * c));  // the blur leans against the tilt

    // Main pass: the enclosure, flat-shaded and seen from both sides, then the pair.
    set_solid_sphere_map_state();
    load_spin_camera(c, angle, ax, ay, az);
    glPushMatrix();
    glShadeModel(GL_FLAT);
    glDisable(GL_CULL_FACE);
    glScalef(10, 10, 10);
    glBindTexture(GL_TEXTURE_2D, tex_watenvi);
    glCallList(mesh_04);
    glPopMatrix();
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    draw_mesh_pair();

    glow_add_soft(0.3f);
    beat_flash(t + 0.0625f, 8, 0.4f);
    text_steps(t, 8, 0.5f);
    glPopAttrib();
}
