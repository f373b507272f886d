// load_all_textures in a real GL context: the load order and the message for a missing
// picture, what each texture object holds and how it is sampled, and the noise image.
#include "assets/random.h"
#include "assets/textures.h"
#include "platform/display.h"
#include "platform/gl.h"
#include "tests/support/jpeg_fixture.h"
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// The pictures in the order the demo must open them, and which are clamped.
static const char *const load_order[28] = {
    "redenvi", "red2envi", "red3envi", "red4envi", "red5envi", "red6envi", "interfer",
    "interfr2", "blueenvi", "watenvi", "inf3envi", "smoketex", "alkutxt", "alkutxt2",
    "greetmap", "noise3", "tulmix", "qe2rin", "crysenvi", "text1", "tarsvihr", "sidedude",
    "crossh2", "vepsor", "kukka_3d", "3dstylee", "loppu", "aeaeni"};
static bool clamped(const std::string &name) {
    return name == "greetmap" || name == "tarsvihr" || name == "sidedude" || name == "aeaeni";
}
static GLuint *const handles[28] = {
    &tex_redenvi, &tex_red2envi, &tex_red3envi, &tex_red4envi, &tex_red5envi, &tex_red6envi,
    &tex_interfer, &tex_interfr2, &tex_blueenvi, &tex_watenvi, &tex_inf3envi, &tex_smoketex,
    &tex_alkutxt, &tex_alkutxt2, &tex_greetmap, &tex_noise3, &tex_tulmix, &tex_qe2rin,
    &tex_crysenvi, &tex_text1, &tex_tarsvihr, &tex_sidedude, &tex_crossh2, &tex_vepsor,
    &tex_kukka_3d, &tex_3dstylee, &tex_loppu, &tex_aeaeni};

static GLint level_size(GLuint handle, GLenum which) {
    GLint v = -1;
    glBindTexture(GL_TEXTURE_2D, handle);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &v);
    return v;
}

static GLint parameter(GLuint handle, GLenum which) {
    GLint v = -1;
    glBindTexture(GL_TEXTURE_2D, handle);
    glGetTexParameteriv(GL_TEXTURE_2D, which, &v);
    return v;
}

// Runs load_all_textures in a fixture folder whose data/ links all pictures of the build
// but the skipped ones, from a fresh noise seed, and returns what it printed on stderr.
static std::string load_in_fixture(const std::vector<std::string> &skip) {
    char cwd[4096];
    EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
    char dir[] = "/tmp/textures-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    std::string data = std::string(dir) + "/data";
    mkdir(data.c_str(), 0755);
    for (const char *name : load_order) {
        bool skipped = false;
        for (const std::string &s : skip) skipped |= s == name;
        std::string link = data + "/" + name + ".jpg";
        if (!skipped) {
            EXPECT_EQ(symlink((std::string(cwd) + "/data/" + name + ".jpg").c_str(), link.c_str()), 0);
        }
    }
    EXPECT_EQ(chdir(dir), 0);
    noise_state = 0x71947387u;
    testing::internal::CaptureStderr();
    load_all_textures();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(chdir(cwd), 0);
    EXPECT_EQ(system((std::string("rm -rf ") + dir).c_str()), 0);
    return err;
}

TEST(textures, files_open_in_table_order_and_missing_ones_are_reported) {
    std::vector<std::string> all(load_order, load_order + 28);
    std::string expected;
    for (const char *name : load_order) expected += std::string("can't open data/") + name + ".jpg: No such file or directory\n";
    EXPECT_EQ(load_in_fixture(all), expected);
    for (GLuint *h : handles) {
        EXPECT_NE(*h, 0u);  // a handle is made even without a picture
        EXPECT_EQ(level_size(*h, GL_TEXTURE_WIDTH), 0);
    }
}

TEST(textures, one_missing_picture_leaves_the_others_loaded) {
    EXPECT_EQ(load_in_fixture({"redenvi"}), "can't open data/redenvi.jpg: No such file or directory\n");
    EXPECT_EQ(level_size(tex_redenvi, GL_TEXTURE_WIDTH), 0);
    for (int i = 1; i < 28; i++) {
        EXPECT_GE(level_size(*handles[i], GL_TEXTURE_WIDTH), 256) << load_order[i];
        EXPECT_GE(level_size(*handles[i], GL_TEXTURE_HEIGHT), 256) << load_order[i];
    }
}

TEST(textures, start_up_leaves_the_plasma_bound_and_modulate) {
    EXPECT_EQ(load_in_fixture({}), "");
    GLint bound = 0, mode = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ((GLuint)bound, plasma_texture);
    EXPECT_EQ(mode, GL_MODULATE);
}

