#include "shapes.h"
#include <algorithm>
#include <cstdint>

static const double pi = 3.14159265358979323846;

// A private fixed-seed source, so that the shapes never depend on anything outside.
static uint32_t shape_seed = 12345;
static double shape_random() {  // 0 to 1
    shape_seed = shape_seed * 1664525u + 1013904223u;
    return (shape_seed >> 8) / 16777216.0;
}
static v3 random_unit() {
    for (;;) {
        v3 d{2 * shape_random() - 1, 2 * shape_random() - 1, 2 * shape_random() - 1};
        double l = length(d);
        if (l > 0.1 && l < 1) return d * (1 / l);
    }
}

static double smin(double a, double b, double k) {
    double h = std::max(k - std::fabs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}
static double smax(double a, double b, double k) { return -smin(-a, -b, k); }
static double ellipsoid(v3 p, v3 r) {
    double m = std::min(r.x, std::min(r.y, r.z));
    return (length({p.x / r.x, p.y / r.y, p.z / r.z}) - 1) * m;
}
static double segment_distance(v3 p, v3 a, v3 b) {
    v3 ab = b - a;
    double u = std::min(1.0, std::max(0.0, dot(p - a, ab) / dot(ab, ab)));
    return length(p - (a + ab * u));
}
static double polyline_distance(v3 p, const std::vector<v3> &c, bool closed) {
    double d = 1e30;
    size_t n = closed ? c.size() : c.size() - 1;
    for (size_t i = 0; i < n; i++) d = std::min(d, segment_distance(p, c[i], c[(i + 1) % c.size()]));
    return d;
}
static v3 box(double k) { return {k, k, k}; }
// Direction i of n spread evenly over the sphere (a Fibonacci sphere), from +z to -z.
static v3 fibonacci_direction(int i, int n) {
    double z = 1 - (2 * i + 1) / (double)n, ang = i * 2.39996323;
    return {std::sqrt(1 - z * z) * std::cos(ang), std::sqrt(1 - z * z) * std::sin(ang), z};
}

shape sculpted_form() {
    return {[](v3 p) {
                double d = ellipsoid(p - v3{0, -0.05, 0}, {1.15, 0.55, 0.8});
                d = smin(d, length(p - v3{0.35, 0.1, 1.05}) - 0.55, 0.35);
                d = smin(d, segment_distance(p, {-0.4, 0, 0.4}, {-1.35, -0.25, 1.0}) - 0.27, 0.3);
                d = smin(d, segment_distance(p, {0.5, 0, -0.3}, {1.35, 0.2, -0.8}) - 0.3, 0.3);
                d = smin(d, length(p - v3{-0.7, 0.25, -0.45}) - 0.4, 0.3);
                return d + 0.03 * std::sin(5 * p.x) * std::sin(4 * p.y + 1) * std::sin(5 * p.z);
            },
            box(-2.2), box(2.2), 12};
}

shape trefoil_tube() {
    std::vector<v3> c;
    for (int i = 0; i < 240; i++) {
        double t = 2 * pi * i / 240;
        double y = 2 * std::cos(2 * t) - std::cos(t);
        // The top lobe drawn out into a long loop, the two lower ones kept round.
        c.push_back({std::sin(t) + 2 * std::sin(2 * t), y + 0.45 * std::max(0.0, y) * y, -std::sin(3 * t)});
    }
    return {[c](v3 p) {
                double d = polyline_distance(p, c, true);
                // Thinner towards the top lobe, which reaches furthest from the middle.
                double a = std::atan2(p.y, p.x);
                return d - (0.6 - 0.04 * p.y + 0.05 * std::sin(6 * a + 2 * p.z));
            },
            {-3.8, -3.0, -2.0}, {3.8, 7.5, 2.0}, 10};
}

shape studded_ball() {
    // A ball with 90 short round-tipped studs spread evenly over it (a Fibonacci sphere).
    // The studs stand out by more than a quarter of the ball's radius, so a copy nested
    // inside at 0.8 scale and turned a little pushes its own stud tips out through the ball
    // in the gaps between the outer studs: small patches spread over the face rather than
    // one block, which a glow would blow out; a camera inside the ball sees the studs stand
    // out all round.
    std::vector<v3> dirs;
    for (int i = 0; i < 90; i++) dirs.push_back(fibonacci_direction(i, 90));
    return {[dirs](v3 p) {
                double d = length(p) - 1.45;
                for (v3 a : dirs) {
                    double t = std::min(std::max(dot(p, a), 0.0), 2.2);
                    d = smin(d, length(p - a * t) - (0.17 - 0.06 * std::max(0.0, t - 1.45) / 0.75), 0.07);
                }
                return d;
            },
            box(-2.6), box(2.6), 12};
}

shape lumpy_shell() {
    struct wave { v3 d; double freq, phase, amp; };
    std::vector<wave> waves;
    for (int i = 0; i < 7; i++) {
        v3 d = random_unit();
        waves.push_back({d, 2 + 3 * shape_random(), 2 * pi * shape_random(), 0.12 / (1 + 0.4 * i)});
    }
    return {[waves](v3 p) {
                double l = length(p);
                v3 d = p * (1 / std::max(l, 1e-9));
                double r = 1;
                for (const wave &w : waves) r += w.amp * std::sin(w.freq * dot(d, w.d) + w.phase);
                return l - r;
            },
            box(-1.8), box(1.8), 10};
}

shape cube_in_ring() {
    return {[](v3 p) {
                double cube = std::pow(std::pow(p.x, 4) + std::pow(p.y, 4) + std::pow(p.z, 4), 0.25) - 1;
                double rho = std::sqrt(p.x * p.x + p.z * p.z);
                double ring = std::pow(std::pow(rho - 1.55, 4) + std::pow(p.y, 4), 0.25) - 0.32;
                return smin(cube, ring, 0.35);
            },
            box(-2.2), box(2.2), 8};
}

shape plain_ball() {
    return {[](v3 p) { return length(p) - 1; }, box(-1.3), box(1.3), 25};
}

shape twisted_torus() {
    return {[](v3 p) {
                double a = std::atan2(p.z, p.x), rho = std::sqrt(p.x * p.x + p.z * p.z);
                double u = rho - 1.6, v = p.y;
                double twist = a * 2.0 / 3.0;  // two thirds of a turn per lap: the triangle closes
                double ru = u * std::cos(twist) - v * std::sin(twist), rv = u * std::sin(twist) + v * std::cos(twist);
                double sum = 0;  // a soft maximum over the three sides of a triangle
                for (int k = 0; k < 3; k++) {
                    double b = 2 * pi * k / 3;
                    sum += std::exp(8 * (ru * std::cos(b) + rv * std::sin(b)));
                }
                return std::log(sum) / 8 - 0.32;
            },
            box(-2.6), box(2.6), 12};
}

shape holed_board() {
    return {[](v3 p) {
                double d = ellipsoid(p, {0.95, 0.38, 2.55});
                for (double z : {-1.05, 1.05})
                    d = smax(d, -(std::sqrt(p.x * p.x + (p.z - z) * (p.z - z)) - 0.3), 0.12);
                return d - 0.015 * std::sin(9 * p.z);
            },
            {-1.2, -0.6, -2.8}, {1.2, 0.6, 2.8}, 12};
}

shape seam_tube() {
    std::vector<v3> c;
    const double a = 0.68, b = 0.32;  // a + b = 1: the curve lies on the unit sphere
    for (int i = 0; i < 200; i++) {
        double t = 2 * pi * i / 200;
        c.push_back({a * std::cos(t) + b * std::cos(3 * t), a * std::sin(t) - b * std::sin(3 * t),
                     2 * std::sqrt(a * b) * std::sin(2 * t)});
    }
    return {[c](v3 p) { return polyline_distance(p, c, true) - 0.26; }, box(-1.4), box(1.4), 12};
}

shape crystal_cluster() {
    struct crystal { v3 axis, u, w; double radius, reach; };
    std::vector<crystal> cs;
    for (int i = 0; i < 12; i++) {
        // Spread like a Fibonacci sphere, so the cluster stays balanced about its middle.
        v3 a = unit(fibonacci_direction(i, 12) + random_unit() * 0.25);
        v3 u = unit(cross(a, std::fabs(a.x) < 0.9 ? v3{1, 0, 0} : v3{0, 1, 0}));
        cs.push_back({a, u, cross(a, u), 0.22 + 0.12 * shape_random(), 1.4 + 0.5 * shape_random()});
    }
    return {[cs](v3 p) {
                double d = length(p) - 0.55;
                for (const crystal &c : cs) {
                    double t = dot(p, c.axis) - c.reach * 0.45, qu = dot(p, c.u), qw = dot(p, c.w);
                    double h = 0;
                    for (int k = 0; k < 3; k++)
                        h = std::max(h, std::fabs(qu * std::cos(k * pi / 3) + qw * std::sin(k * pi / 3)));
                    double prism = std::max(h - c.radius, (std::fabs(t) + 0.9 * h - c.reach * 0.55) * 0.7);
                    d = std::min(d, prism);
                }
                return d;
            },
            box(-2.3), box(2.3), 3};
}

shape rounded_octahedron() {
    return {[](v3 p) {
                double octa = (std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z)) / 1.5 - 1;
                double ball = length(p) - 1;
                double a = std::atan2(p.y, p.x);
                return 0.5 * octa + 0.5 * ball + 0.03 * std::sin(8 * a) * (1 - p.z * p.z);
            },
            box(-1.6), box(1.6), 10};
}

