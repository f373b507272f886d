/*
 * Computes cross products, dot products and unit normals from x, y and z, setting w to 0 in each
 * vector written.
 */
#include "assets/vec.h"
#include <cmath>

vec4 *vec_cross(vec4 *out, const vec4 *a, const vec4 *b) {
    float x = a->y * b->z - a->z * b->y;  // locals: out may alias a or b
    float y = a->z * b->x - a->x * b->z;
    float z = a->x * b->y - a->y * b->x;
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = 0;
    return out;
}

float vec_dot(const vec4 *a, const vec4 *b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// The length of v must not be zero, since k divides by it.
void vec_normalize(vec4 *v) {
    float k = 1 / std::sqrt(vec_dot(v, v));
    v->x *= k;
    v->y *= k;
    v->z *= k;
    v->w = 0;
}

void face_normal(const vec4 *p0, const vec4 *p1, const vec4 *p2, vec4 *out) {
    float e1x = p1->x - p0->x, e1y = p1->y - p0->y, e1z = p1->z - p0->z;
    float e2x = p2->x - p0->x, e2y = p2->y - p0->y, e2z = p2->z - p0->z;
    // Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,-1), away from the counter-clockwise side.
    out->x = e1z * e2y - e2z * e1y;
    out->y = e1x * e2z - e1z * e2x;
    out->z = e1y * e2x - e1x * e2y;
    out->w = 0;
    vec_normalize(out);
}
