// Immediate mode, vertex arrays and display lists: each ends in draw_vertices with the
// vertices as GL would have assembled them (current colour, normal and texture coordinate
// carried between vertices).
#include "platform/web/gl_layer.h"
#include <cstring>

// Gathers vertices from the GL 1.1 drawing calls and either draws them at once or stores them for
// replay. Between glBegin and glEnd each vertex call copies the current attributes into immediate,
// while the array calls build the same layer_vertex records in gathered. The switch is compiling:
// while it is non-zero, calls that check recording_list append to that list and leave gl_state
// alone, and glCallList later issues them again through the same entry points. glNewList must
// therefore come before the calls to be recorded, and glEndList before calls are to take effect
// again.
static GLenum begin_mode;
static bool inside_begin;
// Cleared, not freed, at each glBegin, so its storage is reused from one primitive to the next.
static std::vector<layer_vertex> immediate;

// The attributes are copied when the vertex is given, so a later glColor4f changes the vertices
// after it and not those already stored.
static layer_vertex vertex_at(float x, float y, float z, float w) {
    const fixed_state &s = gl_state;
    layer_vertex v = {{x, y, z, w}, {s.color[0], s.color[1], s.color[2], s.color[3]},
                      {s.normal[0], s.normal[1], s.normal[2]}, {s.tex[0], s.tex[1]}};
    return v;
}

// --- Display lists ---------------------------------------------------------------------------

struct list_op { list_code code; float f[16]; int batch; };
// from_current holds current_attribute bits for the values the arrays did not supply;
// draw_vertices fills those in at each call of the list.
struct batch { GLenum mode; std::vector<layer_vertex> vertices; std::vector<unsigned> indices; unsigned from_current; };
struct display_list { std::vector<list_op> ops; };
// Indexed by list name. Slot 0 is never compiled into, since 0 means no list.
static std::vector<display_list> lists;
// Shared by the lists. An op keeps an index and not a pointer, because push_back may move the
// batches.
static std::vector<batch> batches;
static GLuint compiling;  // the list being compiled, 0 when none

bool recording_list() { return compiling != 0; }

// Needs a list being compiled and n of at most 16, the room in list_op::f; the floats past n stay
// zero.
void record_op(list_code code, const float *f, int n) {
    list_op op = {code, {}, -1};
    // The calls without arguments pass a null f, which memcpy must not be given even for zero
    // bytes.
    if (n) memcpy(op.f, f, n * sizeof *f);
    lists[compiling].ops.push_back(op);
}

void record_batch(GLenum mode, std::vector<layer_vertex> &&vertices, std::vector<unsigned> &&indices,
                  unsigned from_current) {
    batches.push_back({mode, std::move(vertices), std::move(indices), from_current});
    // The batch is pushed first, so its index is the new size less one.
    list_op op = {op_batch, {}, (int)batches.size() - 1};
    lists[compiling].ops.push_back(op);
}

