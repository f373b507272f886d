// The grey plasma and grey noise overlays: images computed on the CPU every frame they show,
// uploaded, and multiplied over the frame.
#include "fx/procedural.h"
#include "assets/clamp.h"
#include "assets/random.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/overlays.h"
#include "platform/gl.h"
#include "platform/measures.h"
#include <cmath>

uint16_t plasma_field[256 * 256];
uint16_t sine_table[4096];

// A bright centre falling off by 300 per unit of distance, with three sine ripples: along the
// columns, along the rows, and diagonally (shifted by phase). Double precision throughout.
void build_plasma_tables(float phase) {
    for (int r = 0; r < 256; r++) {
        int Y = 128 - r;
        for (int c = 0; c < 256; c++) {
            int X = 128 - c;
            double v = 65535 + 2048 * (sin(2 * pi * c / 320) + 1) -
                       4096 * (sin(phase + 2 * pi * (r + c) / 100) + 1) -
                       300 * sqrt((double)(X * X + Y * Y)) - 4096 * (sin(2 * pi * r / 300) + 1);
            plasma_field[256 * r + c] = (uint16_t)clamp_u16((int)v);
        }
    }
    for (int i = 0; i < 4096; i++)
        sine_table[i] = (uint16_t)(int)(32768 + 32767 * sin(pi / 2 + 2 * pi * i / 4096));
}

int plasma_pulse(float t) {
    if (t < 2) return 1;
    double f = fmod(8.0 * t + 0.5, 1.0);
    return (int)(16384 * (2 - f * f * f));
}

// Integer arithmetic only in the pixel loop: phases advance by addition, indices are the low
// 12 bits of the phase counters (which may be negative; >> keeps the sign).
void render_plasma(unsigned char *out, float t) {
    int P = (int)(262144.0 * t);
    int Q = (int)(32768 * sin(1.573 * 4 * t));
    int B = plasma_pulse(t);
    int r1 = (-Q) >> 6, r2 = (-P) >> 6, r3 = Q >> 7;
    const int ca0 = (-P) >> 7, cb0 = (-Q) >> 9, cc0 = Q >> 8;
    const uint16_t *field = plasma_field;
    for (int y = 0; y < 256; y++) {
        int RA = sine_table[r1 & 4095], RB = sine_table[r2 & 4095], RC = sine_table[r3 & 4095];
        int ca = ca0, cb = cb0, cc = cc0;
        for (int x = 0; x < 256; x++) {
            int T1 = sine_table[(sine_table[ca & 4095] + RA) & 4095];
            int T2 = sine_table[(sine_table[cb & 4095] + RC) & 4095];
            int T3 = sine_table[(sine_table[cc & 4095] + RB) & 4095];
            int d = *field++ - ((T1 + T2 + T3) >> 3);
            if (d < 0) d = 0;
            // B + 1.5 (d - 16384) truncated toward zero, kept in integers.
            int w = clamp_u16((2 * B + 3 * (d - 16384)) / 2);
            unsigned char g = (unsigned char)clamp_u8(w >> 7);
            out[0] = out[1] = out[2] = g;
            out += 3;
            ca += 15, cb += 22, cc += 30;
        }
        r1 += 25, r2 += 22, r3 += 15;
    }
}

// The matrix pops after the attributes, so it comes off the entry mode's stack.
void plasma_overlay(float t) {
    glPushAttrib(all_attrib_bits);
    set_textured_screen_state();
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glPushMatrix();
    render_plasma(rgb_scratch, t);
    upload_texture(plasma_texture, rgb_scratch, 256, 256, GL_RGB, GL_CLAMP);
    load_texture_identity();
    load_screen_ortho_y_down();
    draw_screen_quad_textured(1, 1);
    glPopAttrib();
    glPopMatrix();
}

// The overlay's random draws, the only ones it makes: the translation's three lcg values
// (z, t, s) into shift, then one noise value per pixel of the 128 x 128 image, written into
// image at level unless image is null.
static void draw_noise_randoms(int shift[3], unsigned char *image, float level) {
    for (int k = 0; k < 3; k++) shift[k] = lcg_random();
    // Level 0.5 keeps the noise; 0 lifts every pixel to white, 1 sinks every pixel to black.
    for (int i = 0; i < 128 * 128; i++) {
        int n = clamp_u8(4 * (noise_random() >> 7) - 256);
        if (image) image[3 * i] = image[3 * i + 1] = image[3 * i + 2] = (unsigned char)clamp_u8((int)(n - 512 * (level - 0.5)));
    }
}

void skip_noise_overlay() {
    int shift[3];
    draw_noise_randoms(shift, nullptr, 0);
}

void noise_overlay(float zoom, float level) {
    glPushAttrib(all_attrib_bits);
    set_textured_screen_state();
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    int shift[3];
    draw_noise_randoms(shift, rgb_scratch, level);
    load_texture_identity();
    glTranslatef(shift[2] / 32768.0f, shift[1] / 32768.0f, shift[0] / 32768.0f);  // z is invisible
    load_screen_ortho_y_down();
    upload_texture(noise_texture, rgb_scratch, 128, 128, GL_RGB, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glColor4f(1, 1, 1, level);
    float across = 5 / zoom, down = 3 / zoom;
    if (across > 0 && down > 0 && std::isfinite(across) && std::isfinite(down))
        draw_screen_quad_textured(across, down);
    glPopAttrib();
}
