// The mesh library: twelve constant indexed meshes compiled into display lists at fixed
// numbers, one unindexed triangle list, and the random direction table.
#pragma once
#include "assets/mesh_layout.h"
#include "assets/vec.h"
#include "platform/gl.h"

// Display-list numbers (from mesh_layouts); each list draws its mesh at scale 0.02 and leaves
// the matrix unchanged.
extern const GLuint mesh_01, mesh_02, mesh_03, mesh_04, mesh_05, mesh_06;
extern const GLuint mesh_07, mesh_08, mesh_09, mesh_10, mesh_11, mesh_12;

// Raw arrays (stored units, 50 x drawn size), made by tools/make_meshes. Vertices and
// normals are 3 floats each, normals unit length and pointing into the shape; indices three
// per triangle, counter-clockwise seen from outside. Flat meshes give every triangle three
// vertices of its own carrying its face_normal.
extern const float mesh_01_vertices[], mesh_01_normals[];
extern const GLuint mesh_01_indices[];
extern const float mesh_02_vertices[], mesh_02_normals[];
extern const GLuint mesh_02_indices[];
extern const float mesh_03_vertices[], mesh_03_normals[];
extern const GLuint mesh_03_indices[];
extern const float mesh_04_vertices[], mesh_04_normals[];
extern const GLuint mesh_04_indices[];
extern const float mesh_05_vertices[], mesh_05_normals[];
extern const GLuint mesh_05_indices[];
extern const float mesh_06_vertices[], mesh_06_normals[];
extern const GLuint mesh_06_indices[];
extern const float mesh_07_vertices[], mesh_07_normals[];
extern const GLuint mesh_07_indices[];
extern const float mesh_08_vertices[], mesh_08_normals[];
extern const GLuint mesh_08_indices[];
extern const float mesh_09_vertices[], mesh_09_normals[];
extern const GLuint mesh_09_indices[];
extern const float mesh_10_vertices[], mesh_10_normals[];
extern const GLuint mesh_10_indices[];
extern const float mesh_11_vertices[], mesh_11_normals[];
extern const GLuint mesh_11_indices[];
extern const float mesh_12_vertices[], mesh_12_normals[];
extern const GLuint mesh_12_indices[];
enum {
    mesh_01_triangles = mesh_layouts[0].triangles,
    mesh_01_vertex_count = mesh_vertex_count(mesh_layouts[0]),
    mesh_06_vertex_count = mesh_vertex_count(mesh_layouts[5]),
    mesh_08_vertex_count = mesh_vertex_count(mesh_layouts[7]),
    mesh_10_vertex_count = mesh_vertex_count(mesh_layouts[9]),
};

// The twelve indexed meshes with their list numbers and counts (from mesh_layouts), in list
// order.
struct mesh_entry {
    const char *name;
    GLuint list;
    int triangles, vertex_count;
    bool flat;
    const float *vertices, *normals;
    const GLuint *indices;
};
enum { mesh_entry_count = 12 };
extern const mesh_entry mesh_table[mesh_entry_count];

// 2076 triangles as 6228 consecutive corners, w = 0; drawn by its scene at scale 0.02.
enum { mesh_13_triangles = mesh_layouts[12].triangles };
extern const vec4 mesh_13[mesh_13_triangles * 3];

// 1000 unit directions (w = 0), built by build_meshes from the first 3000 lcg_random values.
extern vec4 random_directions[1000];

void compile_mesh(GLuint list, const float *vertices, const float *normals,
                  const GLuint *indices, GLsizei index_count);
void build_meshes();
