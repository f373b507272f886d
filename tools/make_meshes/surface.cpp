/*
 * Turns an implicit field, negative inside, into a triangle mesh and then reworks that mesh. A
 * grid sampling gives the first dense mesh, edge collapses bring it down to a wanted vertex count,
 * and smoothing and edge flips even out the triangles. Steps that move a point pull it back to the
 * field's zero level through project. Everything works on one surface of points p and index
 * triples t, wound to face outward, and the edge flips depend on that winding being consistent.
 */
#include "surface.h"
#include <algorithm>
#include <cstdint>
#include <queue>
#include <unordered_map>

// Cuts each grid cube into six tetrahedra and puts triangles where the field changes sign inside
// one. The shape must lie wholly inside lo to hi, or the mesh is left open at the box sides.
surface polygonize(const field &f, v3 lo, v3 hi, int cells) {
    // The longest side sets the cube size: a 4 x 2 x 2 box with 8 cells gives h = 0.5 and 9 x 5 x
    // 5 samples.
    double h = std::max(hi.x - lo.x, std::max(hi.y - lo.y, hi.z - lo.z)) / cells;
    int nx = (int)std::ceil((hi.x - lo.x) / h) + 1, ny = (int)std::ceil((hi.y - lo.y) / h) + 1,
        nz = (int)std::ceil((hi.z - lo.z) / h) + 1;
    auto at = [&](int i, int j, int k) { return ((int64_t)k * ny + j) * nx + i; };
    auto point = [&](int64_t id) {
        int i = (int)(id % nx), j = (int)(id / nx % ny), k = (int)(id / nx / ny);
        return v3{lo.x + i * h, lo.y + j * h, lo.z + k * h};
    };
    std::vector<double> value((size_t)nx * ny * nz);
    for (int k = 0; k < nz; k++)
        for (int j = 0; j < ny; j++)
            for (int i = 0; i < nx; i++) {
                double v = f(point(at(i, j, k)));
                value[at(i, j, k)] = v == 0 ? 1e-12 : v;  // no corner exactly on the surface
            }
    surface s;
    std::unordered_map<uint64_t, int> edge_vertex;
    // Both ids are below value.size(), so the key is unique for an edge whichever end comes first.
    // Tetrahedra that share an edge get the same vertex index, which is what joins their triangles
    // into one surface.
    auto on_edge = [&](int64_t a, int64_t b) {  // a inside, b outside
        uint64_t key = (uint64_t)std::min(a, b) * (uint64_t)value.size() + (uint64_t)std::max(a, b);
        auto it = edge_vertex.find(key);
        if (it != edge_vertex.end()) return it->second;
        // Linear estimate of the zero crossing: values -1 at a and 3 at b give u = 0.25, a quarter
        // of the way from a.
        double u = value[a] / (value[a] - value[b]);
        u = std::min(0.95, std::max(0.05, u));  // keeps neighbouring vertices apart
        s.p.push_back(point(a) + (point(b) - point(a)) * u);
        edge_vertex[key] = (int)s.p.size() - 1;
        return (int)s.p.size() - 1;
    };
    // The callers need not care about corner order: a triangle whose normal points against outward
    // has two corners swapped.
    auto emit = [&](int a, int b, int c, v3 outward) {
        v3 n = cross(s.p[b] - s.p[a], s.p[c] - s.p[a]);
        if (dot(n, outward) < 0) std::swap(b, c);
        s.t.push_back({a, b, c});
    };
    // Each row is an order of stepping along x (1), y (2) and z (4) from corner 0 to corner 7; {1,
    // 2, 4} visits corners 0, 1, 3, 7. All cubes are split the same way, so the cuts on a shared
    // face match and leave no cracks.
    static const int perms[6][3] = {{1, 2, 4}, {1, 4, 2}, {2, 1, 4}, {2, 4, 1}, {4, 1, 2}, {4, 2, 1}};
    for (int k = 0; k + 1 < nz; k++)
        for (int j = 0; j + 1 < ny; j++)
            for (int i = 0; i + 1 < nx; i++) {
                int64_t corner[8];
                for (int c = 0; c < 8; c++) corner[c] = at(i + (c & 1), j + (c >> 1 & 1), k + (c >> 2));
                for (const auto &pm : perms) {
                    int64_t q[4] = {corner[0], corner[pm[0]], corner[pm[0] | pm[1]], corner[7]};
                    int64_t in[4], out[4];
                    int ni = 0, no = 0;
                    for (int64_t id : q) (value[id] < 0 ? in[ni++] : out[no++]) = id;
                    if (ni == 0 || no == 0) continue;
                    v3 mid_in{0, 0, 0}, mid_out{0, 0, 0};
                    for (int a = 0; a < ni; a++) mid_in = mid_in + point(in[a]) * (1.0 / ni);
                    for (int a = 0; a < no; a++) mid_out = mid_out + point(out[a]) * (1.0 / no);
                    v3 outward = mid_out - mid_in;
                    if (ni == 1)
                        emit(on_edge(in[0], out[0]), on_edge(in[0], out[1]), on_edge(in[0], out[2]), outward);
                    else if (ni == 3)
                        emit(on_edge(in[0], out[0]), on_edge(in[1], out[0]), on_edge(in[2], out[0]), outward);
                    else {
                        // Two corners in and two out give a four-sided cut. Taken in the order a,
                        // b, c, d, neighbouring points share a tetrahedron face, so the outline
                        // does not cross itself and splits along a-c.
                        int a = on_edge(in[0], out[0]), b = on_edge(in[0], out[1]);
                        int c = on_edge(in[1], out[1]), d = on_edge(in[1], out[0]);
                        emit(a, b, c, outward);
                        emit(a, c, d, outward);
                    }
                }
            }
    return s;
}