extern "C" {

GLuint glGenLists(GLsizei range) {
    // Names start at 1. On an empty table a range of 3 returns 1 and leaves the size at 4, so the
    // next call returns 4.
    GLuint first = lists.empty() ? 1 : (GLuint)lists.size();
    lists.resize(first + range);
    return first;
}

void glNewList(GLuint list, GLenum mode) {
    if (mode != GL_COMPILE) return set_error(GL_INVALID_ENUM);
    if (list == 0) return set_error(GL_INVALID_VALUE);
    // A name that did not come from glGenLists is accepted too; the table grows to hold it.
    if (lists.size() <= list) lists.resize(list + 1);
    // Compiling a name again replaces what it held.
    lists[list].ops.clear();
    compiling = list;
}

void glEndList() { compiling = 0; }

void glCallList(GLuint list) {
    // A name past the table draws nothing and raises no error.
    if (list >= lists.size()) return;
    for (const list_op &op : lists[list].ops) {
        const float *f = op.f;
        switch (op.code) {
        case op_push_matrix: glPushMatrix(); break;
        case op_pop_matrix: glPopMatrix(); break;
        case op_translate: glTranslatef(f[0], f[1], f[2]); break;
        case op_scale: glScalef(f[0], f[1], f[2]); break;
        case op_rotate: glRotatef(f[0], f[1], f[2], f[3]); break;
        case op_mult_matrix: glMultMatrixf(f); break;
        // The mode travelled as a float, which holds the small primitive enums exactly.
        case op_begin: glBegin((GLenum)f[0]); break;
        case op_end: glEnd(); break;
        case op_vertex: glVertex3f(f[0], f[1], f[2]); break;
        case op_color: glColor4f(f[0], f[1], f[2], f[3]); break;
        case op_normal: glNormal3f(f[0], f[1], f[2]); break;
        case op_tex_coord: glTexCoord2f(f[0], f[1]); break;
        case op_batch: {
            const batch &b = batches[op.batch];
            // Null is what tells draw_vertices there are no indices; data() of an empty vector
            // need not be null.
            const unsigned *indices = b.indices.empty() ? nullptr : b.indices.data();
            draw_vertices(b.mode, b.vertices.data(), (int)b.vertices.size(), b.from_current, indices,
                          (int)b.indices.size());
            break;
        }
        }
    }
}

// --- Immediate mode --------------------------------------------------------------------------

void glBegin(GLenum mode) {
    if (recording_list()) {
        const float f = (float)mode;
        return record_op(op_begin, &f, 1);
    }
    begin_mode = mode;
    inside_begin = true;
    immediate.clear();
}

void glEnd() {
    if (recording_list()) return record_op(op_end, nullptr, 0);
    inside_begin = false;
    // No from_current flags here: each vertex took its attributes when it was given.
    draw_vertices(begin_mode, immediate.data(), (int)immediate.size());
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (recording_list()) {
        const float f[3] = {x, y, z};
        return record_op(op_vertex, f, 3);
    }
    // A vertex outside glBegin and glEnd is dropped.
    if (inside_begin) immediate.push_back(vertex_at(x, y, z, 1));
}
void glVertex2f(GLfloat x, GLfloat y) { glVertex3f(x, y, 0); }
void glVertex2fv(const GLfloat *v) { glVertex3f(v[0], v[1], 0); }
void glVertex3fv(const GLfloat *v) { glVertex3f(v[0], v[1], v[2]); }

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    if (recording_list()) {
        const float f[4] = {r, g, b, a};
        return record_op(op_color, f, 4);
    }
    float *c = gl_state.color;
    c[0] = r, c[1] = g, c[2] = b, c[3] = a;
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { glColor4f(r, g, b, 1); }

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    if (recording_list()) {
        const float f[3] = {x, y, z};
        return record_op(op_normal, f, 3);
    }
    float *n = gl_state.normal;
    n[0] = x, n[1] = y, n[2] = z;
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    if (recording_list()) {
        const float f[2] = {s, t};
        return record_op(op_tex_coord, f, 2);
    }
    gl_state.tex[0] = s, gl_state.tex[1] = t;
}
void glTexCoord2fv(const GLfloat *v) { glTexCoord2f(v[0], v[1]); }

// --- Vertex arrays ---------------------------------------------------------------------------

static void set_pointer(array_pointer &a, int size, GLenum type, int stride, const void *pointer) {
    // Only float arrays are taken; another type leaves the earlier pointer in place.
    if (type != GL_FLOAT) return set_error(GL_INVALID_ENUM);
    // The address is kept, not the data, so the caller's array must still be there at the draw.
    // The enabled flag is left as it was.
    a.size = size, a.type = type, a.stride = stride, a.pointer = pointer;
}
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *p) {
    set_pointer(gl_client.vertex, size, type, stride, p);
}
void glNormalPointer(GLenum type, GLsizei stride, const GLvoid *p) { set_pointer(gl_client.normal, 3, type, stride, p); }
void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *p) {
    set_pointer(gl_client.color, size, type, stride, p);
}

