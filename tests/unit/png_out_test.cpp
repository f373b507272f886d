// The tools' PNG writer: a file that cannot be written whole is reported and not left behind,
// wherever the disk fills up (in the rows, or in the last bytes the close writes out). The
// full disk is a file size limit on this process (writes past it fail with EFBIG).
#include "tools/support/png_out.h"
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static off_t file_size(const std::string &path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 ? s.st_size : -1;
}

TEST(png_out, a_file_cut_short_by_a_full_disk_is_reported_and_removed) {
    const int size = 128;  // noise: the PNG is about as large as its pixels, 49 kB
    std::vector<unsigned char> rgb(size * size * 3);
    uint32_t seed = 1;
    for (unsigned char &c : rgb) c = (unsigned char)((seed = seed * 1664525 + 1013904223) >> 24);
    std::string path = testing::TempDir() + "png_out_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(write_png(path.c_str(), rgb.data(), size, size));
    const off_t whole = file_size(path);
    ASSERT_GT(whole, 40000);
    unlink(path.c_str());

    signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited;
    getrlimit(RLIMIT_FSIZE, &unlimited);
    // The limits: in the header, in the rows, and one byte short (the close's last write).
    for (off_t limit : {(off_t)10, whole / 2, whole - 1}) {
        rlimit cap = unlimited;
        cap.rlim_cur = (rlim_t)limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cap), 0);
        bool written = write_png(path.c_str(), rgb.data(), size, size);
        setrlimit(RLIMIT_FSIZE, &unlimited);
        EXPECT_FALSE(written) << "a limit of " << limit << " bytes";
        EXPECT_EQ(file_size(path), -1) << "a limit of " << limit << " bytes left a file";
        unlink(path.c_str());
    }
    signal(SIGXFSZ, SIG_DFL);
}
