// Drawing: the vertices of a call assembled into triangles or points and carried to eye space,
// merged with the draws before it that need the same program, uniforms and raster state, and
// handed to WebGL as one draw when something else comes (flush_draws).
#include "platform/web/gl_layer.h"
#include "platform/web/gl_programs.h"
#include "platform/web/webgl.h"
#include <cmath>
#include <cstring>

// --- Raster state ----------------------------------------------------------------------------

// The part of the fixed state WebGL holds as its own raster state.
struct raster_state {
    bool blend, cull, depth_test, scissor_test, depth_mask, color_mask[4];
    GLenum blend_func[2], depth_func;
    int viewport[4], scissor[4];
    float depth_range[2];
};

// Filled in place, padding zeroed, so that states compare as bytes.
static void fill_raster(const fixed_state &s, raster_state &r) {
    memset(&r, 0, sizeof r);
    r.blend = s.blend, r.cull = s.cull_face, r.depth_test = s.depth_test, r.scissor_test = s.scissor_test;
    r.depth_mask = s.depth_mask;
    memcpy(r.color_mask, s.color_mask, sizeof r.color_mask);
    r.blend_func[0] = s.blend_src, r.blend_func[1] = s.blend_dst, r.depth_func = s.depth_func;
    memcpy(r.viewport, s.viewport, sizeof r.viewport);
    memcpy(r.scissor, s.scissor, sizeof r.scissor);
    memcpy(r.depth_range, s.depth_range, sizeof r.depth_range);
}

// What WebGL was last given; applied_valid is false when unknown (after a pass of the layer's own).
static raster_state applied;
static bool applied_valid;

void forget_raster_state() { applied_valid = false; }

// Whether field differs from what WebGL has (or WebGL's is unknown); takes the new value.
template <class T> static bool differs(T &applied_field, const T &field) {
    if (applied_valid && memcmp(&applied_field, &field, sizeof field) == 0) return false;
    memcpy(&applied_field, &field, sizeof field);
    count_call(&layer_counts::states);
    return true;
}

static void set_cap(GLenum cap, bool on, bool &was) {
    if (!differs(was, on)) return;
    if (on) emscripten_glEnable(cap);
    else emscripten_glDisable(cap);
}

static void apply_raster_state(const raster_state &r) {
    set_cap(GL_BLEND, r.blend, applied.blend);
    set_cap(GL_CULL_FACE, r.cull, applied.cull);
    set_cap(GL_DEPTH_TEST, r.depth_test, applied.depth_test);
    set_cap(GL_SCISSOR_TEST, r.scissor_test, applied.scissor_test);
    if (differs(applied.blend_func, r.blend_func)) emscripten_glBlendFunc(r.blend_func[0], r.blend_func[1]);
    if (differs(applied.depth_func, r.depth_func)) emscripten_glDepthFunc(r.depth_func);
    if (differs(applied.depth_mask, r.depth_mask)) emscripten_glDepthMask(r.depth_mask);
    if (differs(applied.color_mask, r.color_mask))
        emscripten_glColorMask(r.color_mask[0], r.color_mask[1], r.color_mask[2], r.color_mask[3]);
    if (differs(applied.viewport, r.viewport))
        emscripten_glViewport(r.viewport[0], r.viewport[1], layer_switched(switch_no_fill) ? 1 : r.viewport[2],
                              layer_switched(switch_no_fill) ? 1 : r.viewport[3]);
    if (differs(applied.scissor, r.scissor))
        emscripten_glScissor(r.scissor[0], r.scissor[1], r.scissor[2], r.scissor[3]);
    if (differs(applied.depth_range, r.depth_range)) emscripten_glDepthRangef(r.depth_range[0], r.depth_range[1]);
    applied_valid = true;
}

extern "C" void glClear(GLbitfield mask) {
    flush_draws();
    static raster_state r;
    fill_raster(gl_state, r);
    apply_raster_state(r);
    const fixed_state &s = gl_state;
    emscripten_glClearColor(s.clear_color[0], s.clear_color[1], s.clear_color[2], s.clear_color[3]);
    emscripten_glClearDepthf(s.clear_depth);
    emscripten_glClear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    count_call(&layer_counts::states, 3);
}

