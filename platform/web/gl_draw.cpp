// Drawing: the vertices of a call assembled into triangles or points, WebGL's raster state
// brought to the layer's, and the program the state asks for, with its uniforms.
#include "platform/web/gl_layer.h"
#include "platform/web/gl_programs.h"
#include "platform/web/webgl.h"
#include <cmath>
#include <cstring>

// --- Raster state ----------------------------------------------------------------------------

// What WebGL was last given; valid is false when unknown (after a pass of the layer's own).
static struct {
    bool valid;
    bool blend, cull, depth_test, scissor_test, depth_mask;
    GLenum blend_src, blend_dst, depth_func;
    bool color_mask[4];
    int viewport[4], scissor[4];
    float depth_range[2];
} applied;

void forget_raster_state() { applied.valid = false; }

static void set_cap(GLenum cap, bool on, bool &was) {
    if (applied.valid && was == on) return;
    was = on;
    count_call(&layer_counts::states);
    if (on) emscripten_glEnable(cap);
    else emscripten_glDisable(cap);
}

void apply_raster_state() {
    const fixed_state &s = gl_state;
    set_cap(GL_BLEND, s.blend, applied.blend);
    set_cap(GL_CULL_FACE, s.cull_face, applied.cull);
    set_cap(GL_DEPTH_TEST, s.depth_test, applied.depth_test);
    set_cap(GL_SCISSOR_TEST, s.scissor_test, applied.scissor_test);
    if (!applied.valid || applied.blend_src != s.blend_src || applied.blend_dst != s.blend_dst) {
        applied.blend_src = s.blend_src, applied.blend_dst = s.blend_dst;
        count_call(&layer_counts::states);
        emscripten_glBlendFunc(s.blend_src, s.blend_dst);
    }
    if (!applied.valid || applied.depth_func != s.depth_func) {
        applied.depth_func = s.depth_func;
        count_call(&layer_counts::states);
        emscripten_glDepthFunc(s.depth_func);
    }
    if (!applied.valid || applied.depth_mask != s.depth_mask) {
        applied.depth_mask = s.depth_mask;
        count_call(&layer_counts::states);
        emscripten_glDepthMask(s.depth_mask);
    }
    if (!applied.valid || memcmp(applied.color_mask, s.color_mask, sizeof s.color_mask) != 0) {
        memcpy(applied.color_mask, s.color_mask, sizeof s.color_mask);
        count_call(&layer_counts::states);
        emscripten_glColorMask(s.color_mask[0], s.color_mask[1], s.color_mask[2], s.color_mask[3]);
    }
    if (!applied.valid || memcmp(applied.viewport, s.viewport, sizeof s.viewport) != 0) {
        memcpy(applied.viewport, s.viewport, sizeof s.viewport);
        count_call(&layer_counts::states);
        emscripten_glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    }
    if (!applied.valid || memcmp(applied.scissor, s.scissor, sizeof s.scissor) != 0) {
        memcpy(applied.scissor, s.scissor, sizeof s.scissor);
        count_call(&layer_counts::states);
        emscripten_glScissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
    }
    if (!applied.valid || memcmp(applied.depth_range, s.depth_range, sizeof s.depth_range) != 0) {
        memcpy(applied.depth_range, s.depth_range, sizeof s.depth_range);
        count_call(&layer_counts::states);
        emscripten_glDepthRangef(s.depth_range[0], s.depth_range[1]);
    }
    applied.valid = true;
}

extern "C" void glClear(GLbitfield mask) {
    apply_raster_state();
    const fixed_state &s = gl_state;
    emscripten_glClearColor(s.clear_color[0], s.clear_color[1], s.clear_color[2], s.clear_color[3]);
    emscripten_glClearDepthf(s.clear_depth);
    emscripten_glClear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    count_call(&layer_counts::states, 3);
}

// --- Assembly --------------------------------------------------------------------------------

static std::vector<layer_vertex> assembled;

