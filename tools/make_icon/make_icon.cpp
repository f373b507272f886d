// make-icon: the program's icon, drawn from its one description (icon_mark.cpp): an RGBA PNG
// for each size asked for, the scalable SVG, and the window's icon as C++ source for the
// demo to compile in. The same build writes the same bytes.
//
//   make-icon ICON_DIR WINDOW_ICON.cpp SIZE...
//
// writes ICON_DIR/tarsipel_SIZE.png for each size, ICON_DIR/tarsipel.svg, and WINDOW_ICON.cpp
// with the sizes up to largest_window_icon.
#include "tools/make_icon/icon_mark.h"
#include "tools/support/output_files.h"
#include "tools/support/png_out.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Window managers draw a window's icon at most this large (a task switcher's); larger sizes
// would only add to the program.
static const int largest_window_icon = 128;
// The scalable picture's own size, in its units.
static const int svg_size = 256;

static bool inside(const icon_shape &shape, double x, double y) {
    if (shape.kind == rounded_box_shape) {
        icon_point a = shape.corners[0], b = shape.corners[1];
        if (x < a.x || x > b.x || y < a.y || y > b.y) return false;
        double r = shape.radius;
        double qx = x < a.x + r ? a.x + r : x > b.x - r ? b.x - r : x;
        double qy = y < a.y + r ? a.y + r : y > b.y - r ? b.y - r : y;
        return (x - qx) * (x - qx) + (y - qy) * (y - qy) <= r * r;
    }
    bool in = false;  // even-odd: a ray to the right crosses the outline an odd number of times
    const std::vector<icon_point> &p = shape.corners;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > y) != (p[j].y > y) && x < p[j].x + (y - p[j].y) * (p[i].x - p[j].x) / (p[i].y - p[j].y))
            in = !in;
    return in;
}

static icon_colour paint_at(const icon_paint &paint, double x, double y) {
    double f = 0;
    if (paint.kind == linear_paint) {
        double dx = paint.p1.x - paint.p0.x, dy = paint.p1.y - paint.p0.y;
        f = ((x - paint.p0.x) * dx + (y - paint.p0.y) * dy) / (dx * dx + dy * dy);
    } else if (paint.kind == radial_paint) {
        f = std::hypot(x - paint.p0.x, y - paint.p0.y) / paint.radius;
    }
    f = f < 0 ? 0 : f > 1 ? 1 : f;
    const icon_colour &a = paint.from, &b = paint.to;
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// RGBA bytes, top row first. Each pixel is the mean of n x n samples, each sample the shapes
// painted over each other in order; shapes that share an edge so leave no seam between them.
static std::vector<unsigned char> rasterise(int size) {
    std::vector<icon_shape> shapes = icon_mark(size, true);
    int n = size < 64 ? 512 / size : 8;
    std::vector<unsigned char> rgba((size_t)size * size * 4);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double sum[4] = {0, 0, 0, 0};  // premultiplied
            for (int sy = 0; sy < n; sy++)
                for (int sx = 0; sx < n; sx++) {
                    double px = x + (sx + 0.5) / n, py = y + (sy + 0.5) / n, c[4] = {0, 0, 0, 0};
                    for (const icon_shape &shape : shapes) {
                        if (!inside(shape, px, py)) continue;
                        icon_colour p = paint_at(shape.paint, px, py);
                        double keep = 1 - p.a;
                        c[0] = p.r * p.a + c[0] * keep;
                        c[1] = p.g * p.a + c[1] * keep;
                        c[2] = p.b * p.a + c[2] * keep;
                        c[3] = p.a + c[3] * keep;
                    }
                    for (int i = 0; i < 4; i++) sum[i] += c[i];
                }
            unsigned char *out = &rgba[((size_t)y * size + x) * 4];
            double alpha = sum[3] / (n * n);
            for (int i = 0; i < 3; i++) out[i] = alpha > 0 ? (unsigned char)std::lround(sum[i] / sum[3] * 255) : 0;
            out[3] = (unsigned char)std::lround(alpha * 255);
        }
    return rgba;
}

static std::string svg_colour(const icon_colour &c) {
    char text[64];
    snprintf(text, sizeof text, "#%02x%02x%02x", (int)std::lround(c.r * 255), (int)std::lround(c.g * 255),
             (int)std::lround(c.b * 255));
    return text;
}

static std::string svg_stop(double offset, const icon_colour &c) {
    char text[128];
    snprintf(text, sizeof text, "<stop offset=\"%g\" stop-color=\"%s\" stop-opacity=\"%g\"/>", offset,
             svg_colour(c).c_str(), c.a);
    return text;
}

