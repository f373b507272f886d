// Linear filtering reads texels floor(u - 0.5) and the next (nearest reads floor(u), one of
// them), where u is the coordinate times the size; past the edge GL_CLAMP reads the border
// and GL_CLAMP_TO_EDGE the edge texel. So a sample is black unless one of the texels around
// it is lit, and the box of lit texels, grown by half a texel and a little more, bounds
// where it is not.
#include "fx/lit_texels.h"
#include "assets/textures.h"
#include "platform/gl.h"
#include <algorithm>
#include <cmath>
#include <vector>

static bool level_zero_clamped() {
    GLint min = 0, mag = 0, wrap_s = 0, wrap_t = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap_s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap_t);
    GLfloat border[4];
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    auto single_level = [](GLint f) { return f == GL_LINEAR || f == GL_NEAREST; };
    auto clamped = [](GLint w) { return w == GL_CLAMP || w == GL_CLAMP_TO_EDGE; };
    return single_level(min) && single_level(mag) && clamped(wrap_s) && clamped(wrap_t) &&
           border[0] == 0 && border[1] == 0 && border[2] == 0;
}

bool lit_sample_box(float t0, float t1, float box[4]) {
    if (!level_zero_clamped()) return false;
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    if (w <= 0 || h <= 0) return false;
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    read_bound_texture_rgb(rgb.data());

    // The rows that coordinates t0..t1 read, then the lit texels among them.
    const double slack = 1.0 / 64;
    int r0 = std::max(0, (int)std::floor(t0 * (double)h - 0.5 - slack));
    int r1 = std::min(h - 1, (int)std::floor(t1 * (double)h - 0.5 + slack) + 1);
    int c_lo = w, c_hi = -1, r_lo = h, r_hi = -1;
    for (int r = r0; r <= r1; r++)
        for (int c = 0; c < w; c++) {
            const unsigned char *p = &rgb[3 * ((size_t)r * w + c)];
            if (!(p[0] | p[1] | p[2])) continue;
            c_lo = std::min(c_lo, c), c_hi = std::max(c_hi, c);
            r_lo = std::min(r_lo, r), r_hi = std::max(r_hi, r);
        }
    if (c_hi < 0) {
        box[0] = 1, box[1] = 0, box[2] = t0, box[3] = t1;
        return true;
    }
    // Texel c is read by samples with c - 0.5 <= u < c + 1.5.
    box[0] = (float)((c_lo - 0.5 - slack) / w), box[1] = (float)((c_hi + 1.5 + slack) / w);
    box[2] = (float)((r_lo - 0.5 - slack) / h), box[3] = (float)((r_hi + 1.5 + slack) / h);
    return true;
}

bool lit_window_box(const int view[4], const float tex[4], const float lit[4], float x0, float y0, float x1,
                    float y1, int box[4]) {
    auto x_at = [&](float s) { return x0 + (x1 - x0) * (s - tex[0]) / (tex[1] - tex[0]); };
    auto y_at = [&](float t) { return y0 + (y1 - y0) * (t - tex[2]) / (tex[3] - tex[2]); };
    double left = view[0] + view[2] * x_at(std::max(lit[0], tex[0]));
    double right = view[0] + view[2] * x_at(std::min(lit[1], tex[1]));
    double bottom = view[1] + view[3] * (1 - y_at(std::min(lit[3], tex[3])));
    double top = view[1] + view[3] * (1 - y_at(std::max(lit[2], tex[2])));
    if (!(left <= right && bottom <= top)) return false;
    box[0] = (int)std::floor(left) - 1, box[1] = (int)std::floor(bottom) - 1;
    box[2] = (int)std::ceil(right) + 1 - box[0], box[3] = (int)std::ceil(top) + 1 - box[1];
    return true;
}
