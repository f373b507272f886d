// Procedural textures: the grey plasma and the grey noise, recomputed on the CPU.
#pragma once
#include <cstdint>

// Fixed after start-up: the plasma height field (row-major, 256 x 256) and a full cosine
// period of 4096 entries (32768 + 32767 cos, truncated: 1 .. 65535).
extern uint16_t plasma_field[256 * 256];
extern uint16_t sine_table[4096];

void build_plasma_tables(float phase);
// The brightness pulse of the plasma at time t: 1 before t = 2, then 32768 on every eighth
// of a pattern (plus 1/16) sinking towards 16384.
int plasma_pulse(float t);
// Writes the grey plasma for time t into out (256 x 256 x 3 bytes, top row first).
void render_plasma(unsigned char *out, float t);
// Renders the plasma into plasma_texture and multiplies it over the frame.
void plasma_overlay(float t);
// Regenerates the noise into noise_texture and multiplies it over the frame, a noise pixel
// covering zoom screen pixels across; level 0 leaves the frame, level 1 blacks it out.
void noise_overlay(float zoom, float level);
