// Additive text from text pictures: atlas cards, smeared lines and zooming streaks.
#pragma once
#include "shell/gl.h"

// The atlas cell of index 0..31: picture 0 ("data/alkutxt.jpg") for 0..15, 1 otherwise;
// s from s0 to s0 + 0.5 and t from t0 to t0 + 0.125 (t = 0 is the top of the picture).
struct text_cell { int picture; float s0, t0; };
text_cell text_cell_of(int index);

void text_card(float grow, int index, float left, float top);
void text_smear(float spread_x, float spread_y, float t0, float t1, float level, GLuint texture);
void text_zoom_streak(float zoom, float drift, float t0, float t1, GLuint texture);
