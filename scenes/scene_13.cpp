// Flight through box frames (patterns 40 to 42).
//
// The camera sways down a corridor of box frames, sixteen per pattern, each turned about the
// axis by its own angle and opening wider the further it stands from the point the camera
// looks at. The boxes wear the 3dstylee picture as an environment map, with the hard texels
// that the stepping overlays of earlier scenes left on it. A soft glow, a rippling additive
// layer of the flower picture centred on the sway, and a light flash every second beat go on
// top; the picture fades in over the first quarter pattern and out over the last.
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "fx/glow_corner.h"
#include "fx/overlays.h"
#include "fx/warp.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "scenes/scenes.h"
#include <cmath>

// Frames n - 8 to n + 7 around the position p = 16 t (f its fraction), frame i at depth i
// before the scale of 15.
static void draw_corridor(float p, int n, float f) {
    glPushMatrix();
    glScalef(15, 15, 15);
    glTranslatef(0, 0, -p);
    for (int i = n - 8; i <= n + 7; i++)
        draw_cube_ring((float)std::fabs(0.25 * (i - n) - 0.25 * f), (float)(70 * std::sin(0.2803 * i)), (float)i);
    glPopMatrix();
}

// The same state, picture and camera for the glow pass and the main pass.
static void load_corridor_pass(float ex, float ey) {
    set_solid_sphere_map_state();
    glBindTexture(GL_TEXTURE_2D, tex_3dstylee);  // its filters are whatever it carries
    load_texture_identity();
    load_perspective(110, 0.1, 100);
    gluLookAt(ex, ey, -2, 0, 0, 0, 0, 1, 0);
}

void scene_13(float t) {
    float c = t < 0.25 ? 4 * t : t < 1.75 ? 1 : (float)(1 - 4 * (t - 1.75));
    float p = 16 * t;
    int n = (int)p;  // toward zero
    float f = (float)std::fmod(p, 1.0);
    float ex = (float)(1.5 * std::sin(4.8297 * t)), ey = (float)std::sin(5.2112 * t);

    clear_to_black();

    // The small corridor in the corner, for the glow.
    begin_glow_corner();
    glColor3f(c, c, c);
    load_corridor_pass(ex, ey);
    draw_corridor(p, n, f);
    end_glow_corner();

    glColor3f(c, c, c);
    load_corridor_pass(ex, ey);
    draw_corridor(p, n, f);

    glow_add_soft(0.4f);
    draw_warp_grid_add(t, ex, ey, c, tex_kukka_3d);
    beat_flash(t + 0.0625f, 8, 0.2f);
}
