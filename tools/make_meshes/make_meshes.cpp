// make-meshes: builds our thirteen meshes from implicit shapes and writes them as constant
// C++ arrays.
//
//   make-meshes OUT.cpp
//
// Each shape is polygonised, brought to its exact vertex count by edge collapses, relaxed,
// and fitted to its box (stored units are 50 x drawn size). A gentle push of the box's
// diagonals, found by bisection, sets the largest distance from the origin. Every rule the
// demo relies on is checked before anything is written; a failure stops the build.
#include "assets/mesh_layout.h"
#include "assets/vec.h"
#include "shapes.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

// A mesh's layout (its list number and counts, shared with the mesh library) and the drawn
// size it is fitted to.
struct target : mesh_layout {
    double lo[3], hi[3], radius;  // drawn size
    shape (*make)();
};

static const target targets[] = {
    {mesh_layouts[0], {-2.09, -1.11, -1.24}, {2.03, 0.86, 2.15}, 2.29, sculpted_form},
    {mesh_layouts[1], {-1.62, -0.59, -1.82}, {1.47, 2.35, 1.81}, 2.55, trefoil_tube},
    {mesh_layouts[2], {-2.05, -2.24, -1.64}, {2.22, 1.73, 1.97}, 2.31, studded_ball},
    {mesh_layouts[3], {-2.34, -2.33, -2.30}, {2.35, 2.27, 2.32}, 2.70, lumpy_shell},
    {mesh_layouts[4], {-2.21, -1.37, -2.11}, {2.30, 1.35, 2.11}, 2.53, cube_in_ring},
    {mesh_layouts[5], {-2.24, -2.10, -2.09}, {2.24, 2.12, 2.09}, 2.72, plain_ball},
    {mesh_layouts[6], {-2.23, -1.05, -1.83}, {2.27, 1.07, 1.87}, 2.27, twisted_torus},
    {mesh_layouts[7], {-0.97, -0.40, -2.60}, {0.96, 0.40, 2.58}, 2.66, holed_board},
    {mesh_layouts[8], {-2.06, -1.88, -2.01}, {2.14, 1.96, 1.92}, 2.14, seam_tube},
    {mesh_layouts[9], {-2.18, -1.86, -2.02}, {2.15, 1.88, 1.99}, 2.56, crystal_cluster},
    {mesh_layouts[10], {-1.61, -1.53, -1.76}, {1.59, 1.51, 1.46}, 1.76, rounded_octahedron},
    {mesh_layouts[11], {-1.72, -1.61, -1.65}, {1.69, 1.65, 1.60}, 1.86, ribbed_melon},
    {mesh_layouts[12], {-2.05, -1.46, -2.09}, {2.02, 1.52, 2.03}, 2.93, theta_knot},
};
static_assert(sizeof targets / sizeof targets[0] == mesh_layout_count, "one target per mesh");

[[noreturn]] static void fail(const char *name, const std::string &why) {
    fprintf(stderr, "make-meshes: %s: %s\n", name, why.c_str());
    exit(1);
}

static double axis(v3 p, int a) { return a == 0 ? p.x : a == 1 ? p.y : p.z; }
static v3 with_axis(v3 p, int a, double v) {
    (a == 0 ? p.x : a == 1 ? p.y : p.z) = v;
    return p;
}

// Polygonises finer and finer until there are at least three times the vertices to collapse from.
static surface build(const target &m, const shape &s) {
    for (int cells = 40;; cells = cells * 5 / 4) {
        surface mesh = polygonize(s.f, s.lo, s.hi, cells);
        int chi = euler_characteristic(mesh);
        if (chi != (int)mesh.p.size() - (int)mesh.t.size() / 2 || mesh.t.size() % 2)
            fail(m.name, "surface not closed: its box is too small");
        int want = m.positions ? m.positions : m.triangles / 2 + chi;
        if (m.positions && m.triangles != 2 * m.positions - 2 * chi &&
            !(std::string(m.name) == "mesh_09" && chi == 0))
            fail(m.name, "shape has Euler characteristic " + std::to_string(chi));
        if ((int)mesh.p.size() < 3 * want) {
            if (cells > 200) fail(m.name, "shape too fine to polygonise");
            continue;
        }
        if (!decimate(mesh, want, s.f)) fail(m.name, "edge collapses got stuck");
        for (int round = 0; round < 6; round++) {
            flip_edges(mesh);
            relax(mesh, s.f, (s.relax_rounds + 5) / 6);
        }
        flip_edges(mesh);
        return mesh;
    }
}

