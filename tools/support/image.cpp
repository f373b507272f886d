/*
 * Pixels stay unclamped floats while a picture is composed: paste_shrunk divides bytes by 255 on
 * the way in, add_mask may push a channel past 1, and to_bytes alone brings values back into
 * 0..255. write_png converts the whole image that way and passes the bytes on to the PNG writer.
 */
#include "tools/support/image.h"
#include "tools/support/png_out.h"
#include <algorithm>

image make_image(int width, int height, rgb fill) {
    image img;
    img.width = width;
    img.height = height;
    img.px.assign((size_t)width * height, fill);
    return img;
}

mask make_mask(int width, int height) {
    mask m;
    m.width = width;
    m.height = height;
    m.a.assign((size_t)width * height, 0.0f);
    return m;
}

void add_mask(image &img, const mask &m, rgb colour) {
    // Pixels are paired by index alone, so m must have the image's width and height.
    for (size_t i = 0; i < img.px.size(); i++) img.px[i] = img.px[i] + colour * m.a[i];
}

void paste_shrunk(image &img, int x0, int y0, int w, int h, const unsigned char *bytes, int width,
                  int height) {
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Shrinking 10 columns into 4, x = 1 averages source columns 2 to 4. When enlarging,
            // the max keeps one source pixel in the block: 2 columns into 4 gives x = 0 the range
            // 0 to 1, not an empty one.
            int sx0 = x * width / w, sx1 = std::max(sx0 + 1, (x + 1) * width / w);
            int sy0 = y * height / h, sy1 = std::max(sy0 + 1, (y + 1) * height / h);
            rgb sum = {0, 0, 0};
            for (int sy = sy0; sy < sy1; sy++)
                for (int sx = sx0; sx < sx1; sx++) {
                    const unsigned char *p = bytes + ((size_t)sy * width + sx) * 3;
                    sum = sum + rgb{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
                }
            img.at(x0 + x, y0 + y) = sum * (1.0f / ((sx1 - sx0) * (sy1 - sy0)));
        }
}

std::vector<unsigned char> to_bytes(const image &img) {
    std::vector<unsigned char> out(img.px.size() * 3);
    // Range is tested before the cast, and the added 0.5 makes truncation round: 0.5 gives 128.
    auto q = [](float v) { return (unsigned char)(v <= 0 ? 0 : v >= 1 ? 255 : (int)(v * 255 + 0.5f)); };
    for (size_t i = 0; i < img.px.size(); i++) {
        out[3 * i] = q(img.px[i].r);
        out[3 * i + 1] = q(img.px[i].g);
        out[3 * i + 2] = q(img.px[i].b);
    }
    return out;
}

bool write_png(const char *path, const image &img) {
    return write_png(path, to_bytes(img).data(), img.width, img.height);
}
