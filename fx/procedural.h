// Procedural textures: the grey plasma and the grey noise, recomputed on the CPU.
#pragma once
#include <cstdint>

// Fixed after start-up: the plasma height field (row-major, 256 x 256) and a full cosine
// period of 4096 entries (32768 + 32767 cos, truncated: 1 .. 65535).
extern uint16_t plasma_field[256 * 256];
extern uint16_t sine_table[4096];

// Fills plasma_field and sine_table; start-up calls it once, with phase 11.4.
void build_plasma_tables(float phase);
// The brightness pulse of the plasma at time t: 1 before t = 2, then 32768 on every eighth
// of a pattern (plus 1/16) sinking towards 16384. Pure.
int plasma_pulse(float t);
// Writes the grey plasma for time t into out (256 x 256 x 3 bytes, top row first). No GL, no
// random draws.
void render_plasma(unsigned char *out, float t);

// Renders the plasma into rgb_scratch and plasma_texture and multiplies it over the frame;
// the caller's colour modulates it (normally white). Saves and restores every attribute and
// pushes and pops the matrix of the entry mode (model-view in practice, which so comes back as
// it was). Leaves the projection at gluOrtho2D(0, 1, 1, 0) and the texture matrix at identity;
// plasma_texture keeps the new image, GL_CLAMP wrapping and linear filters. No random draws.
void plasma_overlay(float t);
// Regenerates the noise into rgb_scratch (its first 128 x 128 x 3 bytes) and noise_texture and
// multiplies it over the frame, a noise pixel covering zoom screen pixels across; level 0
// leaves the frame, level 1 blacks it out. Saves and restores every attribute. Leaves the
// projection at gluOrtho2D(0, 1, 1, 0), the model-view at identity and the texture matrix at
// a random translation; noise_texture keeps the new image, repeat wrapping and GL_NEAREST
// filters. Advances lcg_random by exactly 3 draws (the translation's z, t, s) and
// noise_random by exactly 16384 (one per noise pixel) per call, whatever zoom and level are.
// A zoom whose tile counts 5/zoom, 3/zoom are not finite positive numbers (zoom 0 above all)
// draws no quad: the frame stays as it is, everything else happens.
void noise_overlay(float zoom, float level);
// Advances both random sources exactly as one noise_overlay call does, drawing nothing.
void skip_noise_overlay();