// One spike per direction of an icosahedron and a dodecahedron: the nearest vertex is pulled
// out into the tip, its ring lifted a little to give the spike a foot.
static void grow_spikes(surface &s) {
    const double g = 1.6180339887498949;
    std::vector<v3> dirs;
    for (double a : {-1.0, 1.0})
        for (double b : {-g, g}) {
            dirs.push_back({0, a, b});
            dirs.push_back({a, b, 0});
            dirs.push_back({b, 0, a});
        }
    for (double a : {-1.0, 1.0})
        for (double b : {-1.0, 1.0}) {
            for (double c : {-1.0, 1.0}) dirs.push_back({a, b, c});
            dirs.push_back({0, a / g, b * g});
            dirs.push_back({a / g, b * g, 0});
            dirs.push_back({b * g, 0, a / g});
        }
    std::vector<double> lift(s.p.size(), 1.0);
    for (v3 d : dirs) {
        d = unit(d);
        size_t tip = 0;
        for (size_t i = 0; i < s.p.size(); i++)
            if (dot(unit(s.p[i]), d) > dot(unit(s.p[tip]), d)) tip = i;
        lift[tip] = 2.1;
        for (const tri &t : s.t)
            if (t[0] == (int)tip || t[1] == (int)tip || t[2] == (int)tip)
                for (int c : t) lift[c] = std::max(lift[c], 1.12);
    }
    for (size_t i = 0; i < s.p.size(); i++) s.p[i] = unit(s.p[i]) * lift[i];
}

// Fits the points to the box, with the diagonals pushed out by `push` (0: none).
static std::vector<v3> place(const std::vector<v3> &p, const target &m, double push) {
    auto box_of = [](const std::vector<v3> &q, v3 &lo, v3 &hi) {
        lo = hi = q[0];
        for (v3 v : q)
            for (int a = 0; a < 3; a++) {
                lo = with_axis(lo, a, std::min(axis(lo, a), axis(v, a)));
                hi = with_axis(hi, a, std::max(axis(hi, a), axis(v, a)));
            }
    };
    v3 lo, hi;
    box_of(p, lo, hi);
    std::vector<v3> q(p.size());
    for (size_t i = 0; i < p.size(); i++) {
        v3 u;
        for (int a = 0; a < 3; a++)
            u = with_axis(u, a, (2 * axis(p[i], a) - axis(lo, a) - axis(hi, a)) / (axis(hi, a) - axis(lo, a)));
        double l2 = dot(u, u);
        double corner = l2 > 1e-18 ? 3 * (u.x * u.x * u.y * u.y + u.y * u.y * u.z * u.z + u.z * u.z * u.x * u.x) / (l2 * l2) : 0;
        q[i] = u * (1 + push * corner);
    }
    box_of(q, lo, hi);
    for (v3 &v : q)
        for (int a = 0; a < 3; a++) {
            double k = (axis(v, a) - axis(lo, a)) / (axis(hi, a) - axis(lo, a));
            v = with_axis(v, a, 50 * (m.lo[a] + k * (m.hi[a] - m.lo[a])));
        }
    return q;
}

static double radius_of(const std::vector<v3> &p) {
    double r = 0;
    for (v3 v : p) r = std::max(r, length(v) / 50);
    return r;
}

static std::vector<v3> fit(const surface &s, const target &m) {
    auto r = [&](double push) { return radius_of(place(s.p, m, push)); };
    if (std::fabs(r(0) - m.radius) <= 0.003) return place(s.p, m, 0);
    double lo = 0, hi = 3, aim = m.radius;
    if (r(0) > m.radius && r(-0.8) <= m.radius + 0.004) lo = -0.8, hi = 0, aim += 0.004;
    else if (r(0) > m.radius) {
        // Too far out somewhere off the axes: points near the largest distance are eased in
        // (radially, smoothly), and the box is fitted again, until the two agree.
        std::vector<v3> p = place(s.p, m, 0);
        for (int round = 0; round < 400 && radius_of(p) > m.radius + 0.003; round++) {
            double limit = 50 * m.radius, knee = 0.85 * limit;
            for (v3 &v : p) {
                double l = length(v);
                double eased = knee + (limit - knee) * std::tanh((l - knee) / (limit - knee));
                if (l > knee) v = v * ((l + 0.2 * (eased - l)) / l);  // small steps: no overshoot
            }
            p = place(p, m, 0);
        }
        return p;
    }
    if (r(3) < m.radius) fail(m.name, "largest distance out of reach");
    for (int i = 0; i < 60; i++) {
        double mid = (lo + hi) / 2;
        (r(mid) < aim ? lo : hi) = mid;
    }
    return place(s.p, m, (lo + hi) / 2);
}