TEST(textures, wrap_and_filter_per_texture) {
    EXPECT_EQ(load_in_fixture({}), "");
    struct expect { GLuint handle; GLint wrap; int w, h; std::string name; };
    std::vector<expect> all;
    for (int i = 0; i < 28; i++) all.push_back({*handles[i], clamped(load_order[i]) ? GL_CLAMP : GL_REPEAT, 0, 0, load_order[i]});
    all.push_back({noise_texture, GL_REPEAT, 128, 128, "noise"});
    all.push_back({glow_texture, GL_REPEAT, 128, 128, "glow"});
    all.push_back({plasma_texture, GL_REPEAT, 256, 256, "plasma"});
    for (const expect &e : all) {
        EXPECT_EQ(parameter(e.handle, GL_TEXTURE_WRAP_S), e.wrap) << e.name;
        EXPECT_EQ(parameter(e.handle, GL_TEXTURE_WRAP_T), e.wrap) << e.name;
        EXPECT_EQ(parameter(e.handle, GL_TEXTURE_MIN_FILTER), GL_LINEAR) << e.name;
        EXPECT_EQ(parameter(e.handle, GL_TEXTURE_MAG_FILTER), GL_LINEAR) << e.name;
        if (e.w) {
            EXPECT_EQ(level_size(e.handle, GL_TEXTURE_WIDTH), e.w) << e.name;
            EXPECT_EQ(level_size(e.handle, GL_TEXTURE_HEIGHT), e.h) << e.name;
        }
    }
}

TEST(textures, noise_image_follows_noise_random_from_its_seed) {
    memset(rgb_scratch, 0, sizeof rgb_scratch);  // as at program start
    EXPECT_EQ(load_in_fixture({}), "");
    // clamp_u8((r >> 7) * 4 - 256) for the first noise_random values from 0x71947387.
    const int first[15] = {255, 255, 255, 0, 255, 0, 255, 255, 0, 224, 255, 0, 240, 212, 56};
    for (int i = 0; i < 15; i++) {
        EXPECT_EQ(rgb_scratch[3 * i], first[i]) << i;
        EXPECT_EQ(rgb_scratch[3 * i + 1], first[i]) << i;
        EXPECT_EQ(rgb_scratch[3 * i + 2], first[i]) << i;
    }
    EXPECT_EQ(rgb_scratch[3 * 16383], 255);  // the last pixel, from the 16384th value
    int black = 0, white = 0;
    for (int i = 0; i < 16384; i++) black += rgb_scratch[3 * i] == 0, white += rgb_scratch[3 * i] == 255;
    EXPECT_NEAR(black, 4096, 300);  // a quarter black, half white
    EXPECT_NEAR(white, 8192, 300);
    for (int i = 49152; i < 196608; i++) ASSERT_EQ(rgb_scratch[i], 0) << i;

    // What the textures received: noise and glow the 128 x 128 image; the plasma the same
    // bytes in its first 64 rows and black below.
    std::vector<unsigned char> got(256 * 256 * 3);
    for (GLuint h : {noise_texture, glow_texture}) {
        glBindTexture(GL_TEXTURE_2D, h);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, got.data());
        EXPECT_EQ(memcmp(got.data(), rgb_scratch, 49152), 0);
    }
    glBindTexture(GL_TEXTURE_2D, plasma_texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, got.data());
    EXPECT_EQ(memcmp(got.data(), rgb_scratch, sizeof rgb_scratch), 0);
}

// A picture is uploaded unchanged, top row first: drawn over the frame with t = 0 at the top
// of the screen, the frame shows the decoded picture the right way up.
TEST(textures, pictures_draw_upright) {
    EXPECT_EQ(load_in_fixture({}), "");
    int w, h;
    unsigned char *img = load_jpeg("data/loppu.jpg", &w, &h);
    ASSERT_NE(img, nullptr);
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 1, 1, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex_loppu);
    glColor3f(1, 1, 1);
    glBegin(GL_POLYGON);
    glTexCoord2f(0, 0), glVertex2f(0, 0);
    glTexCoord2f(1, 0), glVertex2f(1, 0);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(0, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    std::vector<unsigned char> frame(640 * 480 * 3);
    read_frame(frame.data());
    // Compare a coarse grid of frame pixels with the picture texels under them.
    double diff = 0;
    int n = 0;
    for (int y = 24; y < 480; y += 48)
        for (int x = 32; x < 640; x += 64) {
            int tx = (int)((x + 0.5) / 640 * w), ty = (int)((y + 0.5) / 480 * h);
            for (int c = 0; c < 3; c++) diff += std::abs(frame[(y * 640 + x) * 3 + c] - img[((size_t)ty * w + tx) * 3 + c]);
            n += 3;
        }
    free(img);
    EXPECT_LT(diff / n, 6.0);
}

