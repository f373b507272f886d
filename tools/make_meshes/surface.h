// Surface kit for the mesh generator: polygonise an implicit shape (negative inside), bring
// it to an exact vertex count by edge collapses, relax it, and measure it.
#pragma once
#include <array>
#include <cmath>
#include <functional>
#include <vector>

struct v3 { double x, y, z; };
inline v3 operator+(v3 a, v3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline v3 operator-(v3 a, v3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline v3 operator*(v3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(v3 a, v3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline v3 cross(v3 a, v3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(v3 a) { return std::sqrt(dot(a, a)); }
inline v3 unit(v3 a) { return a * (1 / length(a)); }

using field = std::function<double(v3)>;
using tri = std::array<int, 3>;

// Triangles run counter-clockwise seen from outside.
struct surface {
    std::vector<v3> p;
    std::vector<tri> t;
};

// Marching tetrahedra over a grid of cubes of side (hi - lo).max / cells.
surface polygonize(const field &f, v3 lo, v3 hi, int cells);
// Shortest-edge collapses that keep the topology, until `vertices` remain. False if stuck.
bool decimate(surface &s, int vertices, const field &f);
// Moves every vertex towards the middle of its neighbours, then back onto f = 0.
void relax(surface &s, const field &f, int rounds);
// Delaunay-style flips: an edge whose two opposite corners add up to more than 180 degrees is
// turned. Returns the number of flips.
int flip_edges(surface &s);
v3 project(const field &f, v3 p);
// V - E + F.
int euler_characteristic(const surface &s);
// Smallest triangle area over its longest edge squared: 0.43 for equilateral, 0 degenerate.
double worst_shape(const surface &s);
