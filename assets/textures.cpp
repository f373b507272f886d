// The texture library: every texture of the demo is created here once, at start-up, and
// lives until the process ends.
#include "assets/textures.h"
#include "assets/clamp.h"
#include "assets/jpeg_file.h"
#include "assets/picture_decoding.h"
#include "assets/random.h"
#include "platform/run_files.h"
#include <cstdlib>

GLuint tex_redenvi, tex_red2envi, tex_red3envi, tex_red4envi, tex_red5envi, tex_red6envi;
GLuint tex_interfer, tex_interfr2, tex_blueenvi, tex_watenvi, tex_inf3envi, tex_smoketex;
GLuint tex_alkutxt, tex_alkutxt2, tex_greetmap, tex_noise3, tex_tulmix, tex_qe2rin;
GLuint tex_crysenvi, tex_text1, tex_tarsvihr, tex_sidedude, tex_crossh2, tex_vepsor;
GLuint tex_kukka_3d, tex_3dstylee, tex_loppu, tex_aeaeni;
GLuint noise_texture, glow_texture, plasma_texture;
unsigned char rgb_scratch[256 * 256 * 3];

// The files and wraps come from picture_layouts; each row names the global that keeps one.
static constexpr texture_file row(int i, GLuint *handle) {
    return {picture_layouts[i].path, picture_layouts[i].clamp ? GL_CLAMP : GL_REPEAT, handle};
}
const texture_file texture_file_table[texture_file_count] = {
    row(0, &tex_redenvi), row(1, &tex_red2envi), row(2, &tex_red3envi), row(3, &tex_red4envi),
    row(4, &tex_red5envi), row(5, &tex_red6envi), row(6, &tex_interfer), row(7, &tex_interfr2),
    row(8, &tex_blueenvi), row(9, &tex_watenvi), row(10, &tex_inf3envi), row(11, &tex_smoketex),
    row(12, &tex_alkutxt), row(13, &tex_alkutxt2), row(14, &tex_greetmap), row(15, &tex_noise3),
    row(16, &tex_tulmix), row(17, &tex_qe2rin), row(18, &tex_crysenvi), row(19, &tex_text1),
    row(20, &tex_tarsvihr), row(21, &tex_sidedude), row(22, &tex_crossh2), row(23, &tex_vepsor),
    row(24, &tex_kukka_3d), row(25, &tex_3dstylee), row(26, &tex_loppu), row(27, &tex_aeaeni),
};

void upload_texture(GLuint handle, const unsigned char *pixels, int width, int height,
                    GLenum format, GLint wrap) {
    glBindTexture(GL_TEXTURE_2D, handle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Rows are packed tight: a 3-byte pixel row of odd width is no multiple of the GL's
    // default 4-byte alignment, which would skew the picture and read past its end.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glPopClientAttrib();
}

void read_bound_texture_rgb(unsigned char *rgb) {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glPopClientAttrib();
}

unsigned char *load_jpeg(const char *path, int *width, int *height) {
    return decode_jpeg(path, jpeg_mode::loud, 3, width, height);
}

GLuint load_texture(const char *path, GLint wrap) {
    int width, height;
    unsigned char *image = load_jpeg(path, &width, &height);
    GLuint handle;
    glGenTextures(1, &handle);
    if (image) {
        upload_texture(handle, image, width, height, GL_RGB, wrap);
        free(image);
    }
    return handle;
}

// Hard-edged grey noise in the first 128 x 128 x 3 bytes of rgb_scratch: about a quarter
// black, a quarter grey steps, half white.
static void build_noise_image() {
    for (int i = 0; i < 128 * 128; i++) {
        int v = clamp_u8((noise_random() >> 7) * 4 - 256);
        rgb_scratch[3 * i] = rgb_scratch[3 * i + 1] = rgb_scratch[3 * i + 2] = (unsigned char)v;
    }
}

// The pictures are decoded on worker threads while this thread uploads them in the table's
// order; from the first one the workers could not decode quietly on, it goes on alone.
void load_all_textures() {
    start_picture_decoding();
    int i = 0;
    for (; i < texture_file_count; i++) {
        int width, height;
        unsigned char *rgba = take_decoded_picture(i, &width, &height);
        if (!rgba) break;
        const texture_file &t = texture_file_table[i];
        glGenTextures(1, t.handle);
        upload_texture(*t.handle, rgba, width, height, GL_RGBA, t.wrap);
        free(rgba);
    }
    stop_picture_decoding();
    for (; i < texture_file_count; i++) {
        const texture_file &t = texture_file_table[i];
        *t.handle = load_texture(run_file(t.path).c_str(), t.wrap);
    }
    build_noise_image();
    glGenTextures(1, &noise_texture);
    upload_texture(noise_texture, rgb_scratch, 128, 128, GL_RGB, GL_REPEAT);
    glGenTextures(1, &glow_texture);
    upload_texture(glow_texture, rgb_scratch, 128, 128, GL_RGB, GL_REPEAT);
    // The plasma's first image: the noise bytes fill its first 64 rows, the rest is black.
    glGenTextures(1, &plasma_texture);
    upload_texture(plasma_texture, rgb_scratch, 256, 256, GL_RGB, GL_REPEAT);
}
