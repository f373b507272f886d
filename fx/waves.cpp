// Wave functions and solid primitives. The waves compute in double precision, like the
// timings they shape; the primitives are immediate mode, recomputed on every call.
#include "fx/waves.h"
#include "assets/vec.h"
#include "platform/gl.h"
#include <cfloat>
#include <cmath>

const int rhythm_pattern[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0};

float int_part(float x) { return (float)((double)x - std::fmod((double)x, 1.0)); }

float rhythm_gate(float t) {
    int n = (int)int_part(64 * t);  // the step index from the single-precision product
    int gate = rhythm_pattern[n & 15];
    return (float)((1 - std::fmod(64.0 * t, 1.0)) * gate);
}

float triangle_wave(float x) {
    double a = std::fmod((double)x, 2.0);
    return (float)(a <= 1 ? a : 2 - a);
}

void draw_box(float sx, float sy, float sz, float px, float py, float pz) {
    glPushMatrix();
    glTranslatef(px, py, pz);
    glScalef(sx, sy, sz);
    glutSolidCube(1.0);
    glPopMatrix();
}

bool oriented_basis(float m[16], float dx, float dy, float dz, float px, float py, float pz) {
    vec4 d = {dx, dy, dz, 0};
    // Below FLT_MIN the squared length has underflowed and the normalisation would divide
    // by zero; the same holds for D x U when d is (nearly) vertical.
    if (!(vec_dot(&d, &d) >= FLT_MIN)) return false;
    vec_normalize(&d);
    const vec4 up = {0, 1, 0, 0};
    vec4 s;
    vec_cross(&s, &d, &up);
    if (vec_dot(&s, &s) >= FLT_MIN) {
        vec_normalize(&s);
    } else {
        s = {-1, 0, 0, 0};
    }
    vec4 v;
    vec_cross(&v, &s, &d);
    const float basis[16] = {s.x, s.y, s.z, 0, v.x, v.y, v.z, 0, d.x, d.y, d.z, 0, px, py, pz, 1};
    for (int i = 0; i < 16; i++) m[i] = basis[i];
    return true;
}

// Pushes the current matrix and loads basis x offset x size; false (nothing pushed) when the
// direction has no length.
static bool push_oriented(float sx, float sy, float sz, float dx, float dy, float dz,
                          float px, float py, float pz, float tx, float ty, float tz) {
    float m[16];
    if (!oriented_basis(m, dx, dy, dz, px, py, pz)) return false;
    glPushMatrix();
    glMultMatrixf(m);
    glTranslatef(tx, ty, tz);
    glScalef(sx, sy, sz);
    return true;
}

void draw_oriented_box(float sx, float sy, float sz, float dx, float dy, float dz,
                       float px, float py, float pz, float tx, float ty, float tz) {
    if (!push_oriented(sx, sy, sz, dx, dy, dz, px, py, pz, tx, ty, tz)) return;
    glutSolidCube(1.0);
    glPopMatrix();
}

void draw_oriented_triangle(float turn, float sx, float sy, float sz, float dx, float dy,
                            float dz, float px, float py, float pz, float tx, float ty, float tz) {
    if (!push_oriented(sx, sy, sz, dx, dy, dz, px, py, pz, tx, ty, tz)) return;
    glRotatef(turn * 360, 0, 0, 1);
    glBegin(GL_POLYGON);
    glNormal3f(0, 1, 0);
    glVertex3f(-1, 0, -1);
    glNormal3f(0, 1, 0);
    glVertex3f(1, 0, -1);
    glNormal3f(0, 1, 0);
    glVertex3f(0, 0, 1);
    glEnd();
    glPopMatrix();
}

void draw_cube_ring(float open, float angle, float z) {
    float w = 1 + 2 * open;
    if (w < 1) w = 1;
    if (w > 3) w = 3;
    glPushMatrix();
    glRotatef(angle, 0, 0, 1);
    glTranslatef(0, 0, z);
    draw_box(1, 1, 1, 0.5f, 1.5f, 0);
    draw_box(1, w, 1, -0.5f, 1.5f, 0);
    draw_box(1, 1, 1, -1.5f, 0.5f, 0);
    draw_box(w, 1, 1, -1.5f, -0.5f, 0);
    draw_box(1, 1, 1, -0.5f, -1.5f, 0);
    draw_box(1, w, 1, 0.5f, -1.5f, 0);
    draw_box(1, 1, 1, 1.5f, -0.5f, 0);
    draw_box(w, 1, 1, 1.5f, 0.5f, 0);
    glPopMatrix();
}