// A picture written to a temporary file: every sample different, so a skewed row shows.
static std::string odd_picture(int w, int h) {
    std::string path = testing::TempDir() + "odd-" + std::to_string(w) + "x" + std::to_string(h) + ".jpg";
    EXPECT_TRUE(write_jpeg_fixture(path, w, h, 3, JCS_RGB, [](int x, int y, int c) { return (x * 67 + y * 29 + c * 101) % 256; }));
    return path;
}

// The texture's image as RGB bytes, rows packed tight.
static std::vector<unsigned char> texture_rgb(GLuint handle, int w, int h) {
    std::vector<unsigned char> rgb((size_t)w * h * 3 + 64, 0xEE);  // room to show an overrun
    glBindTexture(GL_TEXTURE_2D, handle);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPopClientAttrib();
    return rgb;
}

// Rows of 3-byte pixels are a multiple of 4 bytes only when the width is: the others must
// reach the texture unskewed and exactly as decoded, and the upload leaves the unpack
// alignment as it found it.
TEST(textures, pictures_of_any_width_upload_exactly_as_decoded) {
    for (auto size : {std::make_pair(2, 2), std::make_pair(3, 5), std::make_pair(7, 7)}) {
        int w = size.first, h = size.second, dw = -1, dh = -1;
        std::string path = odd_picture(w, h);
        unsigned char *decoded = load_jpeg(path.c_str(), &dw, &dh);
        ASSERT_NE(decoded, nullptr);
        ASSERT_EQ(dw, w);
        ASSERT_EQ(dh, h);
        GLuint handle = load_texture(path.c_str(), GL_REPEAT);
        EXPECT_EQ(level_size(handle, GL_TEXTURE_WIDTH), w);
        EXPECT_EQ(level_size(handle, GL_TEXTURE_HEIGHT), h);
        std::vector<unsigned char> got = texture_rgb(handle, w, h);
        EXPECT_EQ(std::vector<unsigned char>(got.begin(), got.begin() + w * h * 3),
                  std::vector<unsigned char>(decoded, decoded + w * h * 3)) << w << " x " << h;
        free(decoded);
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4);
        glDeleteTextures(1, &handle);
        remove(path.c_str());
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A picture wider or taller than the largest texture is refused from its header with one
// line, before its image is allocated, and loads as a missing picture; one at the limit
// loads. The 65000 x 65000 file is a few hundred bytes (its image would be 12.7 GB).
TEST(textures, pictures_larger_than_any_texture_load_as_missing) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    std::string path = testing::TempDir() + "lying-header.jpg";
    ASSERT_TRUE(write_jpeg_fixture(path, 16, 16, 3, JCS_RGB, [](int x, int, int) { return x * 16; }));
    struct { unsigned w, h; bool loads; } cases[] = {
        {65000, 65000, false}, {20000, 16, false}, {16, (unsigned)largest + 1, false},
        {(unsigned)largest + 1, 1, false}, {(unsigned)largest, 1, true}};
    for (auto c : cases) {
        ASSERT_TRUE(patch_jpeg_size(path, c.w, c.h));
        testing::internal::CaptureStderr();
        GLuint handle = load_texture(path.c_str(), GL_REPEAT);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(handle, 0u);
        if (c.loads) {
            EXPECT_EQ(err.find("can't"), std::string::npos) << err;
            EXPECT_EQ(level_size(handle, GL_TEXTURE_WIDTH), (GLint)c.w);
        } else {
            char line[256];
            snprintf(line, sizeof line, "can't load %s: %u x %u is larger than the largest texture, %d x %d\n",
                     path.c_str(), c.w, c.h, largest, largest);
            EXPECT_EQ(err, line);
            EXPECT_EQ(level_size(handle, GL_TEXTURE_WIDTH), 0) << c.w << " x " << c.h;
        }
        glDeleteTextures(1, &handle);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    remove(path.c_str());
}

// Pictures decoded ahead on other threads reach their textures exactly as load_jpeg decodes
// them, byte for byte.
TEST(textures, every_picture_holds_what_load_jpeg_decodes) {
    EXPECT_EQ(load_in_fixture({}), "");
    for (int i = 0; i < 28; i++) {
        int w, h;
        unsigned char *img = load_jpeg(texture_file_table[i].path, &w, &h);
        ASSERT_NE(img, nullptr) << load_order[i];
        ASSERT_EQ(level_size(*handles[i], GL_TEXTURE_WIDTH), w) << load_order[i];
        ASSERT_EQ(level_size(*handles[i], GL_TEXTURE_HEIGHT), h) << load_order[i];
        std::vector<unsigned char> got((size_t)w * h * 3);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, got.data());
        glPopClientAttrib();
        EXPECT_EQ(memcmp(got.data(), img, got.size()), 0) << load_order[i];
        free(img);
    }
}
