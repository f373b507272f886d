// The mark: one of the show's glowing boxes (scene 7's wall of cubes: pink tops, blue sides),
// seen from above at a pixel-art angle, on a dark violet tile with a lighter rim. The tile
// keeps the bright cube clear on a light panel and its rim keeps the tile's edge clear on a
// dark one; around the tile the icon is transparent.
#include "tools/make_icon/icon_mark.h"
#include <algorithm>
#include <cmath>

static icon_colour hex(unsigned rgb, double alpha = 1) {
    return {(rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}

static icon_paint flat(icon_colour c) { return {flat_paint, c, c, {0, 0}, {0, 0}, 0}; }
static icon_paint linear(icon_colour from, icon_colour to, icon_point p0, icon_point p1) {
    return {linear_paint, from, to, p0, p1, 0};
}
static icon_paint radial(icon_colour from, icon_colour to, icon_point centre, double radius) {
    return {radial_paint, from, to, centre, centre, radius};
}
static icon_shape polygon(std::vector<icon_point> corners, icon_paint paint) {
    return {polygon_shape, std::move(corners), 0, paint};
}
static icon_shape rounded_box(double x0, double y0, double x1, double y1, double radius, icon_paint paint) {
    return {rounded_box_shape, {{x0, y0}, {x1, y1}}, radius, paint};
}

std::vector<icon_shape> icon_mark(int size, bool snap) {
    const double s = size;
    auto px = [snap](double v) { return snap ? std::round(v) : v; };
    std::vector<icon_shape> shapes;

    // The tile, its margin the sixteenth that icon themes leave around a square icon. At 16
    // pixels the tile fills the square and the cube nearly fills the tile: a margin there
    // would leave the cube's faces a few pixels each.
    bool tiny = snap && size <= 16;
    double margin = tiny ? 0 : snap ? std::floor(s / 16) : s / 16;
    // Its corners round enough that the icon's own corner pixels stay clear.
    double rim = snap ? std::max(1.0, std::round(s / 40)) : s / 40, corner = tiny ? 3.5 : s * 0.18;
    shapes.push_back(rounded_box(margin, margin, s - margin, s - margin, corner, flat(hex(0x7a52d6))));
    double in = margin + rim;
    shapes.push_back(rounded_box(in, in, s - in, s - in, corner - rim,
                                 linear(hex(0x2c1266), hex(0x0d0626), {0, in}, {0, s - in})));

    // The cube: half-width w, sides h high; its slopes fall one pixel for two across, from
    // corners on whole pixels (w even).
    double w = tiny ? 6 : snap ? 2 * std::round(s * 0.15) : s * 0.30;
    double h = px(w * 1.08), cx = s / 2, top = px((s - w - h) / 2);
    icon_point t = {cx, top}, r = {cx + w, top + w / 2}, c = {cx, top + w}, l = {cx - w, top + w / 2};
    icon_point lb = {l.x, l.y + h}, cb = {c.x, c.y + h}, rb = {r.x, r.y + h};

    // From 48 pixels up the cube glows on its tile as the show's boxes do, and light catches
    // its front edges; smaller, both would only blur its outline.
    bool detail = size >= 48;
    if (detail)
        shapes.push_back(polygon({{in, in}, {s - in, in}, {s - in, s - in}, {in, s - in}},
                                 radial(hex(0xff4fd0, 0.55), hex(0xff4fd0, 0), {cx, top + (w + h) / 2}, s * 0.40)));
    shapes.push_back(polygon({t, r, c, l}, linear(hex(0xff9ae4), hex(0xff3fbd), t, c)));
    shapes.push_back(polygon({l, c, cb, lb}, linear(hex(0x5cb0ff), hex(0x2a66ee), l, cb)));
    shapes.push_back(polygon({c, r, rb, cb}, linear(hex(0x4a4ce6), hex(0x2620a0), r, cb)));
    if (detail) {
        double line = px(std::max(1.0, s / 96));
        icon_colour light = hex(0xffffff, 0.75);
        shapes.push_back(polygon({l, c, {c.x, c.y + line}, {l.x, l.y + line}}, flat(light)));
        shapes.push_back(polygon({c, r, {r.x, r.y + line}, {c.x, c.y + line}}, flat(light)));
        // Down the near edge, on the right face's side: its slopes rise to the right.
        shapes.push_back(polygon({{c.x, c.y + line}, {c.x + line, c.y + line / 2}, {cb.x + line, cb.y - line / 2}, cb},
                                 flat(hex(0xffffff, 0.45))));
    }
    return shapes;
}
