// Full-screen overlays drawn over a finished frame: fades, flashes and stepping picture windows.
// Each draws one quad over the whole screen, over whatever the frame holds at the call.
#pragma once

// Darkens the frame to a times its brightness; a <= 0 paints it opaque black.
// Saves and restores every attribute (the matrix mode and colour included). Leaves the
// projection at gluOrtho2D(0, 1, 1, 0) and the model-view at identity; the texture matrix is
// not touched. Depth test and lighting stay as the caller has them: the quad lies at window
// depth 0.5.
void fade_black(float a);
// Adds a white flash of peak at every multiple of 1/rate patterns, decaying with the 5th power.
// Saves and restores every attribute (the matrix mode included). Leaves the texture and
// model-view matrices at identity, the projection at gluOrtho2D(0, 1, 0, 1) (y up) and the
// current colour white.
void beat_flash(float t, float rate, float peak);
// The grey beat_flash adds at time t. Pure.
float beat_flash_level(float t, float rate, float peak);

// Additive windows onto the text1 and 3dstylee pictures through a stepping texture matrix.
// These four save nothing and leave their state for whatever draws next:
// - depth test, culling and texture generation off; blending (GL_ONE, GL_ONE) and texturing on;
//   lighting, fog and the alpha test untouched (with lighting on, the quad is lit);
// - matrix mode model-view; model-view identity; projection gluOrtho2D(0, 1, 1, 0) (y down);
//   the texture matrix at the window's translation and scale;
// - the picture bound, with both its filters set to GL_NEAREST for the rest of the run (later
//   users of the picture see them unless they set their own);
// - the current colour the window's colour.

// The 1/16 window of text1 at grey 0.3, its corner at two fresh lcg_random draws (s, then t,
// each in [0, 0.1)). Advances lcg_random by exactly 2 draws per call.
void text_flicker();
// Advances lcg_random exactly as one text_flicker call does, drawing nothing.
void skip_text_flicker();
// A 1/div window of text1 at grey, jumping every eighth of a pattern and drifting +0.1 s per
// pattern. No random draws.
void text_steps(float t, int div, float grey);
// A 1/div window of 3dstylee in (0.3, 0.3, 0.4) level, drifting -0.1 s per pattern. No random
// draws.
void style_steps_tinted(float t, int div, float level);
// A 1/4 window of 3dstylee at grey, drifting +0.1 t per pattern. No random draws.
void style_steps(float t, float grey);
// The step of those windows at time t: a new one every eighth of a pattern. Pure.
int overlay_step(float t);
