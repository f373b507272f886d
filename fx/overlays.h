// Full-screen overlays drawn over a finished frame: fades, flashes and stepping picture windows.
#pragma once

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