// Triangles (polygons as fans from their first vertex, as GL splits them) or points. Each
// triangle's provoking vertex, whose colour flat shading gives the whole triangle (a polygon's
// first vertex, a separate triangle's last), is put last, where WebGL takes a flat value from;
// turning the corners round keeps the winding.
static GLenum assemble(GLenum mode, const layer_vertex *v, int count) {
    assembled.clear();
    if (mode == GL_POINTS) {
        assembled.assign(v, v + count);
        return GL_POINTS;
    }
    auto add = [&](const layer_vertex &a, const layer_vertex &b, const layer_vertex &provoking) {
        assembled.push_back(a);
        assembled.push_back(b);
        assembled.push_back(provoking);
    };
    if (mode == GL_POLYGON) {
        for (int i = 1; i + 1 < count; i++) add(v[i], v[i + 1], v[0]);
    } else if (mode == GL_TRIANGLE_FAN) {
        for (int i = 1; i + 1 < count; i++) add(v[0], v[i], v[i + 1]);
    } else if (mode == GL_QUADS) {
        // Split at the diagonal from the first corner, as the native driver splits them (the
        // other diagonal moves sphere-mapped reflections); under flat shading the first half
        // carries the fourth corner's colour on its last vertex.
        for (int i = 0; i + 3 < count; i += 4) {
            layer_vertex third = v[i + 2];
            if (gl_state.shade_model == GL_FLAT) memcpy(third.color, v[i + 3].color, sizeof third.color);
            add(v[i], v[i + 1], third);
            add(v[i], v[i + 2], v[i + 3]);
        }
    } else if (mode == GL_TRIANGLE_STRIP) {
        for (int i = 0; i + 2 < count; i++)
            if (i % 2 == 0) add(v[i], v[i + 1], v[i + 2]);
            else add(v[i + 1], v[i], v[i + 2]);
    } else if (mode == GL_TRIANGLES) {
        for (int i = 0; i + 2 < count; i += 3) add(v[i], v[i + 1], v[i + 2]);
    } else {
        set_error(GL_INVALID_ENUM);
    }
    return GL_TRIANGLES;
}

// --- The draw --------------------------------------------------------------------------------

static unsigned vertex_buffer, vertex_array;

static void set_up_buffers() {
    emscripten_glGenVertexArrays(1, &vertex_array);
    emscripten_glBindVertexArray(vertex_array);
    emscripten_glGenBuffers(1, &vertex_buffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER_WEBGL, vertex_buffer);
    const int stride = sizeof(layer_vertex);
    emscripten_glEnableVertexAttribArray(attribute_position);
    emscripten_glVertexAttribPointer(attribute_position, 4, GL_FLOAT, 0, stride, (void *)offsetof(layer_vertex, pos));
    emscripten_glEnableVertexAttribArray(attribute_color);
    emscripten_glVertexAttribPointer(attribute_color, 4, GL_FLOAT, 0, stride, (void *)offsetof(layer_vertex, color));
    emscripten_glEnableVertexAttribArray(attribute_normal);
    emscripten_glVertexAttribPointer(attribute_normal, 3, GL_FLOAT, 0, stride, (void *)offsetof(layer_vertex, normal));
    emscripten_glEnableVertexAttribArray(attribute_tex);
    emscripten_glVertexAttribPointer(attribute_tex, 2, GL_FLOAT, 0, stride, (void *)offsetof(layer_vertex, tex));
}

unsigned stages_left_out;

// The program's key: which stages this draw needs, less those left out on purpose.
static unsigned variant_for(GLenum primitive, bool *textured) {
    const fixed_state &s = gl_state;
    unsigned key = 0;
    const texture_record &t = texture_of(s.bound_texture);
    *textured = s.texture_2d && t.width > 0 && t.height > 0;
    if (*textured) {
        key |= variant_texture;
        bool linear = t.mag_filter == GL_LINEAR || t.min_filter == GL_LINEAR;
        if (linear && (t.wrap_s == GL_CLAMP || t.wrap_t == GL_CLAMP)) key |= variant_border;
        if (s.gen_s && s.gen_t && s.gen_mode_s == GL_SPHERE_MAP && s.gen_mode_t == GL_SPHERE_MAP)
            key |= variant_sphere_map;
    }
    if (s.lighting) key |= variant_lighting;
    if (s.fog) key |= variant_fog;
    if (primitive == GL_POINTS && s.point_smooth) key |= variant_round_points;
    if (s.shade_model == GL_FLAT) key |= variant_flat;
    if (s.alpha_test && s.alpha_func != GL_ALWAYS) key |= variant_alpha_test;
    return key & ~stages_left_out;
}