// --- Uniforms --------------------------------------------------------------------------------

// A program's uniform values. Those its stages do not read are left 0, so that draws that
// differ only there still merge.
struct uniform_values {
    float projection[16], texture_matrix[16], point_size, light_position[4], light_diffuse[3], light_ambient[3];
    float fog_range[2], fog_color[4], alpha_ref, border[4], texture_size[2], clamped[2];
    int env_mode, alpha_func;
};

static void fill_uniforms(unsigned variant, GLenum primitive, uniform_values &v) {
    const fixed_state &s = gl_state;
    memcpy(v.projection, current_matrix(1), sizeof v.projection);
    if (primitive == GL_POINTS) v.point_size = s.point_size;
    if (variant & variant_lighting) {
        const light_state &l = s.light;
        float on = s.light0 ? 1 : 0;
        memcpy(v.light_position, l.position, sizeof v.light_position);
        for (int i = 0; i < 3; i++) v.light_diffuse[i] = l.diffuse[i] * on, v.light_ambient[i] = l.ambient[i] * on;
    }
    if (variant & variant_fog) {
        v.fog_range[0] = s.fog_params.start, v.fog_range[1] = s.fog_params.end;
        memcpy(v.fog_color, s.fog_params.color, sizeof v.fog_color);
    }
    if (variant & variant_alpha_test) v.alpha_func = (int)s.alpha_func, v.alpha_ref = s.alpha_ref;
    if (variant & variant_texture) {
        memcpy(v.texture_matrix, current_matrix(2), sizeof v.texture_matrix);
        v.env_mode = s.env_mode;
    }
    if (variant & variant_border) {
        const texture_record &t = texture_of(s.bound_texture);
        memcpy(v.border, t.border, sizeof v.border);
        v.texture_size[0] = (float)t.width, v.texture_size[1] = (float)t.height;
        v.clamped[0] = t.wrap_s == GL_CLAMP ? 1.0f : 0.0f, v.clamped[1] = t.wrap_t == GL_CLAMP ? 1.0f : 0.0f;
    }
}

// What each program's uniforms were last set to (a program keeps its values while others draw).
static uniform_values sent[variant_count];
static bool sent_valid[variant_count];

static void send_uniforms(unsigned variant, const program_uniforms &u, const uniform_values &v) {
    uniform_values &o = sent[variant];
    bool all = !sent_valid[variant];
    if (!all && layer_switched(switch_no_uniforms)) return;
    sent_valid[variant] = true;
    // True when the program reads the uniform at and its value changed (o takes the new one).
    auto changed = [&](int at, auto &old, const auto &now) {
        if (at < 0 || (!all && memcmp(&old, &now, sizeof now) == 0)) return false;
        memcpy(&old, &now, sizeof now);
        count_call(&layer_counts::uniforms);
        return true;
    };
    if (changed(u.projection, o.projection, v.projection)) emscripten_glUniformMatrix4fv(u.projection, 1, 0, v.projection);
    if (changed(u.texture_matrix, o.texture_matrix, v.texture_matrix))
        emscripten_glUniformMatrix4fv(u.texture_matrix, 1, 0, v.texture_matrix);
    if (changed(u.point_size, o.point_size, v.point_size)) emscripten_glUniform1f(u.point_size, v.point_size);
    if (changed(u.light_position, o.light_position, v.light_position))
        emscripten_glUniform4fv(u.light_position, 1, v.light_position);
    const float *d = v.light_diffuse, *a = v.light_ambient;
    if (changed(u.light_diffuse, o.light_diffuse, v.light_diffuse)) emscripten_glUniform3f(u.light_diffuse, d[0], d[1], d[2]);
    if (changed(u.light_ambient, o.light_ambient, v.light_ambient)) emscripten_glUniform3f(u.light_ambient, a[0], a[1], a[2]);
    if (changed(u.fog_range, o.fog_range, v.fog_range)) emscripten_glUniform2f(u.fog_range, v.fog_range[0], v.fog_range[1]);
    if (changed(u.fog_color, o.fog_color, v.fog_color)) emscripten_glUniform4fv(u.fog_color, 1, v.fog_color);
    if (changed(u.env_mode, o.env_mode, v.env_mode)) emscripten_glUniform1i(u.env_mode, v.env_mode);
    if (changed(u.alpha_func, o.alpha_func, v.alpha_func)) emscripten_glUniform1i(u.alpha_func, v.alpha_func);
    if (changed(u.alpha_ref, o.alpha_ref, v.alpha_ref)) emscripten_glUniform1f(u.alpha_ref, v.alpha_ref);
    if (changed(u.border, o.border, v.border)) emscripten_glUniform4fv(u.border, 1, v.border);
    if (changed(u.texture_size, o.texture_size, v.texture_size))
        emscripten_glUniform2f(u.texture_size, v.texture_size[0], v.texture_size[1]);
    if (changed(u.clamped, o.clamped, v.clamped)) emscripten_glUniform2f(u.clamped, v.clamped[0], v.clamped[1]);
}

