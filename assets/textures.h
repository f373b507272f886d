// The texture library: 28 pictures from data/ and three generated textures, all created at
// start-up and bound by the scenes and effects through these globals.
#pragma once
#include "assets/picture_layout.h"
#include "platform/gl.h"

extern GLuint tex_redenvi, tex_red2envi, tex_red3envi, tex_red4envi, tex_red5envi, tex_red6envi;
extern GLuint tex_interfer, tex_interfr2, tex_blueenvi, tex_watenvi, tex_inf3envi, tex_smoketex;
extern GLuint tex_alkutxt, tex_alkutxt2, tex_greetmap, tex_noise3, tex_tulmix, tex_qe2rin;
extern GLuint tex_crysenvi, tex_text1, tex_tarsvihr, tex_sidedude, tex_crossh2, tex_vepsor;
extern GLuint tex_kukka_3d, tex_3dstylee, tex_loppu, tex_aeaeni;
extern GLuint noise_texture;   // 128 x 128
extern GLuint glow_texture;    // glow_texture_size square
enum { glow_texture_size = 128 };
extern GLuint plasma_texture;  // 256 x 256

// 256 x 256 x 3 bytes shared by the start-up noise image and the per-frame noise and plasma.
extern unsigned char rgb_scratch[256 * 256 * 3];

// The 28 pictures of picture_layouts in load order, with their wrap modes and the globals
// that keep them.
struct texture_file { const char *path; GLint wrap; GLuint *handle; };
enum { texture_file_count = picture_count };
extern const texture_file texture_file_table[texture_file_count];

void upload_texture(GLuint handle, const unsigned char *pixels, int width, int height,
                    GLenum format, GLint wrap);
// Level 0 of the bound 2D texture as tight RGB rows, bottom row first, into rgb (width x
// height x 3 bytes), whatever pack settings the caller has.
void read_bound_texture_rgb(unsigned char *rgb);
// The decoded RGB image (caller frees it), by decode_jpeg's loud mode (assets/jpeg_file.h):
// null after a message on stderr when the file cannot be opened or is no regular file, is wider
// or taller than the largest texture of the current GL context, or its image cannot be
// allocated. An undecodable file ends the process with the file's name and the JPEG library's
// message, and status 1.
unsigned char *load_jpeg(const char *path, int *width, int *height);
GLuint load_texture(const char *path, GLint wrap);
void load_all_textures();
