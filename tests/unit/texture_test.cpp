// The JPEG loader on files the generator never makes: greyscale, CMYK, not a JPEG, missing,
// and a header whose image is too large to allocate.
#include "assets/textures.h"
#include "tests/support/jpeg_fixture.h"
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

// GCC and Clang say differently that AddressSanitizer is on.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER
#endif
#endif

static std::string fixture_path(const char *name) { return std::string(FIXTURES) + "/" + name; }

// A fixture of one value in every sample.
static void write_fixture(const std::string &path, int width, int height, int components,
                          J_COLOR_SPACE space, unsigned char value) {
    ASSERT_TRUE(write_jpeg_fixture(path, width, height, components, space, [&](int, int, int) { return value; }));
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
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open data/no-such-picture.jpg: No such file or directory\n");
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

// A valid header that claims 65500 x 65500 pixels (12 GB decoded), loaded with no GL context
// (so no texture limit applies): with the address space limited to 1 GB the block cannot be
// had, and the loader must say so and go on.
TEST(texture_loader_death, unallocatable_image_loads_like_a_missing_file) {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory: a 1 GiB address-space limit cannot hold it";
#endif
    std::string path = fixture_path("huge.jpg");
    write_fixture(path, 16, 16, 3, JCS_RGB, 128);
    ASSERT_TRUE(patch_jpeg_size(path, 65500, 65500));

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
