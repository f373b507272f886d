// Twin meshes over a depth-warped picture (patterns 18 to 20).
//
// The outer mesh is first drawn as a tiny 41 x 21 depth image in the corner; the style
// picture behind is warped by that depth, so it bulges round the silhouette. In front the
// camera closes in on a tumbling pair: mesh_11 solid in red, mesh_12 a little larger and
// added over it in blue. The far plane is only 4 away, so the pair emerges out of nothing.
// Flashes and the stepping style window go on top; in the last eighth the lens zooms to one
// degree.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/overlays.h"
#include "fx/warp.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "scenes/scenes.h"
#include <cmath>

struct twin_camera {
    double fovy, eye_z, lx, ly, lz;
    float angle, ax, ay, az;
};

// The short lens, the eye on the -z axis looking at the wandering point, then the tumble.
static void load_twin_camera(const twin_camera &c) {
    load_perspective(c.fovy, 0.1, 4);
    gluLookAt(0, 0, c.eye_z, c.lx, c.ly, c.lz, 0, 1, 0);
    glRotatef(c.angle, c.ax, c.ay, c.az);
}

static twin_camera twin_camera_at(float t) {
    float z = t >= 1.875 ? (float)(712 * (t - 1.875)) : 0;
    double d = (2.0 - t) * (2.0 - t) * (2.0 - t) + 2;
    return {90 - z, -d, std::sin(5.0091 * t), std::sin(2.839 * t), std::sin(4.8192 * t),
            45 * t, (float)std::sin(4.82718 * t), (float)std::sin(3.9749 * t),
            triangle_wave((float)(0.5 + 8.0 * t)) - 0.5f};
}

// The outer mesh's depth, small in the lower-left corner, for the warp to read; the depth
// there must be cleared to 1 before.
static void draw_depth_corner(const twin_camera &c) {
    glViewport(0, 0, warp_columns, warp_rows);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glColor3f(1, 1, 1);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    load_twin_camera(c);
    glCallList(mesh_12);
}

void scene_07_warp_field(float t) {
    glPushAttrib(all_attrib_bits);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, warp_columns, warp_rows);
    glClearDepth(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    draw_depth_corner(twin_camera_at(t));
    warp_depth_field(t);
    glPopAttrib();
}

void scene_07(float t) {
    twin_camera c = twin_camera_at(t);
    clear_to_black();
    draw_depth_corner(c);
    warp_depth(t);  // the depth buffer keeps the corner's depth image

    // The pair, full size.
    set_solid_sphere_map_state();
    load_twin_camera(c);
    glBindTexture(GL_TEXTURE_2D, tex_redenvi);
    glCallList(mesh_11);

    glColor3f(1, 1, 1);
    glScalef(1.1f, 1.1f, 1.1f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, tex_blueenvi);
    glCallList(mesh_12);

    beat_flash(t + 0.0625f, 8, 0.4f);
    style_steps(t, 0.3f);
}
