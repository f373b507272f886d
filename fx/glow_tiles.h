// Glow tiles: the glow composite's full-screen quads drawn only over the screen tiles where
// they can add anything. A level adds its texels times a grey weight (modulate, additive
// blending), so a pixel whose sample reaches only black texels gains exactly nothing; a glow
// of a small mesh is black over most of the screen. glow_texture is read back, and each
// level's quad is drawn once per run of 32 x 32 tiles (at scale 1) whose samples can reach a
// lit texel, through the scissor: every pixel drawn is computed as by the one whole quad,
// every pixel left out would have stayed as it was.
//
// The read-back runs inside the frame, so it runs only where it pays. On a software renderer
// (Mesa's llvmpipe, softpipe or swrast) the texture lies in main memory: reading its 48 KB is
// a copy, and the fill it saves (four 640 x 480 quads) is the renderer's largest cost. On a
// GPU the read waits until everything queued before it has been drawn, stalling the pipeline
// once per composite, while the fill is cheap; there the composite takes the plain quads.
// The renderer's name decides (choose_glow_tiles, at start-up).
#pragma once

// Whether GL_RENDERER names a software rasteriser: llvmpipe, softpipe or swrast ("Software
// Rasterizer"). False for a null name.
bool renderer_is_software(const char *renderer);
// At start-up, with the context current: whether the tiles pay on this renderer (see above),
// kept for read_glow_tiles. Until it has run they do not.
bool choose_glow_tiles();

// A scissor box in window pixels.
struct window_box { int x, y, w, h; };
// Tiles a side at the most; a larger viewport gets the plain quads. A tile's side is
// glow_tile_size times frame_scale: the frame is cut into the same tiles at every scale.
enum { glow_tile_size = 32, glow_tiles_most = 64 };

// With glow_texture bound and the composite's texture state set: reads glow_texture back for
// lit_tile_boxes and returns true where the tiles pay, the viewport view (x, y, w, h) has at
// most glow_tiles_most tiles a side, and the state lets black texels add nothing (the
// texture glow_texture_size square, modulate, no coloured fog); else false, reading nothing.
bool read_glow_tiles(const int view[4]);
// The scissor boxes over which a quad filling the viewport view with the texture box s0..s1,
// t0..t1 of the texture last read can add anything: runs of lit tiles in a row of tiles,
// each grown over the rows above that have the very same run (a glow lit all over gives one
// box, a blob a few), cut to the caller's scissor box clip unless that is null. Samples are
// taken as linear filtering takes them, which covers nearest filtering's texel too; past the
// edges the border colour counts. Writes them to boxes (room for glow_tiles_most squared)
// and returns how many.
int lit_tile_boxes(float s0, float t0, float s1, float t1, const int view[4], const int *clip,
                   window_box *boxes);
