// Small kit for the picture generator: float RGB images, tileable noise, shape edges,
// FreeType text and JPEG output. Every routine is deterministic: same input, same bytes.
#pragma once
#include <string>
#include <vector>

struct rgb { float r, g, b; };
inline rgb operator+(rgb a, rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline rgb operator*(rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline rgb operator*(rgb a, rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline rgb mix(rgb a, rgb b, float k) { return a * (1 - k) + b * k; }

struct image {
    int width = 0, height = 0;
    std::vector<rgb> px;  // top row first
    rgb &at(int x, int y) { return px[(size_t)y * width + x]; }
};
image make_image(int width, int height, rgb fill = {0, 0, 0});

// Fills every pixel with f(u, v), u and v in 0..1 at pixel centres, averaged over n x n
// sub-samples for smooth edges.
template <class F> void shade(image &img, int n, F f) {
    for (int y = 0; y < img.height; y++)
        for (int x = 0; x < img.width; x++) {
            rgb sum = {0, 0, 0};
            for (int j = 0; j < n; j++)
                for (int i = 0; i < n; i++)
                    sum = sum + f((x + (i + 0.5f) / n) / img.width, (y + (j + 0.5f) / n) / img.height);
            img.at(x, y) = sum * (1.0f / (n * n));
        }
}

float smoothstep(float e0, float e1, float x);
float hash01(int x, int y, int seed);  // 0..1, a pure function of its arguments
// Value noise and fractal sums that repeat every `period` lattice cells in x and y.
float tiled_noise(float x, float y, int period, int seed);
float tiled_fbm(float x, float y, int period, int octaves, int seed);

// Anti-aliased text. A coverage mask (0..1 per pixel) receives glyphs; x_scale widens
// (> 1) or narrows glyphs to pre-compensate the stretch with which a scene maps a band.
struct text_style { const char *font; float size; float x_scale; };
struct mask {
    int width, height;
    std::vector<float> a;
    float &at(int x, int y) { return a[(size_t)y * width + x]; }
};
mask make_mask(int width, int height);
float text_width(const text_style &s, const std::string &text);
// Draws text with its left end at x and its baseline at y; wrap repeats x around the width.
void draw_text(mask &m, const text_style &s, const std::string &text, float x, float y,
               bool wrap = false);
// Text centred on (cx, cy) (the middle of the capital height).
void draw_text_centred(mask &m, const text_style &s, const std::string &text, float cx, float cy);
float cap_height(const text_style &s);
void blur(mask &m, int radius, bool wrap = false);  // three box passes, near Gaussian
// img = img + colour * mask (added light), clamped when written out.
void add_mask(image &img, const mask &m, rgb colour);

std::vector<unsigned char> to_bytes(const image &img);
bool write_jpeg(const std::string &path, const image &img, int quality = 92);

extern const char *const font_sans_bold;
extern const char *const font_sans;
extern const char *const font_mono;
extern const char *const font_serif_bold;