// Newton steps along the gradient, which is measured by central differences. For a unit ball, a
// point at 1.25 moves to 1.15, 1.05 and then 1, the first two steps being cut to 0.1.
v3 project(const field &f, v3 p) {
    const double e = 1e-4;
    for (int round = 0; round < 4; round++) {
        double v = f(p);
        v3 g{(f(p + v3{e, 0, 0}) - f(p - v3{e, 0, 0})) / (2 * e),
             (f(p + v3{0, e, 0}) - f(p - v3{0, e, 0})) / (2 * e),
             (f(p + v3{0, 0, e}) - f(p - v3{0, 0, e})) / (2 * e)};
        double gg = dot(g, g);
        // With almost no slope there is no direction to move in, and the division below would blow
        // up.
        if (gg < 1e-12) break;
        v3 step = g * (v / gg);
        if (length(step) > 0.1) step = step * (0.1 / length(step));  // creases: no long jumps
        p = p - step;
        if (std::fabs(v) < 1e-7) break;
    }
    return p;
}

static std::vector<int> neighbours(const surface &s, const std::vector<std::vector<int>> &around, int v) {
    std::vector<int> n;
    for (int t : around[v])
        for (int c : s.t[t])
            if (c != v) n.push_back(c);
    std::sort(n.begin(), n.end());
    n.erase(std::unique(n.begin(), n.end()), n.end());
    return n;
}

// Renumbers points in the order live triangles first use them, so points used by no live triangle
// drop out.
static void compact(surface &s, const std::vector<bool> &tri_alive) {
    std::vector<int> remap(s.p.size(), -1);
    surface out;
    for (size_t i = 0; i < s.t.size(); i++) {
        if (!tri_alive[i]) continue;
        tri t = s.t[i];
        for (int &c : t) {
            if (remap[c] < 0) {
                remap[c] = (int)out.p.size();
                out.p.push_back(s.p[c]);
            }
            c = remap[c];
        }
        out.t.push_back(t);
    }
    s = out;
}

