// Box-walled cube (patterns 8 to 10).
//
// The camera stands inside a hollow cube whose walls are 4 x 4 boxes each, sphere-mapped and
// added to the screen through a 150-degree lens, looking somewhere new every eighth of a
// pattern. Every sixteenth box, by a running cell number, stretches out of its wall on each
// sixteenth note. Flashes come ever faster; the scene ends with a rolling fly-out while the
// full-screen picture brightens in.
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/overlays.h"
#include "fx/procedural.h"
#include "fx/text_cards.h"
#include "fx/waves.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include "scenes/scenes.h"
#include <cmath>

static bool on_boundary(int k) { return k == 0 || k == 5; }

// The noise that clears over the first half pattern: the frame's only random draws.
static bool clears_noise(float t) { return t < 0.5; }

void scene_02_random_draws(float t) {
    if (clears_noise(t)) skip_noise_overlay();
}

void scene_02(float t) {
    // Look step: e steps 0, 0.25, 0.5, 0.75 each eighth of a pattern, q jumps with it.
    double c2 = 2 * std::fmod(t, 0.5);
    double e = c2 < 0.25 ? 0 : c2 < 0.5 ? 0.25 : c2 < 0.75 ? 0.5 : 0.75;
    float q = (float)(t + e);
    double d = t >= 1.875 ? 24 * (t - 1.875) : 0;              // fly-out distance
    double m = std::fmod(8.0 * t, 1.0);
    double v = m <= 0.5 ? m + 1 : 2 - m;                        // swell, 1 to 1.5 and back
    double p = 2 - std::fmod(64.0 * t, 1.0);                    // saw per sixteenth note
    float lit_size = (float)(0.9 * p * v);
    int step = -(int)std::trunc(-8.0 * t);                      // floor(8 t) for t >= 0

    clear_to_black();

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex_blueenvi);
    enable_sphere_map();
    load_texture_identity();
    glScalef(2, 2, 2);
    load_perspective(150, 0.1, 100);

    if (t < 1.875) {
        glColor3f(1, 1, 1);
        gluLookAt(0, 0, 0, std::sin(4.7201 * q), std::sin(7.0182 * q), std::sin(6.9172 * q), 0, 1, 0);
    } else {
        float r = (float)(1 - 8 * (t - 1.875));
        glColor3f(r, r, r);
        gluLookAt(d, 0, 0, 10, 0, 0, 0, std::sin(4 * pi * t), std::cos(4 * pi * t));
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);

    // The walls: cells with exactly one coordinate on the boundary, 96 boxes.
    for (int c = 0; c < 6; c++)
        for (int i = 0; i < 6; i++)
            for (int j = 0; j < 6; j++) {
                glPushMatrix();
                glTranslatef(j - 2, i - 2, c - 2);
                if (on_boundary(j) + on_boundary(i) + on_boundary(c) == 1) {
                    bool lit = (25 * c + 5 * i + j + step) % 16 == 0;
                    float sx = 0.9f, sy = 0.9f, sz = 0.9f;
                    if (lit) {
                        if (on_boundary(j)) sx = lit_size;
                        else if (on_boundary(i)) sy = lit_size;
                        else sz = lit_size;
                    }
                    draw_box(sx, sy, sz, 0, 0, 0);
                }
                glPopMatrix();
            }

    load_texture_identity();
    glMatrixMode(GL_MODELVIEW);

    if (t < 1) beat_flash(t, 16, 0.15f);
    else if (t < 1.875) beat_flash(t, 32, 0.15f);
    else beat_flash(t, 64, 0.3f);

    if (clears_noise(t)) noise_overlay(15 - 30 * t, 1 - 2 * t);  // coarse black noise clearing

    if (t > 1) {  // the full-screen picture brightens in
        set_textured_screen_state();
        glBindTexture(GL_TEXTURE_2D, tex_aeaeni);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        load_texture_identity();
        load_screen_ortho_y_down();
        float k = (float)((t - 1.0) * (t - 1.0) * (t - 1.0));
        glColor3f(k, k, k);
        draw_screen_quad_textured(1, 1);
    }

    if (t < 0.2) text_smear(0, 0, 0.75f, 1, 1 - 5 * t, tex_qe2rin);  // the last title line fades
}
