// decode_jpeg's quiet mode, the one the worker threads decode with: silent null for every file
// a loud decode would complain about, and the loud decode's pixels otherwise.
#include "assets/jpeg_file.h"
#include "tests/support/jpeg_fixture.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static std::string fixture_path(const char *name) { return std::string(FIXTURES) + "/quiet-" + name; }

static unsigned char pattern(int x, int y, int c) { return (unsigned char)((x * 67 + y * 29 + c * 101) % 256); }

// Each file gives null with nothing on stderr, the sizes untouched and the process alive.
TEST(quiet_jpeg, troubled_files_give_null_silently) {
    std::string not_jpeg = fixture_path("not-a-jpeg.jpg"), cmyk = fixture_path("cmyk.jpg"),
                truncated = fixture_path("truncated.jpg"), wide = fixture_path("wide.jpg");
    FILE *f = fopen(not_jpeg.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("this is plain text, not a picture\n", f);
    fclose(f);
    ASSERT_TRUE(write_jpeg_fixture(cmyk, 32, 32, 4, JCS_CMYK, pattern));
    ASSERT_TRUE(write_jpeg_fixture(truncated, 64, 64, 3, JCS_RGB, pattern));
    struct stat st;
    ASSERT_EQ(stat(truncated.c_str(), &st), 0);
    ASSERT_EQ(truncate(truncated.c_str(), st.st_size / 2), 0);  // the library warns, fills the rest
    ASSERT_TRUE(write_jpeg_fixture(wide, 4097, 8, 3, JCS_RGB, pattern));

    for (const std::string &path : {std::string(FIXTURES) + "/no-such-picture.jpg", std::string(FIXTURES),
                                    not_jpeg, cmyk, truncated, wide}) {
        int w = -1, h = -1;
        testing::internal::CaptureStderr();
        unsigned char *img = decode_jpeg(path.c_str(), jpeg_mode::quiet, 4, &w, &h);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << path;
        EXPECT_EQ(img, nullptr) << path;
        EXPECT_EQ(w, -1) << path;
        EXPECT_EQ(h, -1) << path;
        free(img);
    }
}

// Four channels are the loud decode's three and 255, pixel for pixel, on pictures of odd
// sizes, greyscale and progressive, up to the quiet limit of 4096 on a side.
TEST(quiet_jpeg, rgba_matches_the_loud_rgb) {
    struct { const char *name; int w, h, components; J_COLOR_SPACE space; bool progressive; } cases[] = {
        {"odd.jpg", 7, 5, 3, JCS_RGB, false},
        {"grey.jpg", 9, 3, 1, JCS_GRAYSCALE, false},
        {"progressive.jpg", 13, 11, 3, JCS_RGB, true},
        {"widest.jpg", 4096, 8, 3, JCS_RGB, false},
    };
    for (const auto &c : cases) {
        std::string path = fixture_path(c.name);
        ASSERT_TRUE(write_jpeg_fixture(path, c.w, c.h, c.components, c.space, pattern, c.progressive));
        int w3 = -1, h3 = -1, w4 = -1, h4 = -1;
        testing::internal::CaptureStderr();
        unsigned char *rgb = decode_jpeg(path.c_str(), jpeg_mode::loud, 3, &w3, &h3);
        unsigned char *rgba = decode_jpeg(path.c_str(), jpeg_mode::quiet, 4, &w4, &h4);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        ASSERT_NE(rgb, nullptr) << c.name;
        ASSERT_NE(rgba, nullptr) << c.name;
        EXPECT_EQ(w3, c.w);
        EXPECT_EQ(h3, c.h);
        EXPECT_EQ(w4, c.w);
        EXPECT_EQ(h4, c.h);
        for (int i = 0; i < c.w * c.h; i++) {
            ASSERT_EQ(rgba[4 * i], rgb[3 * i]) << c.name << " pixel " << i;
            ASSERT_EQ(rgba[4 * i + 1], rgb[3 * i + 1]) << c.name << " pixel " << i;
            ASSERT_EQ(rgba[4 * i + 2], rgb[3 * i + 2]) << c.name << " pixel " << i;
            ASSERT_EQ(rgba[4 * i + 3], 255) << c.name << " pixel " << i;
        }
        free(rgb);
        free(rgba);
    }
}
