// Full-screen overlays drawn over a finished frame, and the screen-space helpers they share
// with the other effects.
#pragma once

// Matrix mode texture, matrix identity (the mode stays GL_TEXTURE).
void load_texture_identity();
// Projection: identity then gluOrtho2D(left, right, bottom, top); model-view: identity. The
// mode ends as model-view.
void load_screen_ortho(double left, double right, double bottom, double top);
// One GL_POLYGON (0, 0), (1, 0), (1, 1), (0, 1); the textured form gives the vertex (x, y)
// the texture coordinate (s_max x, t_max y).
void draw_screen_quad();
void draw_screen_quad_textured(float s_max, float t_max);
// The additive full-screen pass: blending (GL_ONE, GL_ONE) on; lighting, culling, depth test
// and texture generation off. Texturing is left to the caller.
void set_additive_screen_state();

// Darkens the frame to a times its brightness; a <= 0 paints it opaque black.
void fade_black(float a);
// Adds a white flash of peak at every multiple of 1/rate patterns, decaying with the 5th power.
void beat_flash(float t, float rate, float peak);
// The grey beat_flash adds at time t.
float beat_flash_level(float t, float rate, float peak);

// Additive windows onto the text1 and 3dstylee pictures through a stepping texture matrix.
void text_flicker();
void text_steps(float t, int div, float grey);
void style_steps_tinted(float t, int div, float level);
void style_steps(float t, float grey);
// The step of those windows at time t: a new one every eighth of a pattern.
int overlay_step(float t);
