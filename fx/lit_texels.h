// Where a texture can give anything but black: for passes that multiply or add a texture
// and so change nothing where its sample is exact black, and can be cut to the rest (a
// pixel shortcut, fx/pixel_shortcuts.h).
#pragma once

// The texture-coordinate box s0, s1, t0, t1 (into box) outside which the bound 2D texture,
// sampled from level 0 through its own filters and clamped wrapping, gives exact black, among
// coordinates with t0 <= t <= t1 (s anywhere in 0..1); s0 > s1 when it is black all over.
// False when that cannot be told from the texture's parameters: mipmaps, repeat wrapping or a
// border that is not black. Reads the texture back: for set-up, not for every frame.
bool lit_sample_box(float t0, float t1, float box[4]);

// The window pixels that a quad from (x0, y0) to (x1, y1) on the y-down 0..1 screen of the
// viewport view, mapped to the texture box tex (s0, s1, t0, t1), covers of the lit box lit
// (from lit_sample_box), as a scissor box (x, y, w, h) with a pixel to spare on each side.
// False when they do not meet: the quad adds nothing anywhere.
bool lit_window_box(const int view[4], const float tex[4], const float lit[4], float x0, float y0, float x1,
                    float y1, int box[4]);
