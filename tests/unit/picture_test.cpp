// The generated pictures in data/ of the build folder (the working directory): their format,
// the generator's determinism, seamless tiling, and the text layout the scenes rely on.
#include "assets/textures.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <jpeglib.h>
#include <string>
#include <vector>

static std::string file_name(int i) { return strchr(texture_file_table[i].path, '/') + 1; }

static std::vector<char> read_bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

struct picture_data {
    int width = 0, height = 0;
    std::vector<unsigned char> px;
    int luma(int x, int y) const {
        const unsigned char *p = &px[((size_t)y * width + x) * 3];
        return (p[0] + p[1] + p[2]) / 3;
    }
};

static picture_data load(const char *name) {
    picture_data p;
    unsigned char *img = load_jpeg((std::string("data/") + name).c_str(), &p.width, &p.height);
    if (img) p.px.assign(img, img + (size_t)p.width * p.height * 3);
    free(img);
    return p;
}

static bool power_of_two_in_range(int v) { return v >= 256 && v <= 1024 && (v & (v - 1)) == 0; }

TEST(pictures, every_picture_is_a_3_component_colour_jpeg_of_power_of_two_size) {
    for (int i = 0; i < texture_file_count; i++) {
        FILE *f = fopen(texture_file_table[i].path, "rb");
        ASSERT_NE(f, nullptr) << texture_file_table[i].path;
        jpeg_decompress_struct info;
        jpeg_error_mgr err;
        info.err = jpeg_std_error(&err);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, f);
        jpeg_read_header(&info, TRUE);
        EXPECT_EQ(info.num_components, 3) << file_name(i);
        EXPECT_EQ(info.jpeg_color_space, JCS_YCbCr) << file_name(i);
        EXPECT_TRUE(power_of_two_in_range((int)info.image_width)) << file_name(i) << " " << info.image_width;
        EXPECT_TRUE(power_of_two_in_range((int)info.image_height)) << file_name(i) << " " << info.image_height;
        jpeg_destroy_decompress(&info);
        fclose(f);
    }
}

// The build wrote data/; a second run must write the very same bytes.
TEST(pictures, generator_is_deterministic) {
    char dir[] = "/tmp/pictures-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(system((std::string("./make-pictures ") + dir).c_str()), 0);
    for (int i = 0; i < texture_file_count; i++) {
        std::string again = std::string(dir) + "/" + file_name(i);
        std::vector<char> a = read_bytes(texture_file_table[i].path), b = read_bytes(again);
        EXPECT_FALSE(a.empty()) << file_name(i);
        EXPECT_TRUE(a == b) << file_name(i) << " differs between runs";
        remove(again.c_str());
    }
    rmdir(dir);
}

// Pictures that scenes scale and rotate with repeat wrapping: the step across the wrapped
// edge is no larger than a typical step between neighbours inside the picture.
TEST(pictures, repeated_pictures_tile_without_seams) {
    const char *tiled[] = {"redenvi.jpg", "red2envi.jpg", "red3envi.jpg", "red4envi.jpg", "red5envi.jpg",
                           "red6envi.jpg", "blueenvi.jpg", "watenvi.jpg", "inf3envi.jpg", "crysenvi.jpg",
                           "smoketex.jpg", "noise3.jpg", "interfer.jpg", "interfr2.jpg", "3dstylee.jpg",
                           "vepsor.jpg", "text1.jpg", "crossh2.jpg"};
    for (const char *name : tiled) {
        picture_data p = load(name);
        ASSERT_FALSE(p.px.empty()) << name;
        double inside = 0, seam = 0;
        int w = p.width, h = p.height;
        for (int y = 0; y < h; y++) {
            for (int x = 1; x < w; x++) inside += std::abs(p.luma(x, y) - p.luma(x - 1, y));
            seam += std::abs(p.luma(0, y) - p.luma(w - 1, y));
        }
        for (int x = 0; x < w; x++) seam += std::abs(p.luma(x, 0) - p.luma(x, h - 1));
        inside /= (double)(w - 1) * h;
        seam /= (double)(w + h);
        EXPECT_LE(seam, 1.5 * inside + 2) << name;
    }
}

