// The thirteen constant meshes: counts, shading data, size, orientation, as the scenes rely
// on them. Drawn sizes are 0.02 x the stored coordinates.
#include "assets/meshes.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <vector>

namespace {

// One row of the table below. lo, hi and radius are in drawn units, so they compare with stored
// coordinates times 0.02, and radius is measured from the origin, not from the middle of the box.
struct expected {
    const char *name;
    GLuint list;
    // A 0 in positions skips the check of the welded count. For a smooth mesh the number is also
    // the expected size of its vertex array.
    int triangles, positions;  // distinct positions
    bool flat;
    double lo[3], hi[3], radius;
    int border_edges;
};

// For a closed surface without holes, positions = triangles / 2 + 2, which helps when a row
// changes: mesh_01 has 1726 / 2 + 2 = 865. Handles or further parts shift that sum.
const expected table[] = {
    {"mesh_01", 1, 1726, 865, false, {-2.09, -1.11, -1.24}, {2.03, 0.86, 2.15}, 2.29, 0},
    {"mesh_02", 2, 5000, 0, true, {-1.62, -0.59, -1.82}, {1.47, 2.35, 1.81}, 2.55, 0},
    {"mesh_03", 4, 5868, 0, true, {-2.05, -2.24, -1.64}, {2.22, 1.73, 1.97}, 2.31, 0},
    {"mesh_04", 6, 3438, 1721, false, {-2.34, -2.33, -2.30}, {2.35, 2.27, 2.32}, 2.70, 0},
    {"mesh_05", 7, 3182, 0, true, {-2.21, -1.37, -2.11}, {2.30, 1.35, 2.11}, 2.53, 0},
    {"mesh_06", 8, 548, 276, false, {-2.24, -2.10, -2.09}, {2.24, 2.12, 2.09}, 2.72, 0},
    {"mesh_07", 9, 4010, 2005, false, {-2.23, -1.05, -1.83}, {2.27, 1.07, 1.87}, 2.27, 0},
    {"mesh_08", 13, 3814, 1905, false, {-0.97, -0.40, -2.60}, {0.96, 0.40, 2.58}, 2.66, 0},
    // The one mesh with a border: a small window of four edges makes its counts.
    {"mesh_09", 14, 2002, 1002, false, {-2.06, -1.88, -2.01}, {2.14, 1.96, 1.92}, 2.14, 4},
    {"mesh_10", 15, 8950, 0, true, {-2.18, -1.86, -2.02}, {2.15, 1.88, 1.99}, 2.56, 0},
    {"mesh_11", 17, 2290, 1147, false, {-1.61, -1.53, -1.76}, {1.59, 1.51, 1.46}, 1.76, 0},
    {"mesh_12", 18, 3488, 1746, false, {-1.72, -1.61, -1.65}, {1.69, 1.65, 1.60}, 1.86, 0},
    {"mesh_13", 0, 2076, 1036, true, {-2.05, -1.46, -2.09}, {2.02, 1.52, 2.03}, 2.93, 0},
};

// One mesh as plain corners and normals, whatever its storage.
struct corners {
    // n stays empty for mesh_13, and the test skips its normal checks on that.
    std::vector<vec4> p, n;      // per corner, three per triangle
    std::vector<int> vertex;     // per corner: the index into the vertex array
    int vertex_count = 0;
};

// Returns empty or short corners when the mesh is not found, an index is out of range or the
// triangle count differs; the caller's size assertion then ends the test. The checks here are
// EXPECT with explicit returns because GoogleTest's ASSERT macros need a function that returns
// void.
corners gather(const expected &e) {
    corners c;
    if (!e.list) {  // mesh_13: consecutive corners, no normals
        for (int i = 0; i < 3 * mesh_13_triangles; i++) {
            c.p.push_back(mesh_13[i]);
            c.vertex.push_back(i);
        }
        c.vertex_count = 3 * mesh_13_triangles;
        return c;
    }
    const mesh_entry *m = nullptr;
    for (const mesh_entry &x : mesh_table)
        if (!strcmp(x.name, e.name)) m = &x;
    EXPECT_TRUE(m) << e.name;
    if (!m) return c;
    EXPECT_EQ(m->list, e.list);
    EXPECT_EQ(m->triangles, e.triangles);
    EXPECT_EQ(m->flat, e.flat);
    c.vertex_count = m->vertex_count;
    for (int i = 0; i < 3 * m->triangles; i++) {
        GLuint v = m->indices[i];
        EXPECT_LT(v, (GLuint)m->vertex_count) << e.name << " index " << i;
        // Leaves before the arrays are read at a bad index, and drops the corners gathered so far
        // so that the size check fails.
        if (v >= (GLuint)m->vertex_count) return corners{};
        c.p.push_back({m->vertices[3 * v], m->vertices[3 * v + 1], m->vertices[3 * v + 2], 0});
        c.n.push_back({m->normals[3 * v], m->normals[3 * v + 1], m->normals[3 * v + 2], 0});
        c.vertex.push_back((int)v);
    }
    return c;
}

vec4 sub(vec4 a, vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0}; }