shape ribbed_melon() {
    return {[](v3 p) {
                double l = length(p), s2 = (p.x * p.x + p.y * p.y) / std::max(l * l, 1e-12);
                double a = std::atan2(p.y, p.x) + 1.6 * p.z;  // ribs that wind round the body
                double r = 1 + 0.13 * std::cos(7 * a) * s2 - 0.08 * p.z;
                return l - r;
            },
            box(-1.6), box(1.6), 10};
}

shape theta_knot() {
    v3 a{-0.9, -0.9, -0.9}, b{0.9, 0.9, 0.9};
    v3 u = unit(v3{1, -1, 0}), w = unit(cross(v3{1, 1, 1}, u));
    std::vector<std::vector<v3>> arcs;
    for (int k = 0; k < 3; k++) {
        double ang = 2 * pi * k / 3;
        v3 d = u * std::cos(ang) + w * std::sin(ang);
        std::vector<v3> c;
        for (int i = 0; i <= 40; i++) {
            double t = i / 40.0;
            c.push_back(a + (b - a) * t + d * (1.0 * std::sin(pi * t)) + w * (0.2 * std::sin(2 * pi * t)));
        }
        arcs.push_back(c);
    }
    return {[arcs, a, b](v3 p) {
                double d = std::min(length(p - a), length(p - b)) - 0.42;
                for (const auto &c : arcs) d = smin(d, polyline_distance(p, c, false) - 0.26, 0.25);
                return d;
            },
            box(-1.8), box(1.8), 6};
}