// --- Assembly --------------------------------------------------------------------------------

// The vertices of the draws merged so far, each call's once, and the triangles or points they
// make, as indices into them.
static std::vector<layer_vertex> batch;
static std::vector<unsigned> batch_indices;

// Appends a call's vertices to the batch and its triangles (polygons as fans from their first
// vertex, as GL splits them) or points to the indices; with indices, the call's primitive runs
// over v[indices[0]], v[indices[1]], ..., else over v in order. Each triangle's provoking
// vertex, whose colour flat shading gives the whole triangle (a polygon's first vertex, a
// separate triangle's last), is put last, where WebGL takes a flat value from; turning the
// corners round keeps the winding.
static void assemble(GLenum mode, const layer_vertex *v, int vertex_count, const unsigned *indices, int count) {
    const unsigned base = (unsigned)batch.size();
    batch.insert(batch.end(), v, v + vertex_count);
    auto at = [&](int i) { return base + (indices ? indices[i] : (unsigned)i); };
    std::vector<unsigned> &out = batch_indices;
    auto add = [&](unsigned a, unsigned b, unsigned provoking) {
        out.push_back(a);
        out.push_back(b);
        out.push_back(provoking);
    };
    if (mode == GL_POINTS) {
        for (int i = 0; i < count; i++) out.push_back(at(i));
    } else if (mode == GL_POLYGON) {
        for (int i = 1; i + 1 < count; i++) add(at(i), at(i + 1), at(0));
    } else if (mode == GL_TRIANGLE_FAN) {
        for (int i = 1; i + 1 < count; i++) add(at(0), at(i), at(i + 1));
    } else if (mode == GL_QUADS) {
        // Split at the diagonal from the first corner, as the native driver splits them (the
        // other diagonal moves sphere-mapped reflections); under flat shading the first half
        // carries the fourth corner's colour on its last vertex, a copy of the third corner.
        for (int i = 0; i + 3 < count; i += 4) {
            unsigned third = at(i + 2);
            if (gl_state.shade_model == GL_FLAT) {
                layer_vertex copy = batch[third];
                memcpy(copy.color, batch[at(i + 3)].color, sizeof copy.color);
                third = (unsigned)batch.size();
                batch.push_back(copy);
            }
            add(at(i), at(i + 1), third);
            add(at(i), at(i + 2), at(i + 3));
        }
    } else if (mode == GL_TRIANGLE_STRIP) {
        for (int i = 0; i + 2 < count; i++)
            if (i % 2 == 0) add(at(i), at(i + 1), at(i + 2));
            else add(at(i + 1), at(i), at(i + 2));
    } else if (mode == GL_TRIANGLES) {
        for (int i = 0; i + 2 < count; i += 3) add(at(i), at(i + 1), at(i + 2));
    } else {
        set_error(GL_INVALID_ENUM);
    }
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

// The batch's vertices from first on: the attributes taken from the current values, then
// positions, and normals where a stage reads them, carried to eye space by the model-view
// (so that draws under different model-views merge), as GL's vertex stage would.
static void to_eye_space(size_t first, unsigned from_current, bool normals) {
    const fixed_state &s = gl_state;
    const float *m = current_matrix(0);
    float n[9];
    if (normals) normal_matrix(m, n);
    for (size_t k = first; k < batch.size(); k++) {
        layer_vertex &a = batch[k];
        if (from_current & current_color) memcpy(a.color, s.color, sizeof a.color);
        if (from_current & current_normal) memcpy(a.normal, s.normal, sizeof a.normal);
        if (from_current & current_tex) memcpy(a.tex, s.tex, sizeof a.tex);
        const float *p = a.pos;
        float e[4];
        for (int i = 0; i < 4; i++) e[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i] * p[3];
        memcpy(a.pos, e, sizeof e);
        if (!normals) continue;
        const float *q = a.normal;
        float t[3];
        for (int i = 0; i < 3; i++) t[i] = n[i] * q[0] + n[3 + i] * q[1] + n[6 + i] * q[2];
        if (s.normalize) {
            float l = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
            if (l > 0) t[0] /= l, t[1] /= l, t[2] /= l;
        }
        memcpy(a.normal, t, sizeof t);
    }
}

// --- The draw --------------------------------------------------------------------------------

static unsigned vertex_buffer, index_buffer, vertex_array;

// The vertex array, its buffers bound for good (the layer's own passes draw without them).
static void set_up_buffers() {
    emscripten_glGenVertexArrays(1, &vertex_array);
    emscripten_glBindVertexArray(vertex_array);
    emscripten_glGenBuffers(1, &vertex_buffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER_WEBGL, vertex_buffer);
    emscripten_glGenBuffers(1, &index_buffer);
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER_WEBGL, index_buffer);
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
static unsigned variant_for(GLenum primitive) {
    const fixed_state &s = gl_state;
    unsigned key = 0;
    const texture_record &t = texture_of(s.bound_texture);
    if (s.texture_2d && t.width > 0 && t.height > 0) {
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
    return key & ~stages_left_out & (variant_count - 1);
}

// Everything a draw needs besides its vertices; draws with the same merge into one. Compared
// as bytes: made zeroed, then filled.
struct draw_state {
    GLenum primitive;
    unsigned variant;
    GLuint texture;  // the bound texture when the program samples one, else 0
    raster_state raster;
    uniform_values uniforms;
};
static draw_state pending;  // the batch's

void flush_draws() {
    if (batch_indices.empty()) {
        batch.clear();
        return;
    }
    if (!vertex_array) set_up_buffers();
    apply_raster_state(pending.raster);
    send_uniforms(pending.variant, use_program(pending.variant), pending.uniforms);
    if (pending.variant & variant_texture) bind_webgl_texture(pending.texture);
    count_call(&layer_counts::flushes);
    if (!layer_switched(switch_no_uploads)) {
        emscripten_glBufferData(GL_ARRAY_BUFFER_WEBGL, batch.size() * sizeof(layer_vertex), batch.data(),
                                GL_STREAM_DRAW_WEBGL);
        emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER_WEBGL, batch_indices.size() * sizeof(unsigned),
                                batch_indices.data(), GL_STREAM_DRAW_WEBGL);
        count_call(&layer_counts::uploads, 2);
        if (!layer_switched(switch_no_draws))
            emscripten_glDrawElements(pending.primitive, (int)batch_indices.size(), GL_UNSIGNED_INT, nullptr);
    }
    batch.clear();
    batch_indices.clear();
}

void draw_vertices(GLenum mode, const layer_vertex *v, int count, unsigned from_current, const unsigned *indices,
                   int index_count) {
    static draw_state next;
    memset(&next, 0, sizeof next);
    next.primitive = mode == GL_POINTS ? GL_POINTS : GL_TRIANGLES;
    next.variant = variant_for(next.primitive);
    if (next.variant & variant_texture) next.texture = gl_state.bound_texture;
    fill_raster(gl_state, next.raster);
    fill_uniforms(next.variant, next.primitive, next.uniforms);
    if (memcmp(&next, &pending, sizeof next) != 0) {
        flush_draws();
        memcpy(&pending, &next, sizeof next);
    }
    size_t first = batch.size();
    assemble(mode, v, count, indices, indices ? index_count : count);
    count_call(&layer_counts::draws);
    count_call(&layer_counts::vertices, (unsigned)(batch.size() - first));
    to_eye_space(first, from_current, next.variant & (variant_lighting | variant_sphere_map));
}
