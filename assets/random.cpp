/*
 * Steps two global generators by 32-bit wraparound and saves or restores both states.
 */
#include "assets/random.h"

uint32_t lcg_state = 1;
uint32_t noise_state = 0x71947387u;

int lcg_random() {
    lcg_state = lcg_state * 214013u + 2531011u;
    return (int)((lcg_state >> 16) & 0x7FFF);
}

int noise_random() {
    // Purely multiplicative, so a state of 0 would yield 0 forever.
    noise_state = noise_state * 0x81928563u;
    return (int)(noise_state >> 17);
}

random_state read_random_state() { return {lcg_state, noise_state}; }

void set_random_state(random_state state) {
    lcg_state = state.lcg;
    noise_state = state.noise;
}
