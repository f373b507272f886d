// Pixel shortcuts: speed-ups that leave out drawing whose pixels would come out the same
// anyway. Each lives in a file of its own and is used by the effect or scene it serves only
// while pixel_shortcuts holds:
//   fx/glow_tiles      the glow composite's quads only over tiles that can reach a lit texel
//   fx/lit_texels      the greetings' quads cut to the lit box of their band of the sheet
//   fx/point_cover     the closing scene's points that later points paint over left out
//   fx/depth_mark      scene 4's lattice and glow kept off the pixels its solid mesh covers
// With the switch off every pass draws all it is made of (the plain path), and the picture
// is the same to the byte: that is how the shortcuts are checked, and the plain path is the
// one to read first in each effect.
#pragma once

// The environment variable that turns every shortcut off when set to anything but "" or "0".
constexpr const char *plain_passes_variable = "TARSIPEL_PLAIN_PASSES";

// Whether the shortcuts are used: set once at start-up from the environment (load_assets,
// which also runs what the shortcuts learn before the show); on until then. Tests may switch
// it between frames.
extern bool pixel_shortcuts;

// Whether the environment asks for the plain passes (see plain_passes_variable).
bool plain_passes_asked();
