// Textures, the frame they are copied from, and the read-backs: texture names map to WebGL
// textures; the frame is a framebuffer of a colour and a depth texture, so that its depth can
// be read back through a pass that writes it out as colour (WebGL reads no depth).
#include "platform/web/gl_layer.h"
#include "platform/web/webgl.h"
#include <cstdio>
#include <cstring>

// Keeps a table of texture records indexed by GL name and gives a name its WebGL texture the first
// time something needs one. Sampling settings live in the record and are pushed to WebGL when they
// change or when the texture is made, while uploads and copies from the frame replace its level 0
// picture. Drawing lands in an offscreen framebuffer that present_gl_frame blits to the canvas.
// Calls that replace a texture's picture or read the frame flush the queued draws first, so those
// draws see the old picture and the frame holds them. start_gl_layer has to run before presenting
// or reading back, because it creates the framebuffers these bind.
layer_counts call_counts;

enum { most_textures = 4096 };
static texture_record records[most_textures];
// Name 0 is GL's default texture: it has a record in slot 0 but is never handed out, so
// glGenTextures gives 1 to 4095. Deleting a name does not lower this counter.
static GLuint next_name = 1;
static texture_record unused;

// Returns a reference, so callers change the record in place. A name past the table gets the
// shared spare record, wiped on each lookup so that nothing stored through it carries over to the
// next caller.
texture_record &texture_of(GLuint name) {
    if (name >= most_textures) return unused = texture_record();
    return records[name];
}

// The WebGL texture bound to unit 0: binding it again is left out.
static unsigned bound_webgl;
// Binds without checking. Binds in this file go through here so that bound_webgl stays true; a
// direct glBindTexture elsewhere would make bind_webgl_texture skip a bind it needs.
static void bind(unsigned webgl) {
    emscripten_glBindTexture(GL_TEXTURE_2D, webgl);
    bound_webgl = webgl;
}

// Settings made before the texture existed were only recorded, so they are applied here, right
// after it is created.
static unsigned webgl_texture_of(GLuint name) {
    texture_record &t = texture_of(name);
    if (!t.webgl) {
        emscripten_glGenTextures(1, &t.webgl);
        bind(t.webgl);
        apply_texture_parameters(name);
    }
    return t.webgl;
}

void bind_webgl_texture(GLuint name) {
    unsigned t = webgl_texture_of(name);
    // A texture that webgl_texture_of has just made is already bound, so it also returns here and
    // is not counted.
    if (t == bound_webgl) return;
    bind(t);
    count_call(&layer_counts::textures);
}

// GL_CLAMP is WebGL's edge clamp plus the border the fragment stage blends in. Minifying
// filters that want mipmaps leave the texture incomplete, as in GL (the draw is untextured).
void apply_texture_parameters(GLuint name) {
    texture_record &t = texture_of(name);
    // With no WebGL texture yet the values wait in the record; webgl_texture_of calls back here
    // once it has made one.
    if (!t.webgl) return;
    bind(t.webgl);
    auto wrap = [](GLint w) { return w == GL_REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE; };
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(t.wrap_s));
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(t.wrap_t));
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.mag_filter);
    // Anything but plain GL_NEAREST becomes GL_LINEAR, so GL_NEAREST_MIPMAP_NEAREST does too. Only
    // level 0 is uploaded here, and a mipmap filter would make WebGL treat the texture as
    // incomplete. The record keeps the value that was asked for.
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                               t.min_filter == GL_NEAREST ? GL_NEAREST : GL_LINEAR);
}

// --- The frame -------------------------------------------------------------------------------

static unsigned frame_fbo, frame_color, frame_depth, scratch_fbo;
// Set once by start_gl_layer; the blit's source box and the size of depth_target both come from
// them.
static int frame_w, frame_h;

unsigned frame_framebuffer() { return frame_fbo; }
unsigned frame_depth_texture() { return frame_depth; }

