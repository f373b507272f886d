// Named GL set-ups that the scenes and the effects share: the camera loaders, the screen
// ortho, the additive screen state, the states of the sphere-mapped mesh passes, sphere
// mapping and the full-screen quad. Each says which matrix mode and state it leaves behind;
// nothing here saves or restores attributes (all_attrib_bits, which saves them all, is in
// platform/gl.h).
#pragma once

// Projection: identity then gluPerspective(fovy, 1.2, z_near, z_far); model-view: identity.
// The mode ends as model-view; the texture matrix is left alone.
void load_perspective(double fovy, double z_near, double z_far);
// Matrix mode texture, matrix identity (the mode stays GL_TEXTURE).
void load_texture_identity();
// Projection: identity then gluOrtho2D(left, right, bottom, top); model-view: identity. The
// mode ends as model-view.
void load_screen_ortho(double left, double right, double bottom, double top);
// The overlays' screen: (0, 0) top left, (1, 1) bottom right.
inline void load_screen_ortho_y_down() { load_screen_ortho(0, 1, 1, 0); }

// One GL_POLYGON (0, 0), (1, 0), (1, 1), (0, 1); the textured form gives the vertex (x, y)
// the texture coordinate (s_max x, t_max y).
void draw_screen_quad();
void draw_screen_quad_textured(float s_max, float t_max);
// The additive full-screen pass: blending (GL_ONE, GL_ONE) on; lighting, culling, depth test
// and texture generation off. Texturing is left to the caller.
void set_additive_screen_state();

// The textured full-screen pass (a picture, a warp grid, a procedural overlay): 2D texturing
// on; lighting, culling, the depth test and texture-coordinate generation off. Blending, the
// bound texture and the matrices are left to the caller.
void set_textured_screen_state();

// Colour cleared to black and depth to 1 (through the scissor and write masks as they are);
// the clear values stay black and 1.
void clear_to_black();

// Texture-coordinate generation on for S and T, both in sphere-map mode: the environment
// mapping of every 3D object in the show.
void enable_sphere_map();
// Texture-coordinate generation off for S and T.
void disable_texture_generation();

// The states that open the show's sphere-mapped mesh passes (texture, matrices and colour are
// the caller's). Solid: lighting and blending off; culling, the depth test, 2D texturing and
// GL_NORMALIZE on; smooth shading; sphere mapping on.
void set_solid_sphere_map_state();
// Added: blending (GL_ONE, GL_ONE) on; lighting, culling and the depth test off; 2D
// texturing and GL_NORMALIZE on; smooth shading; sphere mapping on.
void set_additive_sphere_map_state();
// Added and lit, for the shells of mesh_04: as set_additive_sphere_map_state but lighting
// and light 0 on, light 0 directional from direction (x, y, z, 0; in eye space while the
// model-view is the identity) with the diffuse colour (level, level, level, 1), other light
// parameters as they are, and the modulate texture environment.
void set_lit_additive_sphere_map_state(const float direction[4], float level);

// The projection, model-view and texture matrices, saved and loaded back exactly; the
// restore leaves the matrix mode at texture.
struct saved_matrices { float m[3][16]; };
void save_matrices(saved_matrices *s);
void restore_matrices(const saved_matrices *s);
