// WebGL 2 as the layer calls it: emscripten's own entry points under their emscripten_ names
// (the gl names are the layer's), and the GLES values that OpenGL 1.1's header lacks.
#pragma once
#include <GL/gl.h>

// The values are the standard GL enumerants; the suffix keeps these macros apart from the
// unsuffixed names, which a gl.h that pulls in glext.h may define.
#define GL_ARRAY_BUFFER_WEBGL 0x8892
#define GL_ELEMENT_ARRAY_BUFFER_WEBGL 0x8893
#define GL_STREAM_DRAW_WEBGL 0x88E0
#define GL_FRAGMENT_SHADER_WEBGL 0x8B30
#define GL_VERTEX_SHADER_WEBGL 0x8B31
#define GL_COMPILE_STATUS_WEBGL 0x8B81
#define GL_LINK_STATUS_WEBGL 0x8B82
#define GL_DEPTH_COMPONENT24_WEBGL 0x81A6
// Binding GL_FRAMEBUFFER sets the read and the draw target together; a blit between two
// framebuffers needs them bound separately.
#define GL_READ_FRAMEBUFFER_WEBGL 0x8CA8
#define GL_DRAW_FRAMEBUFFER_WEBGL 0x8CA9
#define GL_FRAMEBUFFER_COMPLETE_WEBGL 0x8CD5
#define GL_COLOR_ATTACHMENT0_WEBGL 0x8CE0
#define GL_DEPTH_ATTACHMENT_WEBGL 0x8D00
#define GL_FRAMEBUFFER_WEBGL 0x8D40

extern "C" {
// WebGL knows no fixed-function capabilities: GL_LIGHTING or GL_TEXTURE_2D passed here only raises
// GL_INVALID_ENUM.
void emscripten_glEnable(GLenum cap);
void emscripten_glDisable(GLenum cap);
void emscripten_glBlendFunc(GLenum s, GLenum d);
void emscripten_glDepthFunc(GLenum f);
// The depth and colour masks hold for glClear too, so a depth clear with the mask off leaves the
// old depths.
void emscripten_glDepthMask(GLboolean m);
void emscripten_glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a);
void emscripten_glViewport(GLint x, GLint y, GLsizei w, GLsizei h);
void emscripten_glScissor(GLint x, GLint y, GLsizei w, GLsizei h);
void emscripten_glDepthRangef(GLfloat n, GLfloat f);
void emscripten_glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void emscripten_glClearDepthf(GLfloat d);
void emscripten_glClear(GLbitfield mask);
void emscripten_glFinish();
void emscripten_glGetIntegerv(GLenum pname, GLint *p);

void emscripten_glGenVertexArrays(GLsizei n, GLuint *arrays);
void emscripten_glBindVertexArray(GLuint array);
void emscripten_glGenBuffers(GLsizei n, GLuint *buffers);
void emscripten_glBindBuffer(GLenum target, GLuint buffer);
// long is as wide as a pointer in wasm, like GLsizeiptr. Null data allocates the size without a
// copy.
void emscripten_glBufferData(GLenum target, long size, const void *data, GLenum usage);
void emscripten_glEnableVertexAttribArray(GLuint index);
// With a buffer bound, pointer is a byte offset into it, and the attribute keeps the
// GL_ARRAY_BUFFER bound at this call.
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                      const void *pointer);
// WebGL has no GL_QUADS: corners 0 1 2 3 have to arrive as triangles 0 1 2 and 0 2 3 to split at
// the diagonal from the first corner.
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
// offset counts bytes, not indices: with GL_UNSIGNED_SHORT, index 6 is at 12.
void emscripten_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *offset);

GLuint emscripten_glCreateShader(GLenum kind);
void emscripten_glShaderSource(GLuint shader, GLsizei count, const char *const *text, const GLint *length);
void emscripten_glCompileShader(GLuint shader);
void emscripten_glGetShaderiv(GLuint shader, GLenum pname, GLint *p);
void emscripten_glGetShaderInfoLog(GLuint shader, GLsizei size, GLsizei *length, char *log);
GLuint emscripten_glCreateProgram();
void emscripten_glAttachShader(GLuint program, GLuint shader);
// Takes effect at the next link, so it belongs before emscripten_glLinkProgram.
void emscripten_glBindAttribLocation(GLuint program, GLuint index, const char *name);
void emscripten_glLinkProgram(GLuint program);
void emscripten_glGetProgramiv(GLuint program, GLenum pname, GLint *p);
void emscripten_glGetProgramInfoLog(GLuint program, GLsizei size, GLsizei *length, char *log);
// Gives -1 for a name the linked program does not use; the uniform calls ignore that location.
GLint emscripten_glGetUniformLocation(GLuint program, const char *name);
void emscripten_glUseProgram(GLuint program);
// The uniform calls write to the program in use, so emscripten_glUseProgram comes first; a sampler
// takes its texture unit's number here.
void emscripten_glUniform1i(GLint at, GLint v);
void emscripten_glUniform2i(GLint at, GLint x, GLint y);
void emscripten_glUniform1f(GLint at, GLfloat v);
void emscripten_glUniform2f(GLint at, GLfloat x, GLfloat y);
void emscripten_glUniform3f(GLint at, GLfloat x, GLfloat y, GLfloat z);
void emscripten_glUniform4fv(GLint at, GLsizei count, const GLfloat *v);
void emscripten_glUniformMatrix3fv(GLint at, GLsizei count, GLboolean transpose, const GLfloat *m);
void emscripten_glUniformMatrix4fv(GLint at, GLsizei count, GLboolean transpose, const GLfloat *m);

void emscripten_glGenTextures(GLsizei n, GLuint *textures);
void emscripten_glDeleteTextures(GLsizei n, const GLuint *textures);
void emscripten_glBindTexture(GLenum target, GLuint texture);
void emscripten_glTexParameteri(GLenum target, GLenum pname, GLint param);
// Rows start at multiples of 4 bytes by default: an RGB byte picture 5 wide has 15 bytes of pixels
// and a 16-byte row.
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                             GLenum format, GLenum type, const void *pixels);
void emscripten_glCopyTexImage2D(GLenum target, GLint level, GLenum internal, GLint x, GLint y, GLsizei w,
                                 GLsizei h, GLint border);
void emscripten_glGenFramebuffers(GLsizei n, GLuint *fbos);
void emscripten_glBindFramebuffer(GLenum target, GLuint fbo);
void emscripten_glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                       GLint level);
GLenum emscripten_glCheckFramebufferStatus(GLenum target);
// A mask with depth in it requires GL_NEAREST.
void emscripten_glBlitFramebuffer(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1,
                                  GLint dy1, GLbitfield mask, GLenum filter);
// Rows come bottom first, and the call waits for the drawing before it.
void emscripten_glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void *pixels);
}

// For the queries and glFinish of the layer's state file.
int webgl_max_texture_size();
void webgl_finish();
