// Text sheets: light anti-aliased text on black, laid out in the bands and cells through
// which the scenes show them.
#include "tools/make_pictures/pictures.h"
#include <algorithm>
#include <cmath>

// The smears and the greetings stretch a band of a square picture to the screen's width and
// to twice (or, for the greetings, a fixed multiple of) its height: on the 640 x 480 screen a
// band comes out 2/3 as wide, relative to its height, as in the picture. Glyphs are drawn
// 1.5 times wider to read with their own shape.
static const float band_widen = 1.5f;

// The largest size (up to max_size) at which text fits width, for a style at size 100.
static float fit_size(text_style s, const std::string &text, float width, float max_size) {
    s.size = 100;
    return std::min(max_size, 100 * width / text_width(s, text));
}

// One centred line filling a band: capitals take `fill` of the band's height at most, and
// the line 88 % of the width at most.
static void band_line(mask &m, const char *font, const std::string &text, float top, float bottom, float fill) {
    text_style s = {font, 100, band_widen};
    float cap100 = cap_height(s);
    s.size = fit_size(s, text, m.width * 0.88f, 100 * (bottom - top) * fill / cap100);
    draw_text_centred(m, s, text, m.width / 2.0f, (top + bottom) / 2);
}

// Text in `ink` with a soft halo in `glow`.
static image glowing(const mask &text, rgb ink, rgb glow, int radius) {
    image img = make_image(text.width, text.height);
    mask halo = text;
    blur(halo, radius);
    add_mask(img, halo, glow);
    add_mask(img, text, ink);
    return img;
}

struct band { float top, bottom; const char *text; const char *font; float fill; };

static image band_sheet(const band *bands, int count, rgb ink, rgb glow) {
    mask m = make_mask(1024, 1024);
    for (int i = 0; i < count; i++)
        band_line(m, bands[i].font, bands[i].text, bands[i].top * 1024, bands[i].bottom * 1024, bands[i].fill);
    return glowing(m, ink, glow, 6);
}

// The first title sheet: the name, three short lines, and the tag line in two rows.
// Budget: the title lines of scene 1, smeared ten times at a tenth each and streaked: white
// on purpose, for the moments they hold.
image draw_tulmix() {
    const band bands[] = {
        {0, 0.25f, "TARSIPEL", font_sans_bold, 0.6f},
        {0.25f, 0.375f, "A REAL-TIME DEMO", font_sans_bold, 0.45f},
        {0.375f, 0.5f, "FOR LINUX AND OPENGL", font_sans_bold, 0.45f},
        {0.5f, 0.625f, "IN EIGHTEEN SCENES", font_sans_bold, 0.45f},
        {0.64f, 0.81f, "LIGHT IN STEP", font_serif_bold, 0.55f},
        {0.81f, 0.98f, "WITH SOUND", font_serif_bold, 0.55f},
    };
    return band_sheet(bands, 6, {1, 0.97f, 0.92f}, {1.0f, 0.45f, 0.15f});
}

// The second title sheet. Bands 0.5 to 1 read as one phrase; the opening shows it twice.
// Budget: as the first sheet (scenes 1 and 2 smear and streak it): white on purpose.
image draw_qe2rin() {
    const band bands[] = {
        {0, 0.125f, "ONE PROGRAM", font_sans_bold, 0.45f},
        {0.125f, 0.25f, "ONE TRACK", font_sans_bold, 0.45f},
        {0.25f, 0.5f, "ONE PULSE", font_serif_bold, 0.55f},
        {0.5f, 0.625f, "SOUND ON", font_sans_bold, 0.45f},
        {0.625f, 0.75f, "LIGHTS OFF", font_sans_bold, 0.45f},
        {0.75f, 1, "HERE WE GO", font_serif_bold, 0.55f},
    };
    return band_sheet(bands, 6, {0.92f, 0.97f, 1}, {0.2f, 0.5f, 1.0f});
}

// Atlas cells: 2 columns by 8 rows, cell k at column k / 8, row k % 8. A card shows a whole
// cell, but the next card of the same line starts partway along it, so each word keeps to
// the part of its cell (`room`, a fraction of the width) before the next card begins.
struct cell { const char *text; float room; };

static image atlas(const cell *cells) {
    mask m = make_mask(512, 512);
    for (int k = 0; k < 16; k++) {
        if (!cells[k].text[0]) continue;
        float x = (k / 8) * 256.0f + 6, y = (k % 8) * 64.0f;
        text_style s = {font_sans_bold, 100, 1};
        s.size = fit_size(s, cells[k].text, cells[k].room * 256 - 10, 34);
        draw_text(m, s, cells[k].text, x, y + 32 + cap_height(s) / 2);
    }
    return glowing(m, {1, 0.98f, 0.92f}, {0.3f, 0.6f, 1.0f}, 3);
}