// Allocates storage without a picture and leaves the texture bound. The nearest filters matter:
// the default minifying filter wants mipmaps, and a depth texture sampled without comparison is
// complete only with nearest filtering.
static unsigned make_texture(int internal, int w, int h, GLenum format, GLenum type) {
    unsigned t;
    emscripten_glGenTextures(1, &t);
    bind(t);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    return t;
}

bool start_gl_layer(int width, int height) {
    frame_w = width, frame_h = height;
    frame_color = make_texture(GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE);
    // The 24 bits here match the 16777215 (2^24 - 1) that the depth pass and read_depth scale by.
    frame_depth = make_texture(GL_DEPTH_COMPONENT24_WEBGL, width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    emscripten_glGenFramebuffers(1, &frame_fbo);
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER_WEBGL, frame_fbo);
    emscripten_glFramebufferTexture2D(GL_FRAMEBUFFER_WEBGL, GL_COLOR_ATTACHMENT0_WEBGL, GL_TEXTURE_2D, frame_color, 0);
    emscripten_glFramebufferTexture2D(GL_FRAMEBUFFER_WEBGL, GL_DEPTH_ATTACHMENT_WEBGL, GL_TEXTURE_2D, frame_depth, 0);
    // Has to be asked while frame_fbo is bound. An incomplete frame does not stop the rest of the
    // setup; the caller learns of it from the result.
    bool complete = emscripten_glCheckFramebufferStatus(GL_FRAMEBUFFER_WEBGL) == GL_FRAMEBUFFER_COMPLETE_WEBGL;
    // Gets no attachment here: each read-back attaches the texture it needs.
    emscripten_glGenFramebuffers(1, &scratch_fbo);
    reset_fixed_state(width, height);
    reset_matrices();
    forget_raster_state();
    return complete;
}

// The frame scaled into the canvas (its default framebuffer) of the given size.
void present_gl_frame(int x, int y, int width, int height) {
    // Queued draws have to reach the frame before it is copied out.
    flush_draws();
    if (layer_switched(switch_count)) {
        const layer_counts &c = call_counts;
        printf("layer calls: draws %u vertices %u uniforms %u uploads %u states %u programs %u textures %u flushes %u "
               "copies %u\n", c.draws, c.vertices, c.uniforms, c.uploads, c.states, c.programs, c.textures, c.flushes,
               c.copies);
        // Cleared after printing, so each line covers the calls since the previous one.
        call_counts = {};
    }
    // Comes after the flush and the counts, so drawing still takes place and only the copy to the
    // canvas is left out.
    if (layer_switched(switch_no_present)) return;
    emscripten_glBindFramebuffer(GL_READ_FRAMEBUFFER_WEBGL, frame_fbo);
    emscripten_glBindFramebuffer(GL_DRAW_FRAMEBUFFER_WEBGL, 0);
    // The scissor box clips a blit's destination as well, so a box left on would cut the picture.
    emscripten_glDisable(GL_SCISSOR_TEST);
    // At the frame's own size each pixel is copied: the nearest filter does that more cheaply.
    GLenum filter = width == frame_w && height == frame_h ? GL_NEAREST : GL_LINEAR;
    emscripten_glBlitFramebuffer(0, 0, frame_w, frame_h, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, filter);
    // Binds both the read and the draw side back to the frame, which the drawing and copying code
    // expects to find bound.
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER_WEBGL, frame_fbo);
    forget_raster_state();
}

// --- Read-backs ------------------------------------------------------------------------------

static std::vector<unsigned char> rgba;

// Rows of RGBA from the bound read framebuffer, repacked as format (GL_RGB or GL_RGBA) with
// the pack alignment, bottom row first as GL gives them.
static void read_rgba(int x, int y, int w, int h, GLenum format, unsigned char *out) {
    rgba.resize((size_t)w * h * 4);
    // RGBA bytes are the combination WebGL accepts for any normalised colour buffer, so alpha is
    // read even for GL_RGB and dropped while repacking.
    emscripten_glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int channels = format == GL_RGBA ? 4 : 3, a = gl_client.pack_alignment;
    // Rounds a row up to the alignment: 5 RGB pixels take 15 bytes, and with alignment 4 that
    // gives (15 + 3) / 4 * 4 = 16. The padding bytes in out are left untouched.
    size_t row = ((size_t)w * channels + a - 1) / a * a;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            memcpy(out + j * row + (size_t)i * channels, &rgba[((size_t)j * w + i) * 4], channels);
}