// Collapses the shortest edges first until the vertex count is reached. Returns false if it stalls
// above the target or started below it; the surface is changed and compacted either way.
bool decimate(surface &s, int vertices, const field &f) {
    // For each point, the live triangles that touch it. Every collapse must keep this exact, as
    // neighbours and the checks below read it.
    std::vector<std::vector<int>> around(s.p.size());
    for (size_t i = 0; i < s.t.size(); i++)
        for (int c : s.t[i]) around[c].push_back((int)i);
    std::vector<bool> tri_alive(s.t.size(), true), alive(s.p.size(), true);
    int count = (int)s.p.size();
    // The comparison is reversed because priority_queue hands out the largest item: the shortest
    // edge comes first, with ties settled by index so that the order is repeatable.
    struct edge { double len; int a, b; bool operator<(const edge &o) const {
        return len != o.len ? len > o.len : (a != o.a ? a > o.a : b > o.b); } };
    std::priority_queue<edge> queue;
    for (int pass = 0; pass < 8 && count > vertices; pass++) {
    // Edges refused once may be fine after their neighbours have moved: queue all again.
    for (size_t i = 0; i < s.t.size(); i++)
        for (int e = 0; e < 3 && tri_alive[i]; e++) {
            int a = s.t[i][e], b = s.t[i][(e + 1) % 3];
            // With consistent winding the two triangles at an edge run along it in opposite
            // directions, so this queues it once.
            if (a < b) queue.push({length(s.p[a] - s.p[b]), a, b});
        }
    while (count > vertices && !queue.empty()) {
        edge e = queue.top();
        queue.pop();
        int a = e.a, b = e.b;
        // Entries are not removed when a point moves or dies; a changed length marks them as stale
        // here.
        if (!alive[a] || !alive[b] || length(s.p[a] - s.p[b]) != e.len) continue;
        std::vector<int> na = neighbours(s, around, a), nb = neighbours(s, around, b), common;
        if (!std::binary_search(na.begin(), na.end(), b)) continue;
        std::set_intersection(na.begin(), na.end(), nb.begin(), nb.end(), std::back_inserter(common));
        if (common.size() != 2) continue;  // the link condition: the collapse keeps the topology
        bool thin = false;
        // The collapse takes one triangle from each of these two points, and one with three would
        // be left with only two.
        for (int c : common) thin |= around[c].size() <= 3;
        if (thin) continue;
        v3 m = project(f, (s.p[a] + s.p[b]) * 0.5);
        bool flips = false;
        for (int v : {a, b})
            for (int ti : around[v]) {
                const tri &t = s.t[ti];
                // Triangles holding both ends vanish in the collapse, so their normals do not
                // matter.
                if ((t[0] == a || t[1] == a || t[2] == a) && (t[0] == b || t[1] == b || t[2] == b)) continue;
                v3 q[3];
                for (int c = 0; c < 3; c++) q[c] = (t[c] == a || t[c] == b) ? m : s.p[t[c]];
                v3 n0 = cross(s.p[t[1]] - s.p[t[0]], s.p[t[2]] - s.p[t[0]]);
                v3 n1 = cross(q[1] - q[0], q[2] - q[0]);
                double l0 = length(n0), l1 = length(n1);
                // Refuses a collapse that flattens a triangle to nothing or turns its normal by
                // more than about 72 degrees.
                if (l1 < 1e-12 || (l0 > 1e-12 && dot(n0, n1) < 0.3 * l0 * l1)) flips = true;
            }
        if (flips) continue;
        s.p[a] = m;
        // Loops over a copy, because the erase below also shortens around[b].
        for (int ti : std::vector<int>(around[b])) {
            tri &t = s.t[ti];
            if (t[0] == a || t[1] == a || t[2] == a) {
                tri_alive[ti] = false;
                for (int c : t) around[c].erase(std::find(around[c].begin(), around[c].end(), ti));
            } else {
                for (int &c : t)
                    if (c == b) c = a;
                around[a].push_back(ti);
            }
        }
        around[b].clear();
        alive[b] = false;
        count--;
        // The edges at a have new lengths, so their old entries no longer count and fresh ones are
        // needed.
        for (int n : neighbours(s, around, a))
            queue.push({length(s.p[a] - s.p[n]), std::min(a, n), std::max(a, n)});
    }
    }
    compact(s, tri_alive);
    return count == vertices;
}

// Moves each point halfway to the mean of its neighbours, then back onto the field. Triangles stay
// as they are, so the neighbour lists are built once. Each point needs at least one neighbour,
// since the mean divides by their number.
void relax(surface &s, const field &f, int rounds) {
    std::vector<std::vector<int>> around(s.p.size());
    for (size_t i = 0; i < s.t.size(); i++)
        for (int c : s.t[i]) around[c].push_back((int)i);
    std::vector<std::vector<int>> next(s.p.size());
    for (size_t v = 0; v < s.p.size(); v++) next[v] = neighbours(s, around, (int)v);
    for (int r = 0; r < rounds; r++) {
        // New positions are kept apart until the round ends, so the result does not depend on the
        // order of the points.
        std::vector<v3> moved(s.p.size());
        for (size_t v = 0; v < s.p.size(); v++) {
            v3 c{0, 0, 0};
            for (int n : next[v]) c = c + s.p[n];
            c = c * (1.0 / next[v].size());
            moved[v] = project(f, s.p[v] + (c - s.p[v]) * 0.5);
        }
        s.p = moved;
    }
}

