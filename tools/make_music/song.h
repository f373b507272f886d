// The track itself: the voices, the notes they play and the mix, rendered one sixteenth step
// at a time so that the whole song never has to sit in memory.
#pragma once
#include <cstdint>

struct song;

song *song_new();
void song_free(song *g);

// Renders sixteenth step s (steps must come in order from 0) into left/right, which must hold
// step_sample(s + 1) - step_sample(s) samples; returns that count. Output is in -1..1.
int song_step(song *g, int s, float *left, float *right);
