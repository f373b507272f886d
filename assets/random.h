// The demo's two pseudo-random sources. Both are global sequences consumed in call order,
// so every frame draws the same numbers on every run.
#pragma once
#include <cstdint>

// 15-bit linear congruential source with the classic runtime-rand constants: state 1 at
// start, never reseeded. Start-up takes its first 3000 values for random_directions.
int lcg_random();
extern uint32_t lcg_state;

// The noise images' own 15-bit source: state x 0x81928563, result state >> 17.
int noise_random();
extern uint32_t noise_state;

// Both sequences' positions: taken after start-up, they are where every run of the show
// starts drawing from.
struct random_state { uint32_t lcg, noise; };
random_state read_random_state();
void set_random_state(random_state state);