// Points minus edges plus triangles: 2 for a closed ball-like surface, 0 for a closed ring, and
// separate pieces add up. Sorting each pair lets both triangles at an edge count it once.
int euler_characteristic(const surface &s) {
    std::vector<std::pair<int, int>> edges;
    for (const tri &t : s.t)
        for (int e = 0; e < 3; e++)
            edges.push_back({std::min(t[e], t[(e + 1) % 3]), std::max(t[e], t[(e + 1) % 3])});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return (int)s.p.size() - (int)edges.size() + (int)s.t.size();
}

// The lowest ratio of area to longest edge squared: about 0.433 for an equilateral triangle, near
// 0 for a sliver. An empty surface gives 1.
double worst_shape(const surface &s) {
    double worst = 1;
    for (const tri &t : s.t) {
        v3 a = s.p[t[0]], b = s.p[t[1]], c = s.p[t[2]];
        double e = std::max(dot(b - a, b - a), std::max(dot(c - b, c - b), dot(a - c, a - c)));
        worst = std::min(worst, 0.5 * length(cross(b - a, c - a)) / e);
    }
    return worst;
}

static double corner_angle(v3 at, v3 b, v3 c) {
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp.
    return std::acos(std::max(-1.0, std::min(1.0, dot(unit(b - at), unit(c - at)))));
}

// One pass that swaps an edge a-b for c-d across its two triangles when the angles facing it add
// up to more than 180 degrees. Returns the number of swaps; zero means the mesh is unchanged.
int flip_edges(surface &s) {
    std::unordered_map<uint64_t, int> owner;  // directed edge -> its triangle
    auto key = [](int a, int b) { return (uint64_t)(uint32_t)a << 32 | (uint32_t)b; };
    std::vector<int> valence(s.p.size(), 0);
    for (size_t i = 0; i < s.t.size(); i++)
        for (int e = 0; e < 3; e++) {
            owner[key(s.t[i][e], s.t[i][(e + 1) % 3])] = (int)i;
            valence[s.t[i][e]]++;
        }
    int flips = 0;
    for (size_t i1 = 0; i1 < s.t.size(); i1++)
        for (int e = 0; e < 3; e++) {
            int a = s.t[i1][e], b = s.t[i1][(e + 1) % 3], c = s.t[i1][(e + 2) % 3];
            auto other = owner.find(key(b, a));
            if (other == owner.end()) continue;  // a border
            int i2 = other->second, d = -1;
            for (int x : s.t[i2])
                if (x != a && x != b) d = x;
            // Both a and b lose a triangle, so they need more than three, and an existing c-d edge
            // would end up with too many triangles.
            if (valence[a] <= 3 || valence[b] <= 3 || owner.count(key(c, d)) || owner.count(key(d, c))) continue;
            // The small margin stops an edge with a sum of almost exactly 180 degrees from being
            // flipped back and forth.
            if (corner_angle(s.p[c], s.p[a], s.p[b]) + corner_angle(s.p[d], s.p[a], s.p[b]) < 3.14159265 + 1e-3)
                continue;
            v3 old = cross(s.p[b] - s.p[a], s.p[c] - s.p[a]) + cross(s.p[a] - s.p[b], s.p[d] - s.p[b]);
            v3 n1 = cross(s.p[d] - s.p[a], s.p[c] - s.p[a]), n2 = cross(s.p[b] - s.p[d], s.p[c] - s.p[d]);
            // Both new triangles must face within 60 degrees of the old pair's summed normal, so a
            // flip cannot fold the surface over a sharp crease.
            if (dot(n1, old) <= 0.5 * length(n1) * length(old) || dot(n2, old) <= 0.5 * length(n2) * length(old))
                continue;
            owner.erase(key(a, b));
            owner.erase(key(b, a));
            s.t[i1] = {a, d, c};
            s.t[i2] = {d, b, c};
            // The four outer edges keep their direction, but a-d and b-c change triangle, so the
            // map is rewritten for later lookups in this pass.
            owner[key(a, d)] = owner[key(d, c)] = owner[key(c, a)] = (int)i1;
            owner[key(d, b)] = owner[key(b, c)] = owner[key(c, d)] = i2;
            valence[a]--, valence[b]--, valence[c]++, valence[d]++;
            flips++;
            break;  // triangle i1 has changed
        }
    return flips;
}
