/*
 * Measures and draws text through FreeType faces that are opened once and kept for the whole run.
 * Each public function gets its face from face_for, which sets the size anew, then walks the text
 * with next_char and moves a pen by each glyph's advance. draw_text merges the rendered glyphs
 * into the mask as coverage, leaving colour to whoever adds the mask to an image.
 */
#include "tools/support/text.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <map>

const char *const font_sans_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char *const font_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const font_mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char *const font_serif_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

// One FreeType face per font file, sized on each use.
static FT_Face face_for(const text_style &s) {
    static FT_Library lib;
    static std::map<std::string, FT_Face> faces;
    if (!lib && FT_Init_FreeType(&lib)) {
        fprintf(stderr, "%s: cannot start FreeType\n", program_invocation_short_name);
        exit(1);
    }
    // A font not seen before gets a null entry, which FT_New_Face fills through the reference.
    // Styles with the same font share one face, so a size holds only until the next call for that
    // font.
    FT_Face &face = faces[s.font];
    if (!face && FT_New_Face(lib, s.font, 0, &face)) {
        fprintf(stderr, "%s: cannot open font %s\n", program_invocation_short_name, s.font);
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
        // Advances are in 1/64 pixel. They add up unrounded as in draw_text, so the measured width
        // matches where its pen ends.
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
        // A pen at 10.25 gives a shift of 16/64 here, and the whole 10 goes into ox below.
        FT_Vector delta = {(FT_Pos)std::lround(fx * 64), 0};
        FT_Set_Transform(face, nullptr, &delta);
        FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
        // The face is shared and keeps its transform, so the shift is cleared before anyone else
        // loads a glyph.
        FT_Set_Transform(face, nullptr, nullptr);
        FT_GlyphSlot g = face->glyph;
        // bitmap_top counts upwards from the baseline while mask rows count downwards, hence the
        // minus.
        int ox = (int)std::floor(pen) + g->bitmap_left, oy = (int)std::lround(y) - g->bitmap_top;
        for (unsigned r = 0; r < g->bitmap.rows; r++)
            for (unsigned k = 0; k < g->bitmap.width; k++) {
                int px = ox + (int)k, py = oy + (int)r;
                // The remainder of a negative number is negative in C++, so the width is added and
                // the remainder taken again: at width 100, -3 becomes 97.
                if (wrap) px = ((px % m.width) + m.width) % m.width;
                if (px < 0 || py < 0 || px >= m.width || py >= m.height) continue;
                float a = g->bitmap.buffer[r * g->bitmap.pitch + k] / 255.0f;
                float &d = m.at(px, py);
                // Overlapping glyphs combine without passing 1: 0.5 over 0.5 gives 0.75.
                d = d + a - d * a;
            }
        pen += g->advance.x / 64.0f;
    }
}
