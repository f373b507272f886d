#include "tools/support/image.h"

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