// Union-find lookup: a root is its own parent, and each step points i at its grandparent, which
// shortens the path for later lookups.
int find_root(std::vector<int> &parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

}  // namespace

TEST(mesh, every_mesh_keeps_the_rules_of_its_row) {
    for (const expected &e : table) {
        SCOPED_TRACE(e.name);
        corners c = gather(e);
        // The loops below read three corners for each expected triangle, so a wrong size must stop
        // here. It ends the whole test, and later rows are not run.
        ASSERT_EQ((int)c.p.size(), 3 * e.triangles);

        // Shading data: flat meshes own their corners, smooth ones share them.
        std::vector<int> uses(c.vertex_count, 0);
        for (int v : c.vertex) uses[v]++;
        // With no vertex unused, a flat mesh's 3 x triangles vertices serve as many corners, so
        // each belongs to exactly one.
        EXPECT_EQ(std::count(uses.begin(), uses.end(), 0), 0) << "unused vertices";
        EXPECT_EQ(c.vertex_count, e.flat ? 3 * e.triangles : e.positions);

        // Welded positions: the surface the corners describe.
        std::map<std::array<float, 3>, int> weld;
        std::vector<int> at(c.p.size());
        // The map's size is taken before the insertion, so a new position gets the next free
        // number, while a repeated one keeps its first. Only exactly equal coordinates weld.
        for (size_t i = 0; i < c.p.size(); i++)
            at[i] = weld.emplace(std::array<float, 3>{c.p[i].x, c.p[i].y, c.p[i].z}, (int)weld.size()).first->second;
        if (e.positions) {
            EXPECT_EQ((int)weld.size(), e.positions);
        }

        // Size after the lists' 0.02 scale.
        double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9}, radius = 0, mean[3] = {0, 0, 0};
        // Runs over distinct positions, so a point shared by many triangles weighs no more in the
        // mean than another.
        for (const auto &w : weld) {
            for (int a = 0; a < 3; a++) {
                double x = 0.02 * w.first[a];
                lo[a] = std::min(lo[a], x);
                hi[a] = std::max(hi[a], x);
                mean[a] += x / weld.size();
            }
            radius = std::max(radius, 0.02 * std::sqrt((double)w.first[0] * w.first[0] +
                                                       (double)w.first[1] * w.first[1] + (double)w.first[2] * w.first[2]));
        }
        for (int a = 0; a < 3; a++) {
            EXPECT_NEAR(lo[a], e.lo[a], 0.01) << "axis " << a;
            EXPECT_NEAR(hi[a], e.hi[a], 0.01) << "axis " << a;
        }
        EXPECT_NEAR(radius, e.radius, 0.01);
        EXPECT_LT(std::sqrt(mean[0] * mean[0] + mean[1] * mean[1] + mean[2] * mean[2]), 0.5);

        // Triangles: not degenerate; stored normals on the inner side, as face_normal gives.
        int thin = 0, flat_normal_off = 0, normal_outward = 0, not_unit = 0;
        std::map<std::pair<int, int>, int> directed;
        std::vector<int> parent(weld.size());
        std::iota(parent.begin(), parent.end(), 0);
        for (int t = 0; t < e.triangles; t++) {
            const vec4 &p = c.p[3 * t], &q = c.p[3 * t + 1], &r = c.p[3 * t + 2];
            vec4 e1 = sub(q, p), e2 = sub(r, p), e3 = sub(r, q), outward, inward;
            vec_cross(&outward, &e1, &e2);
            float longest = std::max(vec_dot(&e1, &e1), std::max(vec_dot(&e2, &e2), vec_dot(&e3, &e3)));
            // The cross product's length is longest edge x height, so this asks for a height above
            // 1/1000 of the longest edge: with an edge of 100, a height of 0.05 gives 5 against 10
            // and counts as thin. The negated comparison also catches NaN.
            if (!(std::sqrt(vec_dot(&outward, &outward)) > 1e-3f * longest)) {
                thin++;
                // A thin triangle adds no edges either, so its neighbours' edges may show up as
                // unmatched as well.
                continue;
            }
            face_normal(&p, &q, &r, &inward);
            for (int k = 0; k < 3 && !c.n.empty(); k++) {
                const vec4 &n = c.n[3 * t + k];
                not_unit += std::fabs(vec_dot(&n, &n) - 1) > 1e-5f;
                float off = std::fabs(n.x - inward.x) + std::fabs(n.y - inward.y) + std::fabs(n.z - inward.z);
                flat_normal_off += e.flat && off > 1e-5f;
                normal_outward += !e.flat && vec_dot(&n, &inward) <= 0;
            }
            for (int k = 0; k < 3; k++) {
                // Edges are keyed by welded position, not by vertex index: the triangles of a flat
                // mesh share no vertices and would otherwise never meet. Triangle a, b, c enters
                // (a, b), (b, c) and (c, a).
                directed[{at[3 * t + k], at[3 * t + (k + 1) % 3]}]++;
                // Joins the two ends of the edge into one part, so connected triangles end up
                // under a single root.
                parent[find_root(parent, at[3 * t + k])] = find_root(parent, at[3 * t + (k + 1) % 3]);
            }
        }
        EXPECT_EQ(thin, 0) << "degenerate triangles";
        EXPECT_EQ(not_unit, 0);
        EXPECT_EQ(flat_normal_off, 0) << "flat normals that are not the face normal";
        EXPECT_EQ(normal_outward, 0) << "vertex normals on the outer side of a triangle";

        // Orientation: every edge is walked once each way (closed and consistently wound),
        // and each part encloses a positive volume, so (Q - P) x (R - P) points out.
        int unmatched = 0, doubled = 0;
        for (const auto &d : directed) {
            // The same direction twice means that two neighbours are wound against each other, or
            // that more than two triangles meet at the edge.
            doubled += d.second > 1;
            unmatched += !directed.count({d.first.second, d.first.first});
        }
        EXPECT_EQ(doubled, 0);
        EXPECT_EQ(unmatched, e.border_edges);
        std::map<int, double> volume;
        for (int t = 0; t < e.triangles; t++) {
            const vec4 &p = c.p[3 * t], &q = c.p[3 * t + 1], &r = c.p[3 * t + 2];
            vec4 qr;
            vec_cross(&qr, &q, &r);
            // P . (Q x R) / 6 is the signed volume of the tetrahedron from the origin to the
            // triangle; over a closed part the sum is its volume wherever the origin lies. The
            // first corner is enough to find the part, as all three were joined above.
            volume[find_root(parent, at[3 * t])] += vec_dot(&p, &qr) / 6.0;
        }
        for (const auto &v : volume) EXPECT_GT(v.second, 0) << "a part turned inside out";
    }
}

TEST(mesh, mesh_13_corners_have_w_zero) {
    int w = 0;
    // Counting first gives one failure with the number of bad corners instead of one for each.
    for (const vec4 &v : mesh_13) w += v.w != 0;
    EXPECT_EQ(w, 0);
}
