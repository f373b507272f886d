// Placeholder until the texture library is written: the handles stay 0.
#include "assets/textures.h"

GLuint tex_redenvi, tex_red2envi, tex_red3envi, tex_red4envi, tex_red5envi, tex_red6envi;
GLuint tex_interfer, tex_interfr2, tex_blueenvi, tex_watenvi, tex_inf3envi, tex_smoketex;
GLuint tex_alkutxt, tex_alkutxt2, tex_greetmap, tex_noise3, tex_tulmix, tex_qe2rin;
GLuint tex_crysenvi, tex_text1, tex_tarsvihr, tex_sidedude, tex_crossh2, tex_vepsor;
GLuint tex_kukka_3d, tex_3dstylee, tex_loppu, tex_aeaeni;
GLuint noise_texture, glow_texture, plasma_texture;
unsigned char rgb_scratch[256 * 256 * 3];

// Every texture gets its image through here: linear filters, modulate, the handle left bound.
void upload_texture(GLuint handle, const unsigned char *pixels, int width, int height,
                    GLenum format, GLint wrap) {
    glBindTexture(GL_TEXTURE_2D, handle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
}

void load_all_textures() {}
