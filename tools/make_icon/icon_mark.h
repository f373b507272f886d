// The program's icon as one description: a few filled shapes, painted in order, that the
// rasteriser (PNG at each size) and the SVG writer of make_icon.cpp both read.
#pragma once
#include <vector>

struct icon_colour { double r, g, b, a; };  // 0 to 1, alpha not premultiplied
struct icon_point { double x, y; };         // pixels, y down

// A flat colour, or a gradient from `from` to `to`: linear from p0 to p1, or radial from the
// centre p0 out to the radius `radius`.
enum paint_kind { flat_paint, linear_paint, radial_paint };
struct icon_paint {
    paint_kind kind;
    icon_colour from, to;
    icon_point p0, p1;
    double radius;
};

// A polygon (its corners in order), or a box with rounded corners (corners[0] top left,
// corners[1] bottom right, `radius` the corners' radius).
enum shape_kind { polygon_shape, rounded_box_shape };
struct icon_shape {
    shape_kind kind;
    std::vector<icon_point> corners;
    double radius;
    icon_paint paint;
};

// The mark drawn for a square of size x size pixels, back to front. With snap, the edges
// that run straight up, down or across lie on whole pixels and the cube's slopes are two
// pixels across for one down, so the small sizes stay crisp; detail that would only blur at
// a size is left out there. Without snap: the exact geometry, for the scalable picture.
std::vector<icon_shape> icon_mark(int size, bool snap);