// Zero until the first depth read builds the program.
static unsigned depth_program, depth_offset_uniform;
static unsigned depth_target;  // the scratch colour texture, frame-sized, made once


static void build_depth_program() {
    // Vertex numbers 0, 1 and 2 give corners (-1, -1), (3, -1) and (-1, 3): one triangle that
    // covers the whole viewport and needs no vertex buffer.
    const char *vs = "#version 300 es\nvoid main() { vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1);"
                     " gl_Position = vec4(p * 4.0 - 1.0, 0.0, 1.0); }";
    // Splits the depth into three bytes, highest in red. A depth of 0.25 gives 4194303.75, rounded
    // to 4194304 (0x400000), so the bytes are 64, 0, 0.
    const char *fs = "#version 300 es\nprecision highp float; uniform highp sampler2D u_depth; uniform ivec2 u_offset;"
                     " out vec4 c; void main() {"
                     " float d = texelFetch(u_depth, ivec2(gl_FragCoord.xy) + u_offset, 0).r;"
                     " uint z = min(uint(round(d * 16777215.0)), 16777215u);"  // 1.0 rounds up to 2^24 in float
                     " c = vec4(float(z >> 16) / 255.0, float((z >> 8) & 255u) / 255.0, float(z & 255u) / 255.0, 1.0); }";
    unsigned v = emscripten_glCreateShader(GL_VERTEX_SHADER_WEBGL), f = emscripten_glCreateShader(GL_FRAGMENT_SHADER_WEBGL);
    emscripten_glShaderSource(v, 1, &vs, nullptr);
    emscripten_glShaderSource(f, 1, &fs, nullptr);
    emscripten_glCompileShader(v);
    emscripten_glCompileShader(f);
    depth_program = emscripten_glCreateProgram();
    emscripten_glAttachShader(depth_program, v);
    emscripten_glAttachShader(depth_program, f);
    emscripten_glLinkProgram(depth_program);
    depth_offset_uniform = emscripten_glGetUniformLocation(depth_program, "u_offset");
}

// The depth of a box of the frame as floats, through a pass that writes the 24-bit depth
// into a scratch texture's colour (the box at its lower left; no box is larger than the frame).
static void read_depth(int x, int y, int w, int h, float *out) {
    if (!depth_program) build_depth_program();
    if (!depth_target) depth_target = make_texture(GL_RGBA8, frame_w, frame_h, GL_RGBA, GL_UNSIGNED_BYTE);
    // This framebuffer has no depth attachment, so frame_depth can be sampled without being part
    // of the target drawn to.
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER_WEBGL, scratch_fbo);
    // Attached on every call, since glGetTexImage attaches other textures to the same framebuffer.
    emscripten_glFramebufferTexture2D(GL_FRAMEBUFFER_WEBGL, GL_COLOR_ATTACHMENT0_WEBGL, GL_TEXTURE_2D, depth_target, 0);
    // The colours are bytes of a number, so blending, a clipped pixel or a masked channel would
    // corrupt the depth read back.
    emscripten_glDisable(GL_BLEND);
    emscripten_glDisable(GL_DEPTH_TEST);
    emscripten_glDisable(GL_CULL_FACE);
    emscripten_glDisable(GL_SCISSOR_TEST);
    emscripten_glColorMask(1, 1, 1, 1);
    emscripten_glViewport(0, 0, w, h);
    emscripten_glUseProgram(depth_program);
    // With the viewport at the origin, pixel (0, 0) of the target fetches texel (x, y) of the
    // frame's depth.
    emscripten_glUniform2i(depth_offset_uniform, x, y);
    // The sampler uniform is never set, so it keeps its default of unit 0, where this binding
    // goes.
    bind(frame_depth);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, 3);
    rgba.resize((size_t)w * h * 4);
    emscripten_glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int i = 0; i < w * h; i++) {
        const unsigned char *p = &rgba[(size_t)i * 4];
        // Puts the bytes back together, red highest: 255, 255, 255 gives exactly 1.0. The division
        // is done in double before narrowing.
        out[i] = (float)(((unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2]) / 16777215.0);
    }
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER_WEBGL, frame_fbo);
    // The switches, colour mask, viewport and program were set directly, so what the layer
    // remembers of them no longer holds.
    forget_raster_state();
    forget_current_program();
}

