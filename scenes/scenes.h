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

// The two scrolling strips of the "vepsor" picture over the left quarter of the screen, in the
// current colour, for local time t and cut k (scenes 11 and 12). The picture lies turned a
// quarter: its first coordinate runs down the screen. Binds the picture and draws into the
// caller's state and matrices.
void draw_picture_strips(float t, int k);