// The model-view's inverse transpose (upper 3 x 3), which carries normals into eye space.
static void normal_matrix(const float *m, float *n) {
    float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    float k = det != 0 ? 1 / det : 0;
    // The inverse's transpose is the cofactor matrix over the determinant; n is column-major.
    n[0] = (e * i - f * h) * k, n[3] = -(d * i - f * g) * k, n[6] = (d * h - e * g) * k;
    n[1] = -(b * i - c * h) * k, n[4] = (a * i - c * g) * k, n[7] = -(a * h - b * g) * k;
    n[2] = (b * f - c * e) * k, n[5] = -(a * f - c * d) * k, n[8] = (a * e - b * d) * k;
}

static void set_uniforms(const program_uniforms &u, bool textured) {
    const fixed_state &s = gl_state;
    count_call(&layer_counts::uniforms, textured ? 17 : 14);
    emscripten_glUniformMatrix4fv(u.model_view, 1, 0, current_matrix(0));
    emscripten_glUniformMatrix4fv(u.projection, 1, 0, current_matrix(1));
    emscripten_glUniformMatrix4fv(u.texture_matrix, 1, 0, current_matrix(2));
    float n[9];
    normal_matrix(current_matrix(0), n);
    emscripten_glUniformMatrix3fv(u.normal_matrix, 1, 0, n);
    emscripten_glUniform1i(u.normalize, s.normalize);
    emscripten_glUniform1f(u.point_size, s.point_size);
    const light_state &l = s.light;
    emscripten_glUniform4fv(u.light_position, 1, l.position);
    float on = s.light0 ? 1 : 0;
    emscripten_glUniform3f(u.light_diffuse, l.diffuse[0] * on, l.diffuse[1] * on, l.diffuse[2] * on);
    emscripten_glUniform3f(u.light_ambient, l.ambient[0] * on, l.ambient[1] * on, l.ambient[2] * on);
    const fog_state &f = s.fog_params;
    emscripten_glUniform2f(u.fog_range, f.start, f.end);
    emscripten_glUniform4fv(u.fog_color, 1, f.color);
    emscripten_glUniform1i(u.env_mode, s.env_mode);
    emscripten_glUniform1i(u.alpha_func, (int)s.alpha_func);
    emscripten_glUniform1f(u.alpha_ref, s.alpha_ref);
    if (!textured) return;
    const texture_record &t = texture_of(s.bound_texture);
    emscripten_glUniform4fv(u.border, 1, t.border);
    emscripten_glUniform2f(u.texture_size, (float)t.width, (float)t.height);
    emscripten_glUniform2f(u.clamped, t.wrap_s == GL_CLAMP ? 1.0f : 0.0f, t.wrap_t == GL_CLAMP ? 1.0f : 0.0f);
}

void draw_vertices(GLenum mode, const layer_vertex *v, int count, unsigned from_current) {
    GLenum primitive = assemble(mode, v, count);
    if (assembled.empty()) return;
    const fixed_state &s = gl_state;
    if (from_current)
        for (layer_vertex &a : assembled) {
            if (from_current & current_color) memcpy(a.color, s.color, sizeof a.color);
            if (from_current & current_normal) memcpy(a.normal, s.normal, sizeof a.normal);
            if (from_current & current_tex) memcpy(a.tex, s.tex, sizeof a.tex);
        }
    if (!vertex_array) set_up_buffers();
    apply_raster_state();
    bool textured;
    const program_uniforms &u = use_program(variant_for(primitive, &textured));
    static const program_uniforms *uniforms_set_for;
    if (!layer_switched(switch_no_uniforms) || uniforms_set_for != &u) set_uniforms(u, textured);
    uniforms_set_for = &u;
    if (textured) bind_webgl_texture(s.bound_texture);
    count_call(&layer_counts::draws);
    count_call(&layer_counts::vertices, (unsigned)assembled.size());
    if (layer_switched(switch_no_uploads)) return;
    emscripten_glBindVertexArray(vertex_array);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER_WEBGL, vertex_buffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER_WEBGL, assembled.size() * sizeof(layer_vertex), assembled.data(),
                            GL_STREAM_DRAW_WEBGL);
    count_call(&layer_counts::uploads);
    if (!layer_switched(switch_no_draws)) emscripten_glDrawArrays(primitive, 0, (int)assembled.size());
}
