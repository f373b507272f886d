// The mesh library: twelve constant indexed meshes compiled into display lists at fixed
// numbers, one unindexed triangle list, and the random direction table.
#pragma once
#include "assets/vec.h"
#include "shell/gl.h"

// Display-list numbers; each list draws its mesh at scale 0.02 and leaves the matrix unchanged.
extern const GLuint mesh_01, mesh_02, mesh_03, mesh_04, mesh_05, mesh_06;
extern const GLuint mesh_07, mesh_08, mesh_09, mesh_10, mesh_11, mesh_12;

// Raw arrays (stored units, 50 x drawn size) of the meshes that scenes walk directly.
// Vertices and normals are 3 floats each; indices three per triangle.
extern const float mesh_01_vertices[], mesh_01_normals[];
extern const GLuint mesh_01_indices[];
extern const float mesh_06_vertices[], mesh_06_normals[];
extern const float mesh_08_vertices[], mesh_08_normals[];
extern const float mesh_10_vertices[];
enum { mesh_01_triangles = 1726, mesh_01_vertex_count = 865, mesh_06_vertex_count = 276,
       mesh_08_vertex_count = 1905, mesh_10_vertex_count = 26850 };

// 2076 triangles as 6228 consecutive corners, w = 0; drawn by its scene at scale 0.02.
enum { mesh_13_triangles = 2076 };
extern const vec4 mesh_13[mesh_13_triangles * 3];

extern vec4 random_directions[1000];

void compile_mesh(GLuint list, const float *vertices, const float *normals,
                  const GLuint *indices, GLsizei index_count);
void build_meshes();
