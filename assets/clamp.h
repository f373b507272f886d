// Integer clamps for building 8-bit and 16-bit images.
#pragma once

inline int clamp_u8(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
inline int clamp_u16(int v) { return v < 0 ? 0 : v > 65535 ? 65535 : v; }
