// Anti-aliased FreeType text drawn into coverage masks (tools/support/image.h), for the
// tools' labels and the generated pictures' lettering. Glyphs are placed unhinted at
// sub-pixel positions, so the same text gives the same coverage everywhere. A font that
// cannot be opened ends the program with status 1.
#pragma once
#include "tools/support/image.h"
#include <string>

// size in pixels; x_scale widens (> 1) or narrows glyphs, to pre-compensate the stretch with
// which a scene maps a band of a picture.
struct text_style { const char *font; float size; float x_scale; };

extern const char *const font_sans_bold;
extern const char *const font_sans;
extern const char *const font_mono;
extern const char *const font_serif_bold;

// The pen's advance over text (UTF-8), in pixels.
float text_width(const text_style &s, const std::string &text);
// The height of a capital H.
float cap_height(const text_style &s);
// Draws text with its left end at x and its baseline at y; wrap repeats x around the width.
void draw_text(mask &m, const text_style &s, const std::string &text, float x, float y,
               bool wrap = false);
