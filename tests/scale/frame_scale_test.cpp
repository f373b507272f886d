// A frame drawn at scale 2, averaged down by 2 x 2 blocks, looks like the frame at scale 1:
// one time of every scene is drawn at scale 1 in this process and at scale 2 in a second one
// (the scale is set once per process), and each scene's difference must stay within bounds
// measured for it. What is tied to pixels and does not follow the scale (a copy of the frame
// at a fixed place, a fixed scissor box, a point size) moves or shrinks something and breaks
// its scene's bounds; finer sampling of pictures and edges stays well within them.
//
// Run as "frame_scale_test --draw N FILE T..." it draws the times at scale N and writes the
// frames, one after another, to FILE; "frame_scale_test --report T..." prints the figures
// for scales 2 and 3 against scale 1 at the times given.
#include "platform/display.h"
#include "platform/gl.h"
#include "show/start.h"
#include "show/timeline.h"
#include "show/warm_up.h"
#include "tests/support/xvfb.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

typedef std::vector<unsigned char> image;

// Each frame after the shortest warm-up that brings the picture about as a run has it.
static image draw_at(double time) {
    warm_up_to(time);
    draw_frame_saved((float)time);
    image rgb((size_t)frame_width * frame_height * 3);
    read_frame(rgb.data());
    return rgb;
}

// This program again, drawing the times at scale n into file; true when it succeeded.
static bool draw_in_child(int n, const std::string &file, const std::vector<double> &times) {
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return false;
    self[length] = 0;
    std::vector<std::string> args = {self, "--draw", std::to_string(n), file};
    for (double t : times) args.push_back(std::to_string(t));
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

static std::vector<image> read_frames(const std::string &file, int n, size_t count) {
    size_t size = (size_t)base_frame_width * base_frame_height * 3 * n * n;
    std::vector<image> frames;
    std::ifstream in(file, std::ios::binary);
    for (size_t i = 0; i < count; i++) {
        image rgb(size);
        if (!in.read((char *)rgb.data(), size)) break;
        frames.push_back(rgb);
    }
    return frames;
}

// The scale-n frame averaged by n x n blocks against the scale-1 frame: the mean absolute
// difference over every channel (of 255), and the share of pixels with a channel more than
// 24 off.
struct difference { double mean, share_off; };

static difference compare(const image &big, int n, const image &small) {
    const int w = base_frame_width, h = base_frame_height;
    double sum = 0;
    long off = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool pixel_off = false;
            for (int c = 0; c < 3; c++) {
                int block = 0;
                for (int dy = 0; dy < n; dy++)
                    for (int dx = 0; dx < n; dx++) block += big[((size_t)(n * y + dy) * n * w + n * x + dx) * 3 + c];
                double d = std::fabs((double)block / (n * n) - small[((size_t)y * w + x) * 3 + c]);
                sum += d;
                pixel_off = pixel_off || d > 24;
            }
            off += pixel_off;
        }
    return {sum / (3.0 * w * h), (double)off / ((double)w * h)};
}

// Every scene at one time, with its bounds: the largest mean and share measured at scales 2
// and 3 (over three times of the scene) with a margin of half as much again and at least
// 1.5 levels and 1 %. A scene without a case fails the test by name.
struct scene_case { double time, most_mean, most_share; };
static const scene_case cases[] = {
    {4.3, 2.0, 0.01},    {9.1, 3.0, 0.063},  {10.8, 1.5, 0.01},  {12.9, 1.8, 0.015}, {15.1, 2.4, 0.047},
    {17.2, 1.6, 0.01},   {19.3, 4.9, 0.107}, {21.1, 1.8, 0.039}, {26.3, 1.5, 0.014}, {34.2, 2.5, 0.044},
    {37.1, 1.5, 0.011},  {39.2, 1.5, 0.013}, {41.1, 1.5, 0.023}, {42.9, 3.8, 0.119}, {46.1, 2.6, 0.046},
    {49.1, 3.4, 0.082},  {51.1, 1.8, 0.033}, {52.6, 1.6, 0.024},
};