static vec4 to_vec4(v3 p) { return {(float)p.x, (float)p.y, (float)p.z, 0}; }

struct output {
    std::vector<float> vertices, normals;
    std::vector<unsigned> indices;
};

// Checks the rules the scenes rely on and lays the mesh out as arrays.
static output finish(const target &m, const surface &s, const std::vector<v3> &placed) {
    output o;
    std::vector<vec4> p;
    for (v3 v : placed) p.push_back(to_vec4(v));
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9}, radius = 0;
    v3 mean{0, 0, 0};
    for (vec4 v : p) {
        double c[3] = {v.x / 50.0, v.y / 50.0, v.z / 50.0};
        for (int a = 0; a < 3; a++) lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
        radius = std::max(radius, length({c[0], c[1], c[2]}));
        mean = mean + v3{c[0], c[1], c[2]} * (1.0 / p.size());
    }
    for (int a = 0; a < 3; a++)
        if (std::fabs(lo[a] - m.lo[a]) > 0.005 || std::fabs(hi[a] - m.hi[a]) > 0.005) fail(m.name, "extent");
    if (std::fabs(radius - m.radius) > 0.006) fail(m.name, "largest distance " + std::to_string(radius));
    if (length(mean) > 0.5) fail(m.name, "mean vertex " + std::to_string(mean.x) + " " + std::to_string(mean.y) + " " + std::to_string(mean.z));
    std::vector<v3> sum(p.size(), v3{0, 0, 0});
    for (const tri &t : s.t) {
        vec4 n;
        face_normal(&p[t[0]], &p[t[1]], &p[t[2]], &n);
        v3 a{p[t[0]].x, p[t[0]].y, p[t[0]].z}, b{p[t[1]].x, p[t[1]].y, p[t[1]].z}, c{p[t[2]].x, p[t[2]].y, p[t[2]].z};
        v3 inward = cross(c - a, b - a);
        double e = std::max(dot(b - a, b - a), std::max(dot(c - b, c - b), dot(a - c, a - c)));
        if (!(length(inward) > 0.02 * e)) fail(m.name, "thin triangle " + std::to_string(length(inward) / e));
        for (int c : t) sum[c] = sum[c] + inward;
        if (m.flat)
            for (int c : t) {
                o.indices.push_back((unsigned)o.vertices.size() / 3);
                o.vertices.insert(o.vertices.end(), {p[c].x, p[c].y, p[c].z});
                o.normals.insert(o.normals.end(), {n.x, n.y, n.z});
            }
        else
            o.indices.insert(o.indices.end(), {(unsigned)t[0], (unsigned)t[1], (unsigned)t[2]});
    }
    if (!m.flat) {
        // Each vertex normal is the area-weighted mean of its triangles' normals, tilted
        // towards any triangle it would otherwise lean away from (in creases).
        std::vector<std::vector<int>> around(p.size());
        for (size_t i = 0; i < s.t.size(); i++)
            for (int c : s.t[i]) around[c].push_back((int)i);
        int against = 0;
        for (size_t i = 0; i < p.size(); i++) {
            std::vector<vec4> fn(around[i].size());
            std::vector<double> weight(around[i].size());
            for (size_t k = 0; k < fn.size(); k++) {
                const tri &t = s.t[around[i][k]];
                face_normal(&p[t[0]], &p[t[1]], &p[t[2]], &fn[k]);
                v3 a{p[t[0]].x, p[t[0]].y, p[t[0]].z}, b{p[t[1]].x, p[t[1]].y, p[t[1]].z}, c{p[t[2]].x, p[t[2]].y, p[t[2]].z};
                weight[k] = length(cross(c - a, b - a));
            }
            vec4 n{};
            for (int round = 0; round < 200; round++) {
                v3 acc{0, 0, 0};
                for (size_t k = 0; k < fn.size(); k++) acc = acc + v3{fn[k].x, fn[k].y, fn[k].z} * weight[k];
                n = to_vec4(unit(acc));
                size_t worst = 0;
                for (size_t k = 1; k < fn.size(); k++)
                    if (vec_dot(&fn[k], &n) < vec_dot(&fn[worst], &n)) worst = k;
                if (vec_dot(&fn[worst], &n) > 0.1f) break;
                weight[worst] *= 1.5;
            }
            o.vertices.insert(o.vertices.end(), {p[i].x, p[i].y, p[i].z});
            o.normals.insert(o.normals.end(), {n.x, n.y, n.z});
            for (const vec4 &f : fn) against += vec_dot(&f, &n) <= 0;
        }
        if (against) fail(m.name, std::to_string(against) + " vertex normals lean away from a triangle");
    }
    return o;
}

