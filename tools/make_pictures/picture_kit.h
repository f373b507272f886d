// The picture generator's own kit, over the tools' images and text (tools/support/): shading,
// tileable noise, shape edges, blurred masks and JPEG output. Every routine is
// deterministic: same input, same bytes.
#pragma once
#include "tools/support/image.h"
#include "tools/support/text.h"
#include <string>

inline rgb mix(rgb a, rgb b, float k) { return a * (1 - k) + b * k; }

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

// Text centred on (cx, cy) (the middle of the capital height).
void draw_text_centred(mask &m, const text_style &s, const std::string &text, float cx, float cy);
void blur(mask &m, int radius, bool wrap = false);  // three box passes, near Gaussian

bool write_jpeg(const std::string &path, const image &img, int quality = 92);
