#include "tools/make_pictures/picture_kit.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <map>

const char *const font_sans_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char *const font_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const font_mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char *const font_serif_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

image make_image(int width, int height, rgb fill) {
    image img;
    img.width = width;
    img.height = height;
    img.px.assign((size_t)width * height, fill);
    return img;
}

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
    return (h >> 8) * (1.0f / 16777216.0f);
}

float tiled_noise(float x, float y, int period, int seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = (int)fx, iy = (int)fy;
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto h = [&](int i, int j) {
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
        period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

mask make_mask(int width, int height) {
    mask m;
    m.width = width;
    m.height = height;
    m.a.assign((size_t)width * height, 0.0f);
    return m;
}

// One FreeType face per font file, sized on each use.
static FT_Face face_for(const text_style &s) {
    static FT_Library lib;
    static std::map<std::string, FT_Face> faces;
    if (!lib && FT_Init_FreeType(&lib)) {
        fprintf(stderr, "make-pictures: cannot start FreeType\n");
        exit(1);
    }
    FT_Face &face = faces[s.font];
    if (!face && FT_New_Face(lib, s.font, 0, &face)) {
        fprintf(stderr, "make-pictures: cannot open font %s\n", s.font);
        exit(1);
    }
    // Sizes in 26.6 points at 72 dpi, so one point is one pixel.
    FT_Set_Char_Size(face, (FT_F26Dot6)std::lround(s.size * s.x_scale * 64), (FT_F26Dot6)std::lround(s.size * 64), 72, 72);
    return face;
}

// Decodes the next UTF-8 code point of text at i.
static unsigned next_char(const std::string &text, size_t &i) {
    unsigned c = (unsigned char)text[i++];
    if (c >= 0xC0 && i < text.size()) c = ((c & 0x1F) << 6) | ((unsigned char)text[i++] & 0x3F);
    return c;
}

float text_width(const text_style &s, const std::string &text) {
    FT_Face face = face_for(s);
    float w = 0;
    for (size_t i = 0; i < text.size();) {
        FT_Load_Char(face, next_char(text, i), FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING);
        w += face->glyph->advance.x / 64.0f;
    }
    return w;
}

float cap_height(const text_style &s) {
    FT_Face face = face_for(s);
    FT_Load_Char(face, 'H', FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING);
    return face->glyph->metrics.height / 64.0f;
}

void draw_text(mask &m, const text_style &s, const std::string &text, float x, float y, bool wrap) {
    FT_Face face = face_for(s);
    float pen = x;
    for (size_t i = 0; i < text.size();) {
        unsigned c = next_char(text, i);
        // Sub-pixel placement: shift the outline by the pen's fraction before rendering.
        float fx = pen - std::floor(pen);
        FT_Vector delta = {(FT_Pos)std::lround(fx * 64), 0};
        FT_Set_Transform(face, nullptr, &delta);
        FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
        FT_Set_Transform(face, nullptr, nullptr);
        FT_GlyphSlot g = face->glyph;
        int ox = (int)std::floor(pen) + g->bitmap_left, oy = (int)std::lround(y) - g->bitmap_top;
        for (unsigned r = 0; r < g->bitmap.rows; r++)
            for (unsigned k = 0; k < g->bitmap.width; k++) {
                int px = ox + (int)k, py = oy + (int)r;
                if (wrap) px = ((px % m.width) + m.width) % m.width;
                if (px < 0 || py < 0 || px >= m.width || py >= m.height) continue;
                float a = g->bitmap.buffer[r * g->bitmap.pitch + k] / 255.0f;
                float &d = m.at(px, py);
                d = d + a - d * a;
            }
        pen += g->advance.x / 64.0f;
    }
}

void draw_text_centred(mask &m, const text_style &s, const std::string &text, float cx, float cy) {
    draw_text(m, s, text, cx - text_width(s, text) / 2, cy + cap_height(s) / 2);
}

static void box_pass(std::vector<float> &v, int n, int stride, int count, int r, bool wrap) {
    std::vector<float> line(n);
    for (int c = 0; c < count; c++) {
        float *p = &v[(size_t)c * (stride == 1 ? n : 1)];
        for (int i = 0; i < n; i++) {
            float sum = 0;
            for (int k = -r; k <= r; k++) {
                int j = i + k;
                if (wrap) j = ((j % n) + n) % n;
                else if (j < 0 || j >= n) continue;
                sum += p[(size_t)j * stride];
            }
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

void add_mask(image &img, const mask &m, rgb colour) {
    for (size_t i = 0; i < img.px.size(); i++) img.px[i] = img.px[i] + colour * m.a[i];
}

std::vector<unsigned char> to_bytes(const image &img) {
    std::vector<unsigned char> out(img.px.size() * 3);
    auto q = [](float v) { return (unsigned char)(v <= 0 ? 0 : v >= 1 ? 255 : (int)(v * 255 + 0.5f)); };
    for (size_t i = 0; i < img.px.size(); i++) {
        out[3 * i] = q(img.px[i].r);
        out[3 * i + 1] = q(img.px[i].g);
        out[3 * i + 2] = q(img.px[i].b);
    }
    return out;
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