static const float *element(const array_pointer &a, int i) {
    // Stride 0 means tightly packed: with size 3, element 2 starts at byte 24; with a stride of 32
    // it starts at byte 64.
    int stride = a.stride ? a.stride : a.size * (int)sizeof(float);
    return (const float *)((const char *)a.pointer + (size_t)i * stride);
}

// The vertex the enabled arrays give for index i, the current values standing in for the rest.
static layer_vertex array_vertex(int i) {
    const client_state &c = gl_client;
    const float *p = element(c.vertex, i);
    // Starts from the current colour, normal and texture coordinate, which the enabled arrays then
    // overwrite. Missing coordinates become z = 0 and w = 1.
    layer_vertex v = vertex_at(p[0], p[1], c.vertex.size > 2 ? p[2] : 0, c.vertex.size > 3 ? p[3] : 1);
    if (c.normal.enabled) memcpy(v.normal, element(c.normal, i), sizeof v.normal);
    if (c.color.enabled) {
        const float *q = element(c.color, i);
        v.color[0] = q[0], v.color[1] = q[1], v.color[2] = q[2], v.color[3] = c.color.size > 3 ? q[3] : 1;
    }
    return v;
}

static std::vector<layer_vertex> gathered;
static std::vector<unsigned> gathered_indices;

// The gathered vertices drawn, through gathered_indices when indexed. In a list the
// attributes no array gives are not the list's: they are the current ones wherever the list
// is called.
static void draw_gathered(GLenum mode, bool indexed) {
    if (recording_list()) {
        // There is no texture coordinate array, so current_tex is always set. With a colour array
        // but no normal array the flags are 4 | 0 | 2 = 6.
        unsigned from_current = current_tex | (gl_client.color.enabled ? 0 : current_color) |
                                (gl_client.normal.enabled ? 0 : current_normal);
        // Copies are handed over, so the list owns its vertices and gathered keeps its storage for
        // the next draw.
        return record_batch(mode, std::vector<layer_vertex>(gathered),
                            indexed ? std::vector<unsigned>(gathered_indices) : std::vector<unsigned>(), from_current);
    }
    draw_vertices(mode, gathered.data(), (int)gathered.size(), current_none,
                  indexed ? gathered_indices.data() : nullptr, indexed ? (int)gathered_indices.size() : 0);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (!gl_client.vertex.enabled) return;
    gathered.clear();
    for (int i = 0; i < count; i++) gathered.push_back(array_vertex(first + i));
    draw_gathered(mode, false);
}

// The vertices of the indices' range gathered once each, the indices kept (from the range's
// first): a mesh's vertex is carried to eye space and drawn once, not once per triangle.
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid *indices) {
    if (!gl_client.vertex.enabled || count <= 0) return;
    gathered_indices.clear();
    // Indices are widened to unsigned from their own type; a type that is neither int nor short is
    // read as bytes.
    for (int i = 0; i < count; i++)
        gathered_indices.push_back(type == GL_UNSIGNED_INT     ? ((const GLuint *)indices)[i]
                                   : type == GL_UNSIGNED_SHORT ? ((const GLushort *)indices)[i]
                                                               : ((const GLubyte *)indices)[i]);
    // Reading the first index is valid because count is above zero here. Indices 7, 5, 6, 8 give
    // low 5 and high 8.
    unsigned low = gathered_indices[0], high = low;
    for (unsigned k : gathered_indices) low = k < low ? k : low, high = k > high ? k : high;
    gathered.clear();
    for (unsigned k = low; k <= high; k++) gathered.push_back(array_vertex((int)k));
    // Index low now names gathered[0]: 7, 5, 6, 8 become 2, 0, 1, 3 over four gathered vertices.
    for (unsigned &k : gathered_indices) k -= low;
    draw_gathered(mode, true);
}

}  // extern "C"