extern "C" {

void glGenTextures(GLsizei n, GLuint *names) {
    for (int i = 0; i < n; i++) {
        // Names written before the table ran out stay valid; the remaining entries of names are
        // not written.
        if (next_name >= most_textures) return set_error(GL_OUT_OF_MEMORY);
        records[next_name].used = true;
        names[i] = next_name++;
    }
}

void glDeleteTextures(GLsizei n, const GLuint *names) {
    for (int i = 0; i < n; i++) {
        texture_record &t = texture_of(names[i]);
        // Draws still in the queue may use this texture, so they have to go out before it is
        // deleted.
        if (t.webgl) flush_draws();
        // WebGL unbinds a deleted texture, and a later one may get the same number; a stale value
        // here would make its bind be skipped.
        if (t.webgl == bound_webgl) bound_webgl = 0;
        if (t.webgl) emscripten_glDeleteTextures(1, &t.webgl);
        t = texture_record();
    }
}

// Only notes the name; the WebGL bind waits until bind_webgl_texture is called for it.
void glBindTexture(GLenum, GLuint name) { gl_state.bound_texture = name; }

void glTexParameteri(GLenum, GLenum pname, GLint param) {
    // Draws already queued were issued under the old settings.
    flush_draws();
    texture_record &t = texture_of(gl_state.bound_texture);
    switch (pname) {
    case GL_TEXTURE_MIN_FILTER: t.min_filter = param; break;
    case GL_TEXTURE_MAG_FILTER: t.mag_filter = param; break;
    case GL_TEXTURE_WRAP_S: t.wrap_s = param; break;
    case GL_TEXTURE_WRAP_T: t.wrap_t = param; break;
    default: return set_error(GL_INVALID_ENUM);
    }
    apply_texture_parameters(gl_state.bound_texture);
}

void glTexParameterfv(GLenum, GLenum pname, const GLfloat *params) {
    if (pname == GL_TEXTURE_BORDER_COLOR) memcpy(texture_of(gl_state.bound_texture).border, params, 4 * sizeof(float));
    else glTexParameteri(GL_TEXTURE_2D, pname, (GLint)params[0]);
}

// Answers from the record, so the caller gets back GL_CLAMP or a mipmap filter as it was set, not
// the WebGL substitute.
void glGetTexParameteriv(GLenum, GLenum pname, GLint *p) {
    const texture_record &t = texture_of(gl_state.bound_texture);
    switch (pname) {
    case GL_TEXTURE_MIN_FILTER: *p = t.min_filter; return;
    case GL_TEXTURE_MAG_FILTER: *p = t.mag_filter; return;
    case GL_TEXTURE_WRAP_S: *p = t.wrap_s; return;
    case GL_TEXTURE_WRAP_T: *p = t.wrap_t; return;
    }
    set_error(GL_INVALID_ENUM);
}

void glGetTexParameterfv(GLenum target, GLenum pname, GLfloat *p) {
    if (pname == GL_TEXTURE_BORDER_COLOR) {
        memcpy(p, texture_of(gl_state.bound_texture).border, 4 * sizeof(float));
        return;
    }
    // Stays 0 when the name is refused, so *p is written even then.
    GLint v = 0;
    glGetTexParameteriv(target, pname, &v);
    *p = (float)v;
}

void glGetTexLevelParameteriv(GLenum, GLint level, GLenum pname, GLint *p) {
    const texture_record &t = texture_of(gl_state.bound_texture);
    *p = level != 0 ? 0 : pname == GL_TEXTURE_WIDTH ? t.width : pname == GL_TEXTURE_HEIGHT ? t.height : 0;
}

// Uploads go in as RGBA8 (an RGB picture gets alpha 1, as GL_RGBA storage gives it).
void glTexImage2D(GLenum, GLint level, GLint, GLsizei w, GLsizei h, GLint, GLenum format, GLenum type,
                  const GLvoid *pixels) {
    if (level != 0 || type != GL_UNSIGNED_BYTE) return set_error(GL_INVALID_ENUM);
    flush_draws();
    texture_record &t = texture_of(gl_state.bound_texture);
    t.width = w, t.height = h;
    // Zero-filled first, so a null pixels gives a transparent black picture of the given size.
    rgba.assign((size_t)w * h * 4, 0);
    if (pixels) {
        // Any format other than GL_RGBA and GL_RGB is read as one byte per pixel, which the loop
        // spreads over red, green and blue.
        int channels = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : 1, a = gl_client.unpack_alignment;
        // Source rows are padded to the unpack alignment: 3 RGB pixels take 9 bytes, and with
        // alignment 4 the next row starts at 12.
        size_t row = ((size_t)w * channels + a - 1) / a * a;
        const unsigned char *in = (const unsigned char *)pixels;
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++) {
                const unsigned char *p = in + j * row + (size_t)i * channels;
                unsigned char *q = &rgba[((size_t)j * w + i) * 4];
                q[0] = p[0], q[1] = channels > 1 ? p[1] : p[0], q[2] = channels > 1 ? p[2] : p[0];
                q[3] = channels == 4 ? p[3] : 255;
            }
    }
    bind_webgl_texture(gl_state.bound_texture);
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void glCopyTexImage2D(GLenum, GLint level, GLenum internal_format, GLint x, GLint y, GLsizei w, GLsizei h, GLint) {
    if (level != 0) return set_error(GL_INVALID_VALUE);
    flush_draws();
    texture_record &t = texture_of(gl_state.bound_texture);
    t.width = w, t.height = h;
    // Also makes the texture if this is its first use. The pixels come from the bound read
    // framebuffer, which is the frame outside the read-backs.
    bind_webgl_texture(gl_state.bound_texture);
    emscripten_glCopyTexImage2D(GL_TEXTURE_2D, 0, internal_format == GL_RGBA ? GL_RGBA : GL_RGB, x, y, w, h, 0);
    count_call(&layer_counts::copies);
}

void glGetTexImage(GLenum, GLint level, GLenum format, GLenum, GLvoid *pixels) {
    const texture_record &t = texture_of(gl_state.bound_texture);
    // Needs a texture that exists on the WebGL side and has been given a picture.
    if (level != 0 || !t.webgl || !t.width) return set_error(GL_INVALID_OPERATION);
    flush_draws();
    // WebGL cannot read a texture directly, so it is attached to a framebuffer and read as colour.
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER_WEBGL, scratch_fbo);
    emscripten_glFramebufferTexture2D(GL_FRAMEBUFFER_WEBGL, GL_COLOR_ATTACHMENT0_WEBGL, GL_TEXTURE_2D, t.webgl, 0);
    read_rgba(0, 0, t.width, t.height, format, (unsigned char *)pixels);
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER_WEBGL, frame_fbo);
}

void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, GLvoid *pixels) {
    flush_draws();
    if (format == GL_DEPTH_COMPONENT && type == GL_FLOAT) return read_depth(x, y, w, h, (float *)pixels);
    if ((format != GL_RGB && format != GL_RGBA) || type != GL_UNSIGNED_BYTE) return set_error(GL_INVALID_ENUM);
    read_rgba(x, y, w, h, format, (unsigned char *)pixels);
}

}  // extern "C"

int webgl_max_texture_size() {
    int size = 0;
    emscripten_glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// Queued draws are not yet known to WebGL, so they are sent first for the finish to cover them.
void webgl_finish() {
    flush_draws();
    emscripten_glFinish();
}
