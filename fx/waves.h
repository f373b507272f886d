// Wave functions that shape pattern time, and solid primitives placed in model-view space.
#pragma once

// One bar of sixteenth-note steps: 1 on a hit (steps 0, 6, 10, 13).
extern const int rhythm_pattern[16];

// The wave functions are pure: no GL, no random draws.

// x - fmod(x, 1): truncates toward zero (-1.5 gives -1).
float int_part(float x);
// 1 at the start of each hit step of rhythm_pattern, falling linearly to 0 over the step.
float rhythm_gate(float t);
// Period-2 triangle between 0 and 1 for x >= 0; for x < 0 it is fmod(x, 2) itself.
float triangle_wave(float x);

// The primitives draw into the caller's state (lighting, texturing, blending, colour) and
// change none of it; they push and pop the current matrix stack (model-view for every caller),
// leave every matrix as they found it, and draw no random numbers.

// A solid box of size s centred at p. Leaves glutSolidCube's last normal.
void draw_box(float sx, float sy, float sz, float px, float py, float pz);
// A solid box of size s, offset t along its local axes, its local z along d from the origin p
// (see oriented_basis). Leaves glutSolidCube's last normal; draws nothing for a zero d.
void draw_oriented_box(float sx, float sy, float sz, float dx, float dy, float dz,
                       float px, float py, float pz, float tx, float ty, float tz);
// One flat triangle placed as draw_oriented_box places its box, its tip along d, spun turn
// revolutions about d. Leaves the normal (0, 1, 0); draws nothing for a zero d.
void draw_oriented_triangle(float turn, float sx, float sy, float sz, float dx, float dy,
                            float dz, float px, float py, float pz, float tx, float ty, float tz);
// Eight unit cubes (draw_box) on the edge cells of a 4 x 4 grid in the local xy plane at z,
// turned by angle degrees; every second one grows radially to 1 + 2 open (1 to 3).
void draw_cube_ring(float open, float angle, float z);

// The column-major matrix of the oriented primitives: local x, y, z go to S, V, D and the
// origin to p, with D = d / |d|, S = unit(D x (0, 1, 0)), V = S x D. Left-handed (mirrors).
// A vertical d has no S: it takes S = (-1, 0, 0), the limit of d = (0, +-1, e) as e -> 0+.
// Returns false, leaving m alone, when d has no length: there is nothing to point along.
bool oriented_basis(float m[16], float dx, float dy, float dz, float px, float py, float pz);
