// The fixed-function OpenGL of the browser build, drawn through WebGL 2: what the layer's
// files share. The show calls the GL 1.1 functions of include/GL/gl.h; the layer keeps their
// state here and, at each draw, hands WebGL what it needs: the raster state, the vertices in a
// buffer, and one program of a small family chosen by the state (gl_programs.cpp).
#pragma once
#include <GL/gl.h>
#include <cstdint>
#include <vector>

// A vertex as immediate mode and the arrays leave it: position, colour, normal, texture
// coordinate.
struct layer_vertex { float pos[4], color[4], normal[3], tex[2]; };

struct light_state { float position[4], diffuse[4], ambient[4]; };
struct fog_state { GLint mode; float density, start, end, color[4]; };

// Everything glPushAttrib can save, plus the rest of the server state.
struct fixed_state {
    // GL_ENABLE_BIT's flags, each also in the group of its feature.
    bool blend, cull_face, depth_test, fog, lighting, light0, normalize, point_smooth, scissor_test,
        texture_2d, gen_s, gen_t, alpha_test, dither, color_material, stencil_test, logic_op;
    GLenum blend_src, blend_dst, alpha_func;
    float alpha_ref;
    bool color_mask[4], depth_mask;
    GLenum depth_func;
    float clear_color[4], clear_depth;
    int viewport[4];
    float depth_range[2];
    int scissor[4];
    GLenum matrix_mode, shade_model, cull_mode;
    float point_size;
    fog_state fog_params;
    light_state light;
    GLint gen_mode_s, gen_mode_t, env_mode;
    GLuint bound_texture;
    float color[4], normal[3], tex[2];
    GLenum point_smooth_hint, fog_hint;
};
extern fixed_state gl_state;

// A texture name's record: its WebGL texture, size and the parameters the fragment stage
// needs (GL_CLAMP's border is drawn by the shader).
struct texture_record {
    unsigned webgl = 0;
    int width = 0, height = 0;
    GLint min_filter = GL_NEAREST_MIPMAP_LINEAR, mag_filter = GL_LINEAR, wrap_s = GL_REPEAT, wrap_t = GL_REPEAT;
    float border[4] = {0, 0, 0, 0};
    bool used = false;
};
texture_record &texture_of(GLuint name);
// Binds name's WebGL texture to unit 0 (made on first use).
void bind_webgl_texture(GLuint name);
// Sets name's sampler parameters on its WebGL texture from the record.
void apply_texture_parameters(GLuint name);

// The matrices: 0 model-view, 1 projection, 2 texture; the current one of each stack.
float *current_matrix(int stack);
int matrix_stack_of(GLenum mode);
void multiply_current(const float m[16]);

// The client state: arrays and pixel store.
struct array_pointer { bool enabled; int size; GLenum type; int stride; const void *pointer; };
struct client_state { array_pointer vertex, normal, color; int pack_alignment, unpack_alignment; };
extern client_state gl_client;

// A draw of vertices in the given primitive (GL_POINTS, GL_TRIANGLES or GL_POLYGON), made with
// the state as it is now (merged with the draws before it where it can be); the vertices are
// the caller's and stay so. With indices (index_count of them, each below count), the
// primitive runs over the vertices they name, in their order. Attributes flagged in
// from_current (a display list's batch, whose arrays did not give them) take the current
// values at the draw.
enum current_attribute { current_none = 0, current_color = 1, current_normal = 2, current_tex = 4 };
void draw_vertices(GLenum mode, const layer_vertex *v, int count, unsigned from_current = current_none,
                   const unsigned *indices = nullptr, int index_count = 0);
// Display lists: true while a list is being compiled (the call is recorded, not run).
bool recording_list();
// Records an immediate-mode or matrix call into the list being compiled.
enum list_code { op_push_matrix, op_pop_matrix, op_translate, op_scale, op_rotate, op_mult_matrix,
                 op_begin, op_end, op_vertex, op_color, op_normal, op_tex_coord, op_batch };
void record_op(list_code code, const float *f, int n);
// A batch of vertices drawn as one call inside a list (glDrawArrays/glDrawElements compiled),
// with its indices (none for glDrawArrays).
void record_batch(GLenum mode, std::vector<layer_vertex> &&vertices, std::vector<unsigned> &&indices,
                  unsigned from_current);

// Draws are merged: consecutive draws that need the same program, uniforms and raster state
// (the model-view aside: vertices go to WebGL in eye space) become one WebGL draw, made when
// a draw needs other state or flush_draws is called. Whatever reads or writes the frame or a
// texture outside a draw calls flush_draws first: clears, read-backs, copies, texture uploads,
// parameter changes and deletions, the frame's presentation, glFinish.
void flush_draws();
// Forgets the raster state WebGL was last given (blend, depth, cull, scissor, viewport,
// masks; only changes are sent): after a pass of the layer's own (read-backs).
void forget_raster_state();
// The frame the show draws into: a framebuffer of colour and depth textures.
unsigned frame_framebuffer();
unsigned frame_depth_texture();
void set_error(GLenum error);

// Set-up with the context: the frame of width x height and GL's initial state. False when
// WebGL cannot hold the frame.
bool start_gl_layer(int width, int height);
void reset_fixed_state(int width, int height);
void reset_matrices();
// The frame scaled into the canvas's box (x, y, width, height).
void present_gl_frame(int x, int y, int width, int height);
// After a pass of the layer's own program (read-backs): the next draw sets its program again.
void forget_current_program();

// For profiling, switched by the bits of stages_left_out above the program variants (the
// bench's --counts and --off): counting the WebGL calls the layer makes, each frame's counts
// printed when it is presented; and parts of the draw left out, to time what they cost.
enum layer_switch : unsigned {
    switch_count = 1u << 8,         // count the calls, print them per frame
    switch_no_uniforms = 1u << 9,   // set a program's uniforms only when it is made current
    switch_no_draws = 1u << 10,     // no WebGL draws (the vertices still uploaded)
    switch_no_uploads = 1u << 11,   // no vertex and index uploads and no draws
    switch_no_present = 1u << 12,   // no scaling of the frame into the canvas
    switch_no_fill = 1u << 13,      // draws into a one-pixel viewport: their vertex work alone
};
extern unsigned stages_left_out;
inline bool layer_switched(unsigned bit) { return (stages_left_out & bit) != 0; }
// The frame's work so far, when counting: the show's draws and their vertices, then the WebGL
// calls made for them (flushes are the WebGL draws of merged draws; copies from the frame).
struct layer_counts { unsigned draws, vertices, uniforms, uploads, states, programs, textures, flushes, copies; };
extern layer_counts call_counts;
inline void count_call(unsigned layer_counts::*field, unsigned n = 1) {
    if (layer_switched(switch_count)) call_counts.*field += n;
}
