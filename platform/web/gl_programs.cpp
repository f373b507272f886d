// The shaders of the fixed-function stages. Each stage follows the GL 1.1 equations: lighting
// per vertex with the default material (ambient 0.2, diffuse 0.8, no specular) under the
// default scene ambient 0.2; sphere-map generation per vertex from the eye-space position and
// normal; linear fog per fragment from the eye distance; the texture environment; smooth
// points as hard discs; flat shading by a flat colour varying.
#include "platform/web/gl_programs.h"
#include "platform/web/gl_layer.h"
#include "platform/web/webgl.h"
#include <GL/gl.h>
#include <cstdio>
#include <string>

// Turns a set of variant bits into a linked WebGL program, built the first time it is asked for
// and kept from then on. use_program looks the variant up in programs, has build compile both
// sources under the same defines, and makes the program current unless it already is. The vertex
// source below takes positions already in eye space and passes colour, texture coordinate and eye
// distance to the fragment source. A pass that makes another program current elsewhere must call
// forget_current_program, or use_program would skip a switch it needs.
static const char vertex_source[] = R"(
in vec4 a_position;  // in eye space: the layer applies the model-view (gl_draw.cpp)
in vec4 a_color;
in vec3 a_normal;    // in eye space, normalized under GL_NORMALIZE
in vec2 a_tex;
uniform mat4 u_projection, u_texture_matrix;
uniform float u_point_size;
uniform vec4 u_light_position;
uniform vec3 u_light_diffuse, u_light_ambient;
FLAT out vec4 v_color;
out vec4 v_tex;
out float v_eye_distance;
void main() {
    vec4 eye = a_position;
    gl_Position = u_projection * eye;
    gl_PointSize = u_point_size;
    vec3 n = a_normal;
#ifdef LIGHTING
    vec3 to_light = u_light_position.w == 0.0 ? u_light_position.xyz
                                             : u_light_position.xyz - eye.xyz / eye.w;
    float lambert = max(dot(n, normalize(to_light)), 0.0);
    vec3 lit = vec3(0.04) + u_light_ambient * 0.2 + lambert * u_light_diffuse * 0.8;
    v_color = vec4(clamp(lit, 0.0, 1.0), 0.8);
#else
    v_color = a_color;
#endif
    vec4 tex = vec4(a_tex, 0.0, 1.0);
#ifdef SPHERE_MAP
    vec3 u = normalize(eye.xyz);
    vec3 r = u - 2.0 * n * dot(n, u);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    tex.xy = r.xy / m + 0.5;
#endif
    v_tex = u_texture_matrix * tex;
    v_eye_distance = abs(eye.z);
}
)";

// Texture, point shape, fog and alpha test run in that order, and the alpha test sees the clamped
// final colour. At st = 0 on a clamped axis texel is -0.5, so outside is 0.5 and half the result
// is border colour. A point of size 4 keeps fragments whose squared distance from the centre is at
// most 0.25 * 16 = 4. With fog from 10 to 50, a fragment at distance 20 has f = 30 / 40 = 0.75 and
// keeps three quarters of its own colour.
static const char fragment_source[] = R"(
precision highp float;
FLAT in vec4 v_color;
in vec4 v_tex;
in float v_eye_distance;
uniform sampler2D u_sampler;
uniform int u_env_mode;
uniform vec4 u_border;
uniform vec2 u_texture_size, u_clamped;
uniform vec2 u_fog_range;
uniform vec4 u_fog_color;
uniform float u_point_size;
uniform int u_alpha_func;
uniform float u_alpha_ref;
out vec4 frag_color;
void main() {
    vec4 c = v_color;
#ifdef TEXTURE
    vec2 st = v_tex.xy / v_tex.w;
#ifdef BORDER
    // GL_CLAMP: coordinates clamp to [0, 1], and linear filtering at the edge takes part of
    // its weight from the border colour. WebGL's edge clamp gives the texels' part; the
    // border's is the filter weight that falls outside the image on each axis.
    st = mix(st, clamp(st, 0.0, 1.0), u_clamped);
    vec2 texel = st * u_texture_size - 0.5;
    vec2 outside = clamp(max(-texel, texel - (u_texture_size - 1.0)), 0.0, 1.0) * u_clamped;
    float inside = (1.0 - outside.x) * (1.0 - outside.y);
    vec4 t = texture(u_sampler, st) * inside + u_border * (1.0 - inside);
#else
    vec4 t = texture(u_sampler, st);
#endif
    if (u_env_mode == 0x1E01) c = t;                                   // GL_REPLACE
    else if (u_env_mode == 0x0104) c = vec4(c.rgb + t.rgb, c.a * t.a); // GL_ADD
    else if (u_env_mode == 0x2101) c = vec4(mix(c.rgb, t.rgb, t.a), c.a); // GL_DECAL
    else c = c * t;                                                    // GL_MODULATE
#endif
#ifdef ROUND_POINTS
    // A hard disc, as the Linux driver draws a smoothed point: wholly the pixels whose centres
    // lie within half the size of the point's centre, none beyond (fx/point_cover.h).
    vec2 from_centre = (gl_PointCoord - 0.5) * u_point_size;
    if (dot(from_centre, from_centre) > 0.25 * u_point_size * u_point_size) discard;
#endif
#ifdef FOG
    float f = clamp((u_fog_range.y - v_eye_distance) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
    c.rgb = mix(u_fog_color.rgb, c.rgb, f);
#endif
    frag_color = clamp(c, 0.0, 1.0);
#ifdef ALPHA_TEST
    float a = frag_color.a, r = clamp(u_alpha_ref, 0.0, 1.0);
    bool pass = u_alpha_func == 0x0201 ? a < r : u_alpha_func == 0x0202 ? a == r : u_alpha_func == 0x0203 ? a <= r
              : u_alpha_func == 0x0204 ? a > r : u_alpha_func == 0x0205 ? a != r : u_alpha_func == 0x0206 ? a >= r
              : false;  // GL_NEVER (GL_ALWAYS never gets this variant)
    if (!pass) discard;
#endif
}
)";

