// Where a texture can give anything but black: for passes that multiply or add a texture
// and so change nothing where its sample is exact black, and can be cut to the rest.
#pragma once

// The texture-coordinate box s0, s1, t0, t1 (into box) outside which the bound 2D texture,
// sampled from level 0 through its own filters and clamped wrapping, gives exact black, among
// coordinates with t0 <= t <= t1 (s anywhere in 0..1); s0 > s1 when it is black all over.
// False when that cannot be told from the texture's parameters: mipmaps, repeat wrapping or a
// border that is not black. Reads the texture back: for set-up, not for every frame.
bool lit_sample_box(float t0, float t1, float box[4]);