// Each band of a text sheet holds a line of bright text, and no line runs into the next
// band: the rows on a band's edge stay dark.
TEST(pictures, text_sheets_keep_one_line_in_each_band) {
    const struct { const char *name; std::vector<double> edges; } sheets[] = {
        {"tulmix.jpg", {0, 0.25, 0.375, 0.5, 0.625, 1}},
        {"qe2rin.jpg", {0, 0.125, 0.25, 0.5, 0.625, 0.75, 1}},
        {"greetmap.jpg", {0, 1 / 12.0, 2 / 12.0, 3 / 12.0, 4 / 12.0, 5 / 12.0, 6 / 12.0, 7 / 12.0,
                          8 / 12.0, 9 / 12.0, 10 / 12.0, 11 / 12.0, 1}},
    };
    for (const auto &s : sheets) {
        picture_data p = load(s.name);
        ASSERT_FALSE(p.px.empty()) << s.name;
        auto row_max = [&](int y) {
            int m = 0;
            for (int x = 0; x < p.width; x++) m = std::max(m, p.luma(x, y));
            return m;
        };
        for (size_t b = 0; b + 1 < s.edges.size(); b++) {
            int top = (int)(s.edges[b] * p.height), bottom = (int)(s.edges[b + 1] * p.height);
            int brightest = 0;
            for (int y = top; y < bottom; y++) brightest = std::max(brightest, row_max(y));
            EXPECT_GE(brightest, 220) << s.name << " band " << b << " has no text";
            EXPECT_LE(row_max(top), 40) << s.name << " text crosses the top of band " << b;
        }
    }
}

// The atlases: 2 x 8 cells filled down the left column first; every cell a card shows has a
// word starting at its left edge, cells 22 and 23 (never shown) are empty, and no word
// spills into the cell below.
TEST(pictures, text_atlases_fill_the_cells_the_cards_show) {
    for (int sheet = 0; sheet < 2; sheet++) {
        picture_data p = load(sheet ? "alkutxt2.jpg" : "alkutxt.jpg");
        ASSERT_FALSE(p.px.empty());
        int cw = p.width / 2, ch = p.height / 8;
        for (int k = 0; k < 16; k++) {
            int index = 16 * sheet + k, x0 = (k / 8) * cw, y0 = (k % 8) * ch;
            int left = 0, any = 0, edge = 0;
            for (int y = y0; y < y0 + ch; y++)
                for (int x = x0; x < x0 + cw; x++) {
                    int v = p.luma(x, y);
                    any = std::max(any, v);
                    if (x < x0 + cw / 8) left = std::max(left, v);
                    if (y == y0) edge = std::max(edge, v);
                }
            bool shown = index != 22 && index != 23;
            if (shown) {
                EXPECT_GE(left, 200) << "cell " << index << " has no word at its left edge";
            } else {
                EXPECT_LE(any, 30) << "cell " << index << " should be empty";
            }
            EXPECT_LE(edge, 40) << "cell " << index << " touches the cell above";
        }
    }
}

// The brightness budgets written beside the drawing code: a picture that scenes add up to N
// layers over itself turns a texel pure white where its weakest channel times N reaches 250.
// At most 2 % of texels may (small suns, crossings of thin lines), so that overlapping copies
// build colour and shape instead of white. Backdrops count the overlays added over them.
// The text sheets are left out: their text is white on purpose and added once.
TEST(pictures, pictures_keep_to_their_brightness_budgets) {
    const struct { const char *name; float layers; } budgets[] = {
        {"redenvi.jpg", 2},   {"red2envi.jpg", 2},   {"red3envi.jpg", 4},  {"red4envi.jpg", 6},
        {"red5envi.jpg", 1},  {"red6envi.jpg", 6},   {"interfer.jpg", 8},  {"interfr2.jpg", 5},
        {"blueenvi.jpg", 4},  {"watenvi.jpg", 3},    {"inf3envi.jpg", 3},  {"smoketex.jpg", 1.5f},
        {"noise3.jpg", 12},   {"crysenvi.jpg", 6},   {"3dstylee.jpg", 4},  {"vepsor.jpg", 1.4f},
        {"crossh2.jpg", 3},   {"kukka_3d.jpg", 2},   {"loppu.jpg", 2},     {"aeaeni.jpg", 1},
        {"sidedude.jpg", 1},
    };
    for (const auto &b : budgets) {
        picture_data p = load(b.name);
        ASSERT_FALSE(p.px.empty()) << b.name;
        size_t white = 0, n = p.px.size() / 3;
        for (size_t i = 0; i < p.px.size(); i += 3)
            white += std::min({p.px[i], p.px[i + 1], p.px[i + 2]}) * b.layers >= 250;
        EXPECT_LE((double)white / n, 0.02) << b.name << " added " << b.layers << " times";
    }
}

// Scene 3's rings multiply the frame, several over each other, by the window of crysenvi.jpg
// from its middle to 0.1 beyond: there the picture is a tint that keeps some channels nearly
// whole (the rings do not cut the picture to black) and holds one down (they show).
TEST(pictures, crysenvi_middle_tints_what_it_multiplies) {
    picture_data p = load("crysenvi.jpg");
    ASSERT_FALSE(p.px.empty());
    for (int y = p.height / 2; y < p.height * 6 / 10; y++)
        for (int x = p.width / 2; x < p.width * 6 / 10; x++) {
            const unsigned char *c = &p.px[((size_t)y * p.width + x) * 3];
            ASSERT_GE(std::max({c[0], c[1], c[2]}), 160) << x << ", " << y;
            ASSERT_LE(std::min({c[0], c[1], c[2]}), 50) << x << ", " << y;
        }
}