// The array and a check that its length is the one the program expects.
static void write_array(FILE *out, const char *type, const char *name, const char *suffix, size_t n,
                        size_t expected, const std::function<void(size_t)> &item) {
    fprintf(out, "const %s %s%s[] = {\n", type, name, suffix);
    for (size_t i = 0; i < n; i++) {
        item(i);
        fputs(i + 1 == n ? "\n" : (i % 8 == 7 ? ",\n" : ","), out);
    }
    fprintf(out, "};\nstatic_assert(sizeof(%s%s) == sizeof(%s) * %zu, \"%s%s\");\n", name, suffix, type, expected, name, suffix);
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make-meshes OUT.cpp\n");
        return 2;
    }
    std::string tmp = std::string(argv[1]) + ".tmp";
    FILE *out = fopen(tmp.c_str(), "w");
    if (!out) fail("output", "cannot write " + tmp);
    fprintf(out, "// Made by tools/make_meshes: our mesh data. Do not edit.\n#include \"assets/meshes.h\"\n\n");
    for (const target &m : targets) {
        auto start = std::chrono::steady_clock::now();
        shape sh = m.make();
        surface s = build(m, sh);
        if (std::string(m.name) == "mesh_06") grow_spikes(s);
        if (std::string(m.name) == "mesh_09") {
            // A small square window: the two triangles on either side of one edge go. The
            // tube then has a border of four edges and the counts of its row.
            tri a = s.t[0];
            for (size_t i = 1; i < s.t.size(); i++) {
                tri b = s.t[i];
                int shared = 0;
                for (int x : a)
                    for (int y : b) shared += x == y;
                if (shared == 2) {
                    s.t.erase(s.t.begin() + i);
                    s.t.erase(s.t.begin());
                    break;
                }
            }
        }
        if ((int)s.t.size() != m.triangles) fail(m.name, "triangle count " + std::to_string(s.t.size()));
        output o = finish(m, s, fit(s, m));
        int positions = (int)s.p.size();
        if (std::string(m.name) == "mesh_13") {
            if (positions != m.positions) fail(m.name, "position count");
            fprintf(out, "const vec4 mesh_13[] = {\n");
            for (size_t i = 0; i < o.indices.size(); i++)
                fprintf(out, "{%.9g,%.9g,%.9g,0}%s", o.vertices[3 * i], o.vertices[3 * i + 1],
                        o.vertices[3 * i + 2], i % 4 == 3 ? ",\n" : ",");
            fprintf(out, "};\nstatic_assert(sizeof(mesh_13) == sizeof(vec4) * 3 * mesh_13_triangles, \"\");\n\n");
        } else {
            auto floats = [&](const std::vector<float> &v) { return [&v, out](size_t i) { fprintf(out, "%.9g", v[i]); }; };
            size_t floats_expected = 3 * (size_t)mesh_vertex_count(m);
            write_array(out, "float", m.name, "_vertices", o.vertices.size(), floats_expected, floats(o.vertices));
            write_array(out, "float", m.name, "_normals", o.normals.size(), floats_expected, floats(o.normals));
            write_array(out, "GLuint", m.name, "_indices", o.indices.size(), 3 * (size_t)m.triangles,
                        [&](size_t i) { fprintf(out, "%u", o.indices[i]); });
            fprintf(out, "\n");
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        printf("%s: %d triangles, %d positions, worst shape %.3f, %.0f ms\n", m.name, (int)s.t.size(),
               positions, worst_shape(s), ms);
    }
    if (fclose(out) != 0 || rename(tmp.c_str(), argv[1]) != 0) fail("output", "cannot write " + std::string(argv[1]));
    return 0;
}