// Cells 0 to 15: the first two card screens of the opening.
// Budget: each card added once over scene 1's chamber: 1 layer, light text.
image draw_alkutxt() {
    const cell cells[16] = {
        {"THIS", 0.41f}, {"IS TARSIPEL", 0.95f},                                       // screen 1
        {"ALL", 0.63f}, {"MADE", 0.63f}, {"BY", 0.63f}, {"CODE", 0.95f},
        {"THE", 0.41f}, {"MUSIC, MESHES", 0.95f},                                      // screen 2
        {"AND", 0.8f}, {"PICTURES", 0.78f}, {"TOO", 0.95f},
        {"ARE", 0.32f}, {"MADE", 0.63f}, {"BY GENERATORS", 0.95f},
        {"AT", 0.8f}, {"BUILD TIME", 0.95f},
    };
    return atlas(cells);
}

// Cells 16 to 21: the third opening screen; 22 and 23 are never shown; 24 to 31: the close.
// Budget: each card added once, over scene 1's chamber or scene 18's picture: 1 layer.
image draw_alkutxt2() {
    const cell cells[16] = {
        {"NOW SIT", 0.75f}, {"BACK", 0.95f}, {"AND", 0.42f}, {"ENJOY", 0.95f},
        {"THE", 0.63f}, {"SHOW", 0.95f}, {"", 0}, {"", 0},
        {"THAT WAS", 0.95f}, {"TARSIPEL", 0.95f}, {"CODE,", 0.44f}, {"MUSIC, PICTURES", 0.95f},
        {"ALL", 0.44f}, {"GENERATED", 0.95f}, {"THANKS", 0.69f}, {"FOR WATCHING", 0.95f},
    };
    return atlas(cells);
}

// Twelve bands, one greeting each; the scene shows bands 0 to 10 one after another.
// Budget: multiplies: scene 9 darkens the frame by one minus a fifth of it, twenty times
// over, so it can only darken; white text gives the darkest smear.
image draw_greetmap() {
    const char *greets[12] = {"MESA", "FREEGLUT", "LIBJPEG-TURBO", "SDL", "MPG123", "LAME",
                              "FREETYPE", "GCC", "CMAKE", "DEBIAN", "X.ORG", "GOOGLETEST"};
    mask m = make_mask(1024, 1024);
    for (int i = 0; i < 12; i++) {
        float top = i * 1024 / 12.0f;
        text_style s = {font_sans_bold, 100, band_widen};
        float size = std::min(100 * (1024 / 12.0f) * 0.5f / cap_height(s), fit_size(s, greets[i], 1024 * 0.6f, 200));
        s.size = size;
        draw_text_centred(m, s, greets[i], 512, top + 1024 / 24.0f);
    }
    return glowing(m, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, 2);
}

// Small monospace code and hex filling the sheet; lines wrap round the width and the line
// pitch divides the height, so the sheet tiles.
// Budget: added 3 times (scene 1's three fragments at full strength may overlap; the text
// overlays add it at 0.3 to 0.5 over finished frames). Thin lines of text, so their
// overlaps stay small.
image draw_text1() {
    const char *snippets[] = {
        "for (i = 0; i < 16384; i++) v = clamp((r >> 7) * 4 - 256);",
        "glBindTexture(GL_TEXTURE_2D, tex); glBegin(GL_POLYGON);",
        "t = seconds * 139 / 960; if (t > 54.5) exit(0);",
        "state = state * 214013 + 2531011; return state >> 16;",
        "glBlendFunc(GL_ONE, GL_ONE); glCallList(mesh);",
        "x = sin(1.582 * t); y = sin(2.489 * t); z = sin(1.292 * t);",
        "pattern 16 beats / 64 steps / 139 bpm / 18 scenes",
        "gluPerspective(90, 1.2, 0.1, 100); gluLookAt(0,0,0, 0,0,1, 0,1,0);",
        "glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 128, 128, 0);",
        "h = h * 1.01f; spread = pow(k * u, 6); level = 1 - k * fabs(u);",
    };
    const int size = 512, pitch = 16;
    text_style s = {font_mono, 11, 1};
    int per_line = (int)(size / text_width(s, "0"));
    mask m = make_mask(size, size), bright = make_mask(size, size);
    for (int line = 0; line < size / pitch; line++) {
        std::string text;
        int kind = (int)(hash01(line, 0, 31) * 3);
        while ((int)text.size() < per_line) {
            if (kind == 0) {  // hex dump
                char word[8];
                snprintf(word, sizeof word, "%04X ", (int)(hash01(line, (int)text.size(), 32) * 65536));
                text += word;
            } else {
                text += snippets[(int)(hash01(line, (int)text.size(), 33) * 10)];
                text += "  ";
            }
        }
        text.resize(per_line);
        float x = std::floor(hash01(line, 1, 34) * size);
        draw_text(hash01(line, 2, 35) > 0.75f ? bright : m, s, text, x, line * pitch + 12.0f, true);
    }
    image img = make_image(size, size);
    add_mask(img, m, {0.55f, 0.8f, 0.7f});
    add_mask(img, bright, {0.95f, 1, 0.95f});
    return img;
}
