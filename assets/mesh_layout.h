// The layout of the thirteen constant meshes: display-list numbers and counts. The one table
// that tools/make_meshes builds the meshes to and the mesh library compiles them by.
#pragma once

struct mesh_layout {
    const char *name;
    unsigned list;   // display-list number; 0 for mesh_13, which its scene draws corner by corner
    int triangles;
    int positions;   // distinct vertex positions; 0 where the shape's topology decides them
    bool flat;       // every triangle owns three vertices carrying its face normal
};

// The length of a mesh's vertex (and normal) array: one vertex per corner for a flat mesh,
// one per position for a smooth one.
constexpr int mesh_vertex_count(const mesh_layout &m) { return m.flat ? 3 * m.triangles : m.positions; }

// The list numbers are the show's fixed ones, kept as the meshes have always been called, not
// packed into 1 to 12: 3, 5, 10, 11, 12 and 16 hold no list. Nothing else in the program makes
// display lists or asks GL for free names (glGenLists), so the gaps are plain unused numbers
// (a new mesh may take one); the lists are compiled at start-up by these numbers.
enum { mesh_layout_count = 13 };
constexpr mesh_layout mesh_layouts[mesh_layout_count] = {
    {"mesh_01", 1, 1726, 865, false},  {"mesh_02", 2, 5000, 0, true},
    {"mesh_03", 4, 5868, 0, true},     {"mesh_04", 6, 3438, 1721, false},
    {"mesh_05", 7, 3182, 0, true},     {"mesh_06", 8, 548, 276, false},
    {"mesh_07", 9, 4010, 2005, false}, {"mesh_08", 13, 3814, 1905, false},
    {"mesh_09", 14, 2002, 1002, false}, {"mesh_10", 15, 8950, 0, true},
    {"mesh_11", 17, 2290, 1147, false}, {"mesh_12", 18, 3488, 1746, false},
    {"mesh_13", 0, 2076, 1036, true},
};
