// Additive text from text pictures: atlas cards, smeared lines and zooming streaks.
//
// All three draw with (GL_ONE, GL_ONE) blending, the depth test and lighting off, texturing on
// and no texture generation (culling is left as the caller has it), through identity texture
// and model-view matrices. They save and restore every attribute (binding, enables, matrix
// mode and, unless said otherwise, the colour) but leave their matrices loaded: texture and
// model-view identity, and the projection given with each. No random draws, no texture
// parameters changed.
#pragma once
#include "platform/gl.h"

// The atlas cell of index 0..31: picture 0 ("data/alkutxt.jpg") for 0..15, 1 otherwise;
// s from s0 to s0 + 0.5 and t from t0 to t0 + 0.125 (t = 0 is the top of the picture).
struct text_cell { int picture; float s0, t0; };
text_cell text_cell_of(int index);

// Atlas cell index as a card from x = 2.1 left - 1, y = top (screen 0..1, y down), 0.1 high
// and 0.3 + 0.15 grow wide, in the caller's colour. Leaves the projection at
// gluOrtho2D(0, 1, 1, 0).
void text_card(float grow, int index, float left, float top);
// Ten copies of the band t0..t1 of texture, each 0.1 level bright and reaching spread_x,
// spread_y further out than the last. Leaves the projection at gluOrtho2D(0, 1, 1, 0).
void text_smear(float spread_x, float spread_y, float t0, float t1, float level, GLuint texture);
// Twenty copies of the band, each scaled by 1.02 and stepped sideways in the scaled space,
// 2.5 (zoom - 1) bright each. Leaves the projection at gluOrtho2D(-1, 1, 1, -1) and the
// current colour white.
void text_zoom_streak(float zoom, float drift, float t0, float t1, GLuint texture);
