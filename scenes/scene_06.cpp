// Mirror mesh inside an icosahedron (patterns 16 to 18).
//
// The camera floats inside a huge sphere-mapped icosahedron; in the middle hangs mesh_09,
// sphere-mapped with a live copy of the middle of the screen, so it seems to mirror the room.
// Room and mesh turn in alternating jerks on a grid of half patterns. A sharp glow, flashes
// and a faint stepping pattern go on top; at the end the lens zooms to one degree.
#include "assets/meshes.h"
#include "assets/textures.h"
#include "assets/vec.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "fx/glow_corner.h"
#include "fx/overlays.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "platform/frame_scale.h"
#include "scenes/scenes.h"
#include <cmath>

struct camera { double fovy, ex, ey, ez; float lx, ly, lz; };

// A turn that moves by half a revolution's worth of phase per move and never jumps back.
static void jerk_turn(float phase) {
    glRotatef(60 * phase, triangle_wave(phase + 0.5f) - 0.5f, triangle_wave(2 * phase) - 0.5f,
              triangle_wave(-phase) - 0.5f);
}

static void draw_room(float t, const camera &c, float room_phase) {
    load_texture_identity();
    glScalef(2, 2, 2);
    glRotatef(180 * t, 0, 0, 1);
    load_perspective(c.fovy, 0.1, 100);
    gluLookAt(c.ex, c.ey, c.ez, c.lx, c.ly, c.lz, 0, 1, 0);
    glPushMatrix();
    glScalef(10, 10, 10);
    jerk_turn(room_phase);
    glBindTexture(GL_TEXTURE_2D, tex_red4envi);
    glutSolidIcosahedron();
    glPopMatrix();
}

void scene_06(float t) {
    double z = t >= 1.75 ? 109 * std::pow(4 * (t - 1.75), 4) : 0;
    // In each half pattern the mesh moves on beats 1-2 and 6, the room on beats 3-5 and 7-8.
    float g = (float)(2 * std::fmod(t, 0.5));
    float h = (float)(16 * std::fmod(t, 0.5));
    float f, m;
    if (g < 0.25) f = 0, m = h / 4;
    else if (g < 0.625) f = (h - 2) / 6, m = 0.5f;
    else if (g < 0.75) f = 0.5f, m = (h - 4) / 2;
    else f = 0.5f + (h - 6) / 4, m = 1;
    double l = t < 1.75 ? 1 + 0.2 * std::fmod(0.5 + 8.0 * t, 1.0) : 1;
    vec4 eye = {(float)std::sin(1.692 * t), (float)std::sin(2.192 * t), (float)std::sin(1.929 * t), 0};
    vec_normalize(&eye);
    camera c = {110 - z, l * eye.x, l * eye.y, l * eye.z, (float)(0.5 * std::sin(2.982 * t)),
                (float)(0.5 * std::sin(1.872 * t)), (float)(0.5 * std::sin(2.392 * t))};
    float w = (float)std::trunc(-2.0 * t);
    float room_phase = f - w, mesh_phase = m - w;

    clear_to_black();
    set_solid_sphere_map_state();
    glDisable(GL_CULL_FACE);  // the room is seen from inside

    // Glow pass: the mesh wears the previous frame's mirror copy.
    begin_glow_corner();
    draw_room(t, c, room_phase);
    glBindTexture(GL_TEXTURE_2D, plasma_texture);
    jerk_turn(mesh_phase);
    glCallList(mesh_09);
    end_glow_corner();

    // Main pass: the room, then the middle of the frame becomes the mirror texture.
    draw_room(t, c, room_phase);
    glBindTexture(GL_TEXTURE_2D, plasma_texture);
    // The square of 256 x 256 at scale 1 just below the middle, frame pixels for texels.
    const int n = frame_scale, side = largest_frame_copy;
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 192 * n, 112 * n, side * n, side * n, 0);
    jerk_turn(mesh_phase);
    glCallList(mesh_09);

    glow_add_sharp(1);
    beat_flash(t + 0.0625f, 8, 0.4f);
    style_steps(t, 0.15f);
}