static bool drawn_at_scale_1;

class frame_scale : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!drawn_at_scale_1) load_assets(), drawn_at_scale_1 = true;
    }
};

TEST_F(frame_scale, every_scene_at_scale_2_averages_down_to_scale_1) {
    std::vector<double> times;
    for (const scene_case &c : cases) times.push_back(c.time);
    std::string file = testing::TempDir() + "frame_scale_" + std::to_string(getpid()) + ".rgb";
    ASSERT_TRUE(draw_in_child(2, file, times));
    std::vector<image> big = read_frames(file, 2, times.size());
    unlink(file.c_str());
    ASSERT_EQ(big.size(), times.size());
    for (int n = 1; n <= scene_count; n++) {
        const char *name = scene_table[n - 1].name;
        int i = 0;
        while (i < (int)times.size() && scene_number_at((float)times[i]) != n) i++;
        if (i == (int)times.size()) {
            ADD_FAILURE() << "scene " << n << " (" << name << ") has no case";
            continue;
        }
        difference d = compare(big[i], 2, draw_at(cases[i].time));
        EXPECT_LE(d.mean, cases[i].most_mean) << "scene " << n << " (" << name << ") at " << cases[i].time;
        EXPECT_LE(d.share_off, cases[i].most_share) << "scene " << n << " (" << name << ") at " << cases[i].time;
    }
}

static int draw_times(int n, const char *file, int count, char **times) {
    set_frame_scale(n);
    int glut_argc = 1;
    char name[] = "frame-scale-test";
    char *argv[] = {name, nullptr};
    open_render_window(&glut_argc, argv, name, frame_width, frame_height);
    on_reshape(frame_width, frame_height);
    load_assets();
    FILE *out = fopen(file, "wb");
    if (!out) return 1;
    for (int i = 0; i < count; i++) {
        image rgb = draw_at(atof(times[i]));
        if (fwrite(rgb.data(), rgb.size(), 1, out) != 1) return 1;
    }
    return fclose(out) == 0 ? 0 : 1;
}

static int report(int count, char **times) {
    std::vector<double> list;
    for (int i = 0; i < count; i++) list.push_back(atof(times[i]));
    std::string file = "/tmp/frame_scale_report_" + std::to_string(getpid());
    std::vector<image> at[2];
    for (int n : {2, 3}) {
        if (!draw_in_child(n, file, list)) return 1;
        at[n - 2] = read_frames(file, n, list.size());
        unlink(file.c_str());
    }
    int glut_argc = 1;
    char name[] = "frame-scale-test";
    char *argv[] = {name, nullptr};
    open_render_window(&glut_argc, argv, name);
    on_reshape(base_frame_width, base_frame_height);
    load_assets();
    printf("scene  time  mean_2  off_2  mean_3  off_3\n");
    for (size_t i = 0; i < list.size(); i++) {
        image small = draw_at(list[i]);
        difference d2 = compare(at[0][i], 2, small), d3 = compare(at[1][i], 3, small);
        printf("%2d  %6.2f  %5.2f  %5.2f%%  %5.2f  %5.2f%%\n", scene_number_at((float)list[i]), list[i], d2.mean,
               100 * d2.share_off, d3.mean, 100 * d3.share_off);
    }
    return 0;
}

int main(int argc, char **argv) {
    bool draw = argc >= 4 && strcmp(argv[1], "--draw") == 0;
    if (draw) return draw_times(atoi(argv[2]), argv[3], argc - 4, argv + 4);  // the parent's Xvfb
    testing::InitGoogleTest(&argc, argv);
    if (!start_xvfb("2048x1536x24")) {
        fprintf(stderr, "cannot start Xvfb\n");
        return 1;
    }
    if (argc >= 2 && strcmp(argv[1], "--report") == 0) return report(argc - 2, argv + 2);
    int glut_argc = 1;
    open_render_window(&glut_argc, argv, "frame-scale-test");
    on_reshape(base_frame_width, base_frame_height);
    return RUN_ALL_TESTS();
}
