// Mesh in a lattice of glowing planes (patterns 11.5 to 14, local time -0.5 to 2).
//
// A small sphere-mapped mesh tumbles in the middle of 21 large textured planes, three stacks
// of seven, added to the screen through black fog so that they glow out of the dark. For the
// first half pattern the camera flies in along the z axis while everything turns; then it
// circles close round the mesh, jumping to a new direction every second beat, the mesh turns
// solid with a soft glow and the title logo sits in the lower-left corner. In the last
// quarter pattern the camera looks away and the logo stretches out.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "assets/vec.h"
#include "fx/depth_mark.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "fx/glow_corner.h"
#include "fx/overlays.h"
#include "fx/pixel_shortcuts.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include "scenes/scenes.h"
#include <cfloat>
#include <cmath>

// Three stacks of seven planes, each plane's picture turned a further quarter and repeated
// five times. Axis 2: planes z = v, 1: y = v, 0: x = v.
static void draw_plane_lattice() {
    const struct { int axis; const GLuint *picture; } stacks[] = {
        {2, &tex_blueenvi}, {1, &tex_inf3envi}, {0, &tex_interfer}};
    static const float corners[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    static const float texcoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto &stack : stacks) {
        glBindTexture(GL_TEXTURE_2D, *stack.picture);
        for (int n = 0; n < 7; n++) {
            float v = (n - 3.5f) * 0.5f;
            load_texture_identity();
            glRotatef(90.0f * n, 0, 0, 1);
            glScalef(5, 5, 5);
            glMatrixMode(GL_MODELVIEW);
            glBegin(GL_POLYGON);
            for (int k = 0; k < 4; k++) {
                float a = corners[k][0], b = corners[k][1];
                glTexCoord2fv(texcoords[k]);
                if (stack.axis == 2) glVertex3f(a, b, v);
                else if (stack.axis == 1) glVertex3f(a, v, b);
                else glVertex3f(v, a, b);
            }
            glEnd();
        }
    }
}

struct orbit_camera { double ex, ey, ez, lx, ly, lz; };

// The mesh's place after the pass camera: the same calls in the same order wherever it is
// drawn in full size, so its depth mark and its solid drawing cover the same pixels.
static void place_mesh(float t, float spin_x, float spin_y, float spin_z) {
    glScalef(0.05f, 0.05f, 0.05f);
    glScalef(5, 5, 5);
    glRotatef(360 * t, spin_x, spin_y, spin_z);
}

// Texture matrix identity and the scene's lens; before local zero the camera flies in along
// z while everything turns (turn degrees per pattern), from zero on it circles the mesh.
static void load_pass_camera(float t, double turn, const orbit_camera &c) {
    load_texture_identity();
    load_perspective(90, 0.01, 25);
    if (t >= 0) {
        gluLookAt(c.ex, c.ey, c.ez, c.lx, c.ly, c.lz, 0, 1, 0);
        return;
    }
    double z = -6.0 * t;
    gluLookAt(0, 0, z * z * z + 0.75, 0, 0, 0, 0, 1, 0);
    glRotatef((float)(turn * t), 1, 1, 1);
}

