// The covering test runs back to front over a grid of the viewport's pixels: a point is kept
// when some pixel it may touch is not yet surely painted by a later one, and then marks the
// pixels it surely paints. "May" and "surely" differ by a sixteenth of a pixel in radius,
// far more than the rasteriser's rounding of the projected centre.
#include "fx/point_cover.h"
#include "fx/gl_setup.h"
#include "platform/gl.h"
#include <algorithm>
#include <cmath>
#include <cstring>

enum { grid_most = 256 * 256, points_most = 1 << 16 };
static unsigned char covered[grid_most];  // row by row from the bottom
static bool visible[points_most];
static unsigned hard_disc_sizes;  // bit s: smoothed points of size s are hard discs here

// Tests and modes under which a point may leave some pixels of its disc as they were, or
// colour them other than its own colour.
static const GLenum disc_breaking_caps[] = {GL_DEPTH_TEST, GL_ALPHA_TEST, GL_STENCIL_TEST, GL_TEXTURE_1D,
                                            GL_TEXTURE_2D, GL_COLOR_LOGIC_OP, GL_FOG};

// Model-view-projection (column-major) and half the viewport's size.
struct projection { double m[16]; double half_w, half_h; };

// The window position of (x, y, z) relative to the viewport; false when the centre is not
// safely inside the view volume (the point may be clipped or sit on an edge).
static bool project(const projection &p, const float *v, double *wx, double *wy) {
    const double *m = p.m;
    double cx = m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12];
    double cy = m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13];
    double cz = m[2] * v[0] + m[6] * v[1] + m[10] * v[2] + m[14];
    double cw = m[3] * v[0] + m[7] * v[1] + m[11] * v[2] + m[15];
    double inside = cw * (1 - 1e-4);
    if (!(cw > 1e-6) || std::fabs(cx) > inside || std::fabs(cy) > inside || std::fabs(cz) > inside)
        return false;
    *wx = (cx / cw + 1) * p.half_w;
    *wy = (cy / cw + 1) * p.half_h;
    return true;
}

// Calls f(pixel) for the pixels of the w x h grid whose centres lie within radius of (x, y),
// until f returns false; returns whether it never did. (x, y) lies inside the grid.
template <class F> static bool each_in_disc(double x, double y, double radius, int w, int h, F f) {
    int c0 = std::max(0, (int)(x - radius - 0.5)), c1 = std::min(w - 1, (int)(x + radius - 0.5) + 1);
    int r0 = std::max(0, (int)(y - radius - 0.5)), r1 = std::min(h - 1, (int)(y + radius - 0.5) + 1);
    for (int r = r0; r <= r1; r++) {
        double dy = r + 0.5 - y;
        for (int c = c0; c <= c1; c++) {
            double dx = c + 0.5 - x;
            if (dx * dx + dy * dy <= radius * radius && !f(r * w + c)) return false;
        }
    }
    return true;
}

// Whether each point drawn now replaces the pixels of its disc and touches no others.
static bool points_replace_discs() {
    if (!glIsEnabled(GL_POINT_SMOOTH)) return false;  // squares, not discs
    for (GLenum cap : disc_breaking_caps)
        if (glIsEnabled(cap)) return false;
    if (!glIsEnabled(GL_BLEND)) return true;
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    return src == GL_SRC_ALPHA && dst == GL_ONE_MINUS_SRC_ALPHA;
}

int uncovered_points(const float *positions, int count, int *kept) {
    GLint view[4];
    GLfloat size = 1;
    glGetIntegerv(GL_VIEWPORT, view);
    glGetFloatv(GL_POINT_SIZE, &size);
    int w = view[2], h = view[3];
    bool hard = size == std::floor(size) && size >= 1 && size <= 8 && (hard_disc_sizes >> (int)size & 1);
    if (!hard || w <= 0 || h <= 0 || w * h > grid_most || count > points_most || !points_replace_discs()) {
        for (int i = 0; i < count; i++) kept[i] = i;
        return count;
    }
    float model[16], proj[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, model);
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    projection p;
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++) {
            double s = 0;
            for (int k = 0; k < 4; k++) s += (double)proj[4 * k + r] * model[4 * c + k];
            p.m[4 * c + r] = s;
        }
    p.half_w = w / 2.0, p.half_h = h / 2.0;

    const double slack = 1.0 / 16, may = size / 2.0 + slack, surely = size / 2.0 - slack;
    std::memset(covered, 0, (size_t)w * h);
    for (int i = count - 1; i >= 0; i--) {
        double x, y;
        if (!project(p, positions + 3 * i, &x, &y)) {
            visible[i] = true;
            continue;
        }
        visible[i] = !each_in_disc(x, y, may, w, h, [](int pixel) { return covered[pixel] != 0; });
        if (visible[i]) each_in_disc(x, y, surely, w, h, [](int pixel) { covered[pixel] = 1; return true; });
    }
    int n = 0;
    for (int i = 0; i < count; i++)
        if (visible[i]) kept[n++] = i;
    return n;
}

// Four white points per size, at quarter and odd fractions of a pixel, far enough apart that
// their discs do not meet. A pixel surely inside a disc must be white, one surely outside
// black, and one on the edge either: anything in between is a soft edge.
static bool points_are_hard_discs(float size) {
    static const float centres[4][2] = {{8.3f, 8.7f}, {23.5f, 8.25f}, {8.0f, 23.0f}, {23.8f, 23.1f}};
    static unsigned char pixels[32 * 32 * 3];
    glClear(GL_COLOR_BUFFER_BIT);
    glPointSize(size);
    glBegin(GL_POINTS);
    for (const auto &c : centres) glVertex2fv(c);
    glEnd();
    glReadPixels(0, 0, 32, 32, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    const double slack = 1.0 / 16, r = size / 2.0;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            double nearest = 1e9;
            for (const auto &c : centres) nearest = std::min(nearest, std::hypot(x + 0.5 - c[0], y + 0.5 - c[1]));
            const unsigned char *p = pixels + 3 * (32 * y + x);
            bool white = p[0] == 255 && p[1] == 255 && p[2] == 255, black = !p[0] && !p[1] && !p[2];
            if (nearest <= r - slack ? !white : nearest >= r + slack ? !black : !white && !black) return false;
        }
    return true;
}

unsigned probe_point_discs() {
    glPushAttrib(all_attrib_bits);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 32, 0, 32, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, 32, 32);
    glScissor(0, 0, 32, 32);
    glEnable(GL_SCISSOR_TEST);
    for (GLenum cap : disc_breaking_caps) glDisable(cap);
    glDisable(GL_LIGHTING);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glColor3f(1, 1, 1);
    hard_disc_sizes = 0;
    for (int s = 1; s <= 8; s++)
        if (points_are_hard_discs((float)s)) hard_disc_sizes |= 1u << s;
    glClear(GL_COLOR_BUFFER_BIT);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    return hard_disc_sizes;
}