// The same shapes as the PNGs, unsnapped, at svg_size units.
static bool write_svg(const std::string &path) {
    output_file out;
    FILE *file = open_output(out, path, "w");
    if (!file) return false;
    fprintf(file, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n",
            svg_size, svg_size, svg_size, svg_size);
    int gradients = 0;
    for (const icon_shape &shape : icon_mark(svg_size, false)) {
        const icon_paint &p = shape.paint;
        std::string fill;
        if (p.kind == flat_paint) {
            char opacity[48] = "";
            if (p.from.a < 1) snprintf(opacity, sizeof opacity, " fill-opacity=\"%g\"", p.from.a);
            fill = "fill=\"" + svg_colour(p.from) + "\"" + opacity;
        } else {
            std::string id = "g" + std::to_string(gradients++);
            if (p.kind == linear_paint)
                fprintf(file, "<linearGradient id=\"%s\" gradientUnits=\"userSpaceOnUse\" x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\">",
                        id.c_str(), p.p0.x, p.p0.y, p.p1.x, p.p1.y);
            else
                fprintf(file, "<radialGradient id=\"%s\" gradientUnits=\"userSpaceOnUse\" cx=\"%g\" cy=\"%g\" r=\"%g\">",
                        id.c_str(), p.p0.x, p.p0.y, p.radius);
            fprintf(file, "%s%s</%sGradient>\n", svg_stop(0, p.from).c_str(), svg_stop(1, p.to).c_str(),
                    p.kind == linear_paint ? "linear" : "radial");
            fill = "fill=\"url(#" + id + ")\"";
        }
        if (shape.kind == rounded_box_shape) {
            icon_point a = shape.corners[0], b = shape.corners[1];
            fprintf(file, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" %s/>\n", a.x, a.y, b.x - a.x,
                    b.y - a.y, shape.radius, fill.c_str());
        } else {
            fprintf(file, "<polygon points=\"");
            for (size_t i = 0; i < shape.corners.size(); i++)
                fprintf(file, "%s%g,%g", i ? " " : "", shape.corners[i].x, shape.corners[i].y);
            fprintf(file, "\" %s/>\n", fill.c_str());
        }
    }
    fprintf(file, "</svg>\n");
    return close_output(out, file);
}

// The _NET_WM_ICON layout: for each size its width and height, then its pixels as 0xAARRGGBB.
static bool write_window_icon(const std::string &path, const std::vector<int> &sizes,
                              const std::vector<std::vector<unsigned char>> &pictures) {
    output_file out;
    FILE *file = open_output(out, path, "w");
    if (!file) return false;
    fprintf(file, "// Written by make-icon (tools/make_icon): the window's icon, from the icon's own description.\n"
                  "#include \"player/window_icon.h\"\n\nconst uint32_t window_icon[] = {\n");
    for (size_t s = 0; s < sizes.size(); s++) {
        int size = sizes[s];
        if (size > largest_window_icon) continue;
        const std::vector<unsigned char> &rgba = pictures[s];
        fprintf(file, "    %d, %d,", size, size);
        for (size_t i = 0; i < rgba.size() / 4; i++) {
            const unsigned char *p = &rgba[i * 4];
            unsigned argb = (unsigned)p[3] << 24 | (unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2];
            fprintf(file, "%s0x%08x,", i % 8 ? " " : "\n    ", argb);
        }
        fprintf(file, "\n");
    }
    fprintf(file, "};\nconst size_t window_icon_length = sizeof window_icon / sizeof window_icon[0];\n");
    return close_output(out, file);
}

int main(int argc, char **argv) {
    if (argc < 4) return fprintf(stderr, "usage: make-icon ICON_DIR WINDOW_ICON.cpp SIZE...\n"), 2;
    std::string dir = argv[1];
    std::vector<int> sizes;
    for (int a = 3; a < argc; a++) {
        char *end;
        long size = strtol(argv[a], &end, 10);
        if (*end || size < 16 || size > 1024) return fprintf(stderr, "make-icon: size %s: 16 to 1024\n", argv[a]), 2;
        sizes.push_back((int)size);
    }
    std::vector<std::vector<unsigned char>> pictures;  // each size drawn once, for its PNG and the window's icon
    for (int size : sizes) {
        pictures.push_back(rasterise(size));
        std::string path = dir + "/tarsipel_" + std::to_string(size) + ".png";
        if (!write_png_rgba(path.c_str(), pictures.back().data(), size, size))
            return fprintf(stderr, "make-icon: cannot write %s\n", path.c_str()), 1;
    }
    if (!write_svg(dir + "/tarsipel.svg")) return fprintf(stderr, "make-icon: cannot write %s/tarsipel.svg\n", dir.c_str()), 1;
    if (!write_window_icon(argv[2], sizes, pictures)) return fprintf(stderr, "make-icon: cannot write %s\n", argv[2]), 1;
    return 0;
}
