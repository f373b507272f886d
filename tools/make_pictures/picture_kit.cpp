/*
 * Supplies the numeric and mask work beneath the drawing functions, and the final step that turns
 * an image into a file. The noise is layered: tiled_fbm sums octaves of tiled_noise, which blends
 * hash01 values at lattice corners. Masks are blurred in place, and no state survives a call.
 */
#include "tools/make_pictures/picture_kit.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>

// The edges must differ but may descend for a falling ramp: edges 1 and 0 at x = 0.25 give t =
// 0.75 and about 0.84.
float smoothstep(float e0, float e1, float x) {
    float t = (x - e0) / (e1 - e0);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return t * t * (3 - 2 * t);
}

float hash01(int x, int y, int seed) {
    uint32_t h = (uint32_t)x * 0x8da6b343u ^ (uint32_t)y * 0xd8163841u ^ (uint32_t)seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // Keeping 24 bits makes the conversion to float exact, so the result stays below 1 and scaling
    // it by a small count gives a valid index.
    return (h >> 8) * (1.0f / 16777216.0f);
}

float tiled_noise(float x, float y, int period, int seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = (int)fx, iy = (int)fy;
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto h = [&](int i, int j) {
        // % keeps the sign of i, hence the second wrap: with period 4, -1 becomes 3.
        return hash01(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    float a = h(ix, iy) + (h(ix + 1, iy) - h(ix, iy)) * tx;
    float b = h(ix, iy + 1) + (h(ix + 1, iy + 1) - h(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

float tiled_fbm(float x, float y, int period, int octaves, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; o++) {
        sum += amp * tiled_noise(x, y, period, seed + 101 * o);
        norm += amp;
        x *= 2;
        y *= 2;
        // The period doubles with the coordinates, so every octave repeats over the caller's
        // original span.
        period *= 2;
        amp *= 0.5f;
    }
    // Three octaves weigh 0.875 together; dividing restores the 0..1 range. At least one octave is
    // needed.
    return sum / norm;
}

void draw_text_centred(mask &m, const text_style &s, const std::string &text, float cx, float cy) {
    draw_text(m, s, text, cx - text_width(s, text) / 2, cy + cap_height(s) / 2);
}

static void box_pass(std::vector<float> &v, int n, int stride, int count, int r, bool wrap) {
    std::vector<float> line(n);
    for (int c = 0; c < count; c++) {
        // Rows (stride 1) start n apart, columns one apart.
        float *p = &v[(size_t)c * (stride == 1 ? n : 1)];
        for (int i = 0; i < n; i++) {
            float sum = 0;
            for (int k = -r; k <= r; k++) {
                int j = i + k;
                if (wrap) j = ((j % n) + n) % n;
                else if (j < 0 || j >= n) continue;
                sum += p[(size_t)j * stride];
            }
            // Without wrap, skipped samples still count as zeros: with r = 1, the end of a line of
            // ones becomes 2/3.
            line[i] = sum / (2 * r + 1);
        }
        for (int i = 0; i < n; i++) p[(size_t)i * stride] = line[i];
    }
}

void blur(mask &m, int radius, bool wrap) {
    for (int pass = 0; pass < 3; pass++) {
        box_pass(m.a, m.width, 1, m.height, radius, wrap);
        box_pass(m.a, m.height, m.width, m.width, radius, wrap);
    }
}

bool write_jpeg(const std::string &path, const image &img, int quality) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    std::vector<unsigned char> bytes = to_bytes(img);
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = img.width;
    info.image_height = img.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space already set, and resets quality and sampling, so those follow
    // it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour: the pictures' highlights are thin saturated lines and single
    // texels, which halved chroma would wash out towards grey (and so towards white when a
    // scene adds them up).
    for (int c = 0; c < 3; c++) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.dct_method = JDCT_ISLOW;  // the exact integer transform: same bytes everywhere
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &bytes[(size_t)info.next_scanline * img.width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return fclose(f) == 0;
}
