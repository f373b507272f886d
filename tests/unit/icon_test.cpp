// The icon make-icon drew into the build folder (the working directory): icons/ at each size
// and scalable, and the window's icon compiled into the demo (generated/window_icon.cpp).
#include "platform/regular_file.h"
#include "player/window_icon.h"
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static std::vector<int> icon_sizes() {
    std::istringstream list(ICON_SIZES);
    std::vector<int> sizes;
    for (int size; list >> size;) sizes.push_back(size);
    return sizes;
}

static std::vector<unsigned char> file_bytes(const std::string &path) {
    std::vector<unsigned char> bytes;
    const char *why = "";
    EXPECT_TRUE(read_regular_file(path.c_str(), 1 << 24, &bytes, &why)) << path << ": " << why;
    return bytes;
}

TEST(icon, a_second_run_writes_the_same_bytes) {
    // Named per process: other builds on the machine may run this test at the same time.
    std::string dir = testing::TempDir() + "tarsipel_icon_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(std::system(("./make-icon " + dir + " " + dir + "/window_icon.cpp " ICON_SIZES).c_str()), 0);
    std::vector<std::pair<std::string, std::string>> pairs = {{"icons/tarsipel.svg", dir + "/tarsipel.svg"},
                                                              {"generated/window_icon.cpp", dir + "/window_icon.cpp"}};
    for (int size : icon_sizes()) {
        std::string name = "tarsipel_" + std::to_string(size) + ".png";
        pairs.push_back({"icons/" + name, dir + "/" + name});
    }
    for (auto &[built, fresh] : pairs) {
        std::vector<unsigned char> a = file_bytes(built), b = file_bytes(fresh);
        EXPECT_GT(a.size(), 100u) << built;
        EXPECT_TRUE(a == b) << built << " and a second run's differ";
        std::remove(fresh.c_str());
    }
    rmdir(dir.c_str());
}

// Each size of the window's icon is whole, in the order drawn, up to 128 pixels; it is
// transparent around the tile, opaque in the middle, and the tile's top edge lies on a whole
// pixel row (drawn at that size, not scaled down from a larger one).
TEST(icon, window_icon_holds_each_size_drawn_sharp) {
    std::vector<int> expected, found;
    for (int size : icon_sizes())
        if (size <= 128) expected.push_back(size);
    for (size_t i = 0; i + 2 <= window_icon_length;) {
        int width = (int)window_icon[i], height = (int)window_icon[i + 1];
        ASSERT_EQ(width, height) << "at item " << i;
        ASSERT_LE(i + 2 + (size_t)width * height, window_icon_length) << width << " px";
        const uint32_t *pixels = &window_icon[i + 2];
        auto alpha = [&](int x, int y) { return pixels[y * width + x] >> 24; };
        EXPECT_EQ(alpha(0, 0), 0u) << width << " px: corner";
        EXPECT_EQ(alpha(width / 2, width / 2), 255u) << width << " px: the middle";
        int edge = 0;  // down the middle column: transparent, then at once opaque
        while (edge < width / 2 && alpha(width / 2, edge) == 0) edge++;
        EXPECT_EQ(alpha(width / 2, edge), 255u) << width << " px: the tile's top edge is blurred over rows";
        found.push_back(width);
        i += 2 + (size_t)width * height;
    }
    EXPECT_EQ(found, expected);
}