void scene_04(float t) {
    int k = (int)std::trunc(0.5 + 8.0 * t) * 7;
    double r = 0.75 + 0.25 * std::sin(2 * pi * t);
    vec4 eye = {(float)std::sin(k + 4.342 * t), (float)std::sin(k + 6.192 * t),
                (float)std::sin(k + 4.929 * t), 0};
    // At t = 0 (k = 0) the three sines vanish together: no direction to normalise. The
    // camera takes the one it has right after that instant.
    if (!(vec_dot(&eye, &eye) >= FLT_MIN)) eye = {4.342f, 6.192f, 4.929f, 0};
    vec_normalize(&eye);
    orbit_camera orbit = {r * eye.x, r * eye.y, r * eye.z, 0.25 * std::sin(2.73 * t),
                          0.25 * std::sin(4.662 * t), 0.25 * std::sin(3.678 * t)};
    if (t >= 1.75) orbit.lz += std::pow(8 * (t - 1.75), 4);  // the camera turns to look far along z
    float spin_x = (float)std::sin(3.592 * t), spin_y = (float)std::sin(1.952 * t), spin_z = (float)std::sin(3.211 * t);

    clear_to_black();

    if (t >= 0) {  // a white silhouette of the mesh, small, for the glow
        begin_glow_corner();
        glEnable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glColor3f(1, 1, 1);
        glDisable(GL_BLEND);
        load_perspective(90, 0.01, 25);
        gluLookAt(orbit.ex, orbit.ey, orbit.ez, orbit.lx, orbit.ly, orbit.lz, 0, 1, 0);
        glScalef(5, 5, 5);
        glScalef(0.05f, 0.05f, 0.05f);
        glRotatef(360 * t, spin_x, spin_y, spin_z);
        glCallList(mesh_07);
        end_glow_corner();
    }

    // From local zero the solid mesh is drawn last over whatever lies beneath it; the shortcut
    // (fx/depth_mark.h) marks its pixels, culled as it will be drawn, so that the lattice and
    // the glow skip them.
    bool marked = t >= 0 && pixel_shortcuts;
    if (marked) {
        begin_depth_mark();
        glEnable(GL_CULL_FACE);
        load_pass_camera(t, 720, orbit);
        place_mesh(t, spin_x, spin_y, spin_z);
        glCallList(mesh_07);
        end_depth_mark();
    }

    // The lattice, added through black fog.
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_DENSITY, 0.25f);
    const GLfloat fog_colour[4] = {0, 0, 0, 0};
    glFogfv(GL_FOG_COLOR, fog_colour);
    glFogf(GL_FOG_START, 0.5f);
    glFogf(GL_FOG_END, 25);
    glHint(GL_FOG_HINT, GL_NICEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    if (!marked) glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    disable_texture_generation();
    load_pass_camera(t, 180, orbit);
    float g = t < 0 ? t + 0.5f : t < 1.5 ? 0.5f : (float)(0.5 - (t - 1.5));
    glColor3f(g, g, g);
    glScalef(5, 5, 5);
    draw_plane_lattice();

    if (t < 0) {  // the mesh is added, still in the fog
        set_additive_screen_state();
    } else {      // the glow goes on, then the mesh is drawn solid
        if (marked) {
            glow_add_soft_depth_tested(0.3f);
            drop_depth_mark();
        } else {
            glow_add_soft(0.3f);
        }
        glClearDepth(1);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDisable(GL_FOG);
    }

    glEnable(GL_TEXTURE_2D);
    enable_sphere_map();
    glBindTexture(GL_TEXTURE_2D, tex_inf3envi);
    float m = t < 0 ? (float)(1 - std::fabs(2.0 * t)) : 1;
    glColor3f(m, m, m);
    load_pass_camera(t, 720, orbit);
    place_mesh(t, spin_x, spin_y, spin_z);
    glCallList(mesh_07);

    // The logo, 255 x 255 pixels in the lower-left corner, stretching out at the end.
    float a = t < 0 ? 2 * (t + 0.5f) : t > 1.75 ? (float)(1 - 4 * (t - 1.75)) : 1;
    glColor3f(a, a, a);
    set_additive_screen_state();
    glEnable(GL_TEXTURE_2D);
    load_texture_identity();
    load_screen_ortho_y_down();
    float o = t > 1.75 ? (float)(4 * std::pow(8 * (t - 1.75), 8)) : 0;
    glBindTexture(GL_TEXTURE_2D, tex_tarsvihr);
    glBegin(GL_POLYGON);
    glTexCoord2f(0, 1); glVertex2f(-o, 1);
    glTexCoord2f(1, 1); glVertex2f(o + 0.3984375f, 1);
    glTexCoord2f(1, 0); glVertex2f(o + 0.3984375f, 0.46875f);
    glTexCoord2f(0, 0); glVertex2f(-o, 0.46875f);
    glEnd();

    beat_flash(t + 0.0625f, 8, 0.4f);
}
