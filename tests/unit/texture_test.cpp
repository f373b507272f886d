// The JPEG loader on files the generator never makes: greyscale, CMYK, not a JPEG, missing,
// and a header whose image is too large to allocate.
#include "assets/textures.h"
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <string>
#include <sys/resource.h>
#include <vector>

static std::string fixture_path(const char *name) { return std::string(FIXTURES) + "/" + name; }

// Writes a width x height JPEG of `components` samples a pixel in `space`, every sample
// equal to `value`.
static void write_fixture(const std::string &path, int width, int height, int components,
                          J_COLOR_SPACE space, unsigned char value) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row((size_t)width * components, value);
    JSAMPROW p = row.data();
    while (info.next_scanline < info.image_height) jpeg_write_scanlines(&info, &p, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    fclose(f);
}

TEST(texture_loader, greyscale_loads_as_grey_rgb) {
    std::string path = fixture_path("grey.jpg");
    write_fixture(path, 64, 16, 1, JCS_GRAYSCALE, 100);
    int w = -1, h = -1;
    unsigned char *img = load_jpeg(path.c_str(), &w, &h);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 16);
    for (int i = 0; i < 64 * 16; i++) {  // every pixel three equal bytes, the whole image filled
        ASSERT_NEAR(img[3 * i], 100, 2) << i;
        ASSERT_EQ(img[3 * i + 1], img[3 * i]) << i;
        ASSERT_EQ(img[3 * i + 2], img[3 * i]) << i;
    }
    free(img);
}

TEST(texture_loader, missing_file_reports_and_returns_null) {
    int w = -1, h = -1;
    testing::internal::CaptureStderr();
    unsigned char *img = load_jpeg("data/no-such-picture.jpg", &w, &h);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open data/no-such-picture.jpg\n");
    EXPECT_EQ(img, nullptr);
    EXPECT_EQ(w, -1);  // sizes are written only on success
    EXPECT_EQ(h, -1);
}

// Files the library cannot turn into RGB rows end the process with its own message.
TEST(texture_loader_death, undecodable_files_exit_with_the_library_message) {
    std::string not_jpeg = fixture_path("not_a_jpeg.jpg");
    FILE *f = fopen(not_jpeg.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("this is plain text, not a picture\n", f);
    fclose(f);
    std::string cmyk = fixture_path("cmyk.jpg");
    write_fixture(cmyk, 32, 32, 4, JCS_CMYK, 60);

    int w, h;
    EXPECT_EXIT(load_jpeg(not_jpeg.c_str(), &w, &h), testing::ExitedWithCode(1), "Not a JPEG file");
    EXPECT_EXIT(load_jpeg(cmyk.c_str(), &w, &h), testing::ExitedWithCode(1), "Unsupported color conversion");
}

// A valid header that claims 65500 x 65500 pixels (12 GB decoded): with the address space
// limited to 1 GB the block cannot be had, and the loader must say so and go on.
TEST(texture_loader_death, unallocatable_image_loads_like_a_missing_file) {
    std::string path = fixture_path("huge.jpg");
    write_fixture(path, 16, 16, 3, JCS_RGB, 128);
    FILE *f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> bytes(4096);
    size_t n = fread(bytes.data(), 1, bytes.size(), f);
    size_t sof = 0;
    for (size_t i = 0; i + 1 < n; i++)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) { sof = i; break; }
    ASSERT_NE(sof, 0u);
    const unsigned char dims[4] = {0xFF, 0xDC, 0xFF, 0xDC};  // height, width
    fseek(f, (long)sof + 5, SEEK_SET);
    fwrite(dims, 1, 4, f);
    fclose(f);

    auto load_with_little_memory = [&] {
        rlimit limit = {1u << 30, 1u << 30};
        setrlimit(RLIMIT_AS, &limit);
        int w = -1, h = -1;
        unsigned char *img = load_jpeg(path.c_str(), &w, &h);
        exit(img == nullptr && w == -1 && h == -1 ? 0 : 3);
    };
    EXPECT_EXIT(load_with_little_memory(), testing::ExitedWithCode(0),
                "can't allocate 65500 x 65500 image for .*huge.jpg");
}
