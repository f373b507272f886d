// The eighteen scene entries; each draws the whole frame for its local time in patterns.
#pragma once

void scene_01(float t);
void scene_02(float t);
void scene_03(float t);
void scene_04(float t);
void scene_05(float t);
void scene_06(float t);
void scene_07(float t);
void scene_08(float t);
void scene_09(float t);
void scene_10(float t);
void scene_11(float t);
void scene_12(float t);
void scene_13(float t);
void scene_14(float t);
void scene_15(float t);
void scene_16(float t);
void scene_17(float t);
void scene_18(float t);

// What a frame leaves to later frames without drawing it, for the warm-up that brings a
// fresh process to a frame of the 60 fps run from 0. The random draws advance both random
// sources exactly as the scene's frame at local time t does (scene 1's first fragment frame
// fills the fragment table; fragment_calls 0 makes it fill again); the other scenes draw
// none. scene_07_warp_field leaves the warp grid as scene 7's frame at t does, drawing only
// the corner depth it eases towards (attributes kept; the corner's depth is overwritten).
void scene_01_random_draws(float t);
void scene_02_random_draws(float t);
void scene_16_random_draws(float t);
extern int fragment_calls;
void scene_07_warp_field(float t);

// Before the show, with the textures loaded: reads the greetings sheet back for the lit box
// of each of its bands, which scene 9's greetings are cut to (a pixel shortcut,
// fx/pixel_shortcuts.h). Until it has run they are drawn whole. Leaves the binding as it was.
void find_greeting_boxes();

// The two scrolling strips of the "vepsor" picture, added at grey over the left quarter of
// the screen for local time t and cut k (scenes 11 and 12); each jumps by 0.77 at a cut. The
// picture lies turned a quarter: its first coordinate runs down the screen. Leaves culling,
// depth test and texture generation off, blending (GL_ONE, GL_ONE) on, the texture matrix
// identity and the screen ortho (y down) loaded.
void draw_picture_strips(float t, int k, float grey);

// The closing scene's glow points: the vertices of mesh_10, lit near the shell of radius r,
// times brightness b. Public for the benchmark that times this pass alone.
void draw_glow_points(float r, float b);
