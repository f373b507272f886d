// Small vector routines on four-float records (w = 0 for directions).
#pragma once

struct vec4 { float x, y, z, w; };

vec4 *vec_cross(vec4 *out, const vec4 *a, const vec4 *b);
float vec_dot(const vec4 *a, const vec4 *b);
void vec_normalize(vec4 *v);
// (p2 - p0) x (p1 - p0), unit length: points into a shape whose corners run counter-clockwise
// seen from outside.
void face_normal(const vec4 *p0, const vec4 *p1, const vec4 *p2, vec4 *out);