// Both shaders of a program get the same text, so their varyings agree, the flat qualifier
// included. The version line must come first, since GLSL ES accepts nothing but blanks and
// comments before it.
static std::string defines(unsigned variant) {
    std::string d = "#version 300 es\n";
    if (variant & variant_texture) d += "#define TEXTURE\n";
    if (variant & variant_sphere_map) d += "#define SPHERE_MAP\n";
    if (variant & variant_lighting) d += "#define LIGHTING\n";
    if (variant & variant_fog) d += "#define FOG\n";
    if (variant & variant_round_points) d += "#define ROUND_POINTS\n";
    if (variant & variant_border) d += "#define BORDER\n";
    if (variant & variant_alpha_test) d += "#define ALPHA_TEST\n";
    // FLAT is defined in either case because both sources use it as a qualifier; the empty
    // definition leaves v_color smoothly interpolated.
    d += variant & variant_flat ? "#define FLAT flat\n" : "#define FLAT\n";
    return d;
}

static unsigned compile(unsigned kind, const std::string &source) {
    unsigned shader = emscripten_glCreateShader(kind);
    const char *text = source.c_str();
    // A null length array means the source ends at its terminating zero.
    emscripten_glShaderSource(shader, 1, &text, nullptr);
    emscripten_glCompileShader(shader);
    int ok = 0;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS_WEBGL, &ok);
    if (!ok) {
        char log[2048];
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        // A failure is only reported: the shader is still returned, and the link in build then
        // fails and prints its own log.
        fprintf(stderr, "web layer: shader does not compile: %s\n", log);
    }
    return shader;
}

struct program_entry { unsigned program; program_uniforms uniforms; };
// Indexed by the variant bits themselves, so a variant must be below variant_count. A program of 0
// marks an entry not built yet.
static program_entry programs[variant_count];
// The program use_program last made current, 0 when unknown. WebGL never gives 0 to a created
// program, so 0 always forces the next switch.
static unsigned current_program;

static program_entry build(unsigned variant) {
    std::string head = defines(variant);
    unsigned program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, compile(GL_VERTEX_SHADER_WEBGL, head + vertex_source));
    emscripten_glAttachShader(program, compile(GL_FRAGMENT_SHADER_WEBGL, head + fragment_source));
    // Attribute locations take effect at the link, so they are bound before it. Fixing them lets
    // one vertex layout serve every variant.
    emscripten_glBindAttribLocation(program, attribute_position, "a_position");
    emscripten_glBindAttribLocation(program, attribute_color, "a_color");
    emscripten_glBindAttribLocation(program, attribute_normal, "a_normal");
    emscripten_glBindAttribLocation(program, attribute_tex, "a_tex");
    emscripten_glLinkProgram(program);
    int ok = 0;
    emscripten_glGetProgramiv(program, GL_LINK_STATUS_WEBGL, &ok);
    if (!ok) {
        char log[2048];
        emscripten_glGetProgramInfoLog(program, sizeof log, nullptr, log);
        fprintf(stderr, "web layer: program %u does not link: %s\n", variant, log);
    }
    // A uniform that the variant's defines leave unused has location -1, and WebGL ignores a value
    // set there, so callers need not know which uniforms a variant kept.
    auto at = [program](const char *name) { return emscripten_glGetUniformLocation(program, name); };
    // Filled by position: the order must match the fields of program_uniforms.
    program_uniforms u = {at("u_projection"), at("u_texture_matrix"), at("u_point_size"),
                          at("u_light_position"), at("u_light_diffuse"),
                          at("u_light_ambient"), at("u_fog_range"), at("u_fog_color"), at("u_env_mode"),
                          at("u_border"), at("u_texture_size"), at("u_clamped"), at("u_sampler"),
                          at("u_alpha_func"), at("u_alpha_ref")};
    // glUniform1i acts on the current program, so the new one is made current first.
    // current_program is not updated here; use_program sees the difference and sets it.
    emscripten_glUseProgram(program);
    // The sampler reads texture unit 0, where bind_webgl_texture binds. The value stays with the
    // program, so once is enough.
    emscripten_glUniform1i(u.sampler, 0);
    return {program, u};
}

// The reference points into the static table and stays valid after other variants are built.
const program_uniforms &use_program(unsigned variant) {
    program_entry &e = programs[variant];
    if (!e.program) e = build(variant);
    // Only a real change reaches WebGL and is counted.
    if (current_program != e.program) {
        emscripten_glUseProgram(e.program);
        current_program = e.program;
        count_call(&layer_counts::programs);
    }
    return e.uniforms;
}

// The built programs are kept; just the record of which one is current is dropped.
void forget_current_program() { current_program = 0; }
