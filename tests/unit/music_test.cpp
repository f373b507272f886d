// The soundtrack as the demo hears it: tarsipel.mp3 in the build folder, decoded by libmpg123
// with gapless trimming (the encoder delay and padding come off through LAME's info tag).
#include "tools/make_music/score.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mpg123.h>
#include <string>
#include <unistd.h>
#include <vector>

struct decoded {
    long rate = 0;
    int channels = 0;
    std::vector<float> left, right;
    std::string error;
};

static decoded decode_mp3(const char *path) {
    decoded d;
    mpg123_init();
    mpg123_handle *h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    int encoding = 0;
    if (mpg123_open(h, path) != MPG123_OK || mpg123_getformat(h, &d.rate, &d.channels, &encoding) != MPG123_OK) {
        d.error = std::string("cannot decode ") + path;
        mpg123_delete(h);
        return d;
    }
    std::vector<float> buf(16384);
    for (;;) {
        size_t done = 0;
        int r = mpg123_read(h, buf.data(), buf.size() * sizeof(float), &done);
        size_t got = done / sizeof(float);
        for (size_t i = 0; d.channels == 2 && i + 1 < got; i += 2) {
            d.left.push_back(buf[i]);
            d.right.push_back(buf[i + 1]);
        }
        if (r == MPG123_DONE) break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            d.error = mpg123_strerror(h);
            break;
        }
    }
    mpg123_close(h);
    mpg123_delete(h);
    return d;
}

// Decoded once for the whole suite: the track is six minutes long.
class music : public testing::Test {
protected:
    static decoded *track;
    static void SetUpTestSuite() { track = new decoded(decode_mp3("tarsipel.mp3")); }
    static void TearDownTestSuite() { delete track; }
};
decoded *music::track;

static double to_db(double v) { return 20 * std::log10(std::max(v, 1e-9)); }

TEST_F(music, decodes_to_stereo_44100_of_the_exact_length) {
    ASSERT_EQ(track->error, "");
    EXPECT_EQ(track->rate, 44100);
    EXPECT_EQ(track->channels, 2);
    // Gapless: exactly the rendered samples, neither the encoder delay nor the padding.
    EXPECT_EQ((int64_t)track->left.size(), track_samples());
    EXPECT_GE(track->left.size() / 44100.0, 376.5);
}

TEST(music_grid, beats_have_no_drift) {
    // Beat n starts at round(n x 44100 x 60 / 139), checked in floating point far out.
    for (int64_t beat : {0, 1, 139, 873, 874})
        EXPECT_EQ(step_sample(4 * beat), std::llround(beat * 44100.0 * 60 / 139)) << beat;
    EXPECT_EQ(step_sample(54 * steps_per_pattern + 32), std::llround(54.5 * 960 / 139 * 44100));
}

TEST_F(music, peaks_dc_and_level_per_section) {
    ASSERT_FALSE(track->left.empty());
    const double ceiling = std::pow(10, -0.3 / 20);
    for (const std::vector<float> *ch : {&track->left, &track->right}) {
        double peak = 0, sum = 0;
        for (float v : *ch) peak = std::max(peak, (double)std::fabs(v)), sum += v;
        EXPECT_LT(peak, ceiling);
        EXPECT_LT(std::fabs(sum / ch->size()), 0.001) << "DC offset";
    }
    // Level per section: nothing but the opening and the tail may sink far below the rest.
    int n;
    const section *t = sections(&n);
    for (int i = 0; i < n; i++) {
        int64_t a = step_sample((int)(t[i].start * steps_per_pattern));
        int64_t b = i + 1 < n ? step_sample((int)(t[i + 1].start * steps_per_pattern)) : track_samples();
        double peak = 0, sq = 0;
        for (int64_t k = a; k < b; k++) {
            double l = track->left[k], r = track->right[k];
            peak = std::max({peak, std::fabs(l), std::fabs(r)});
            sq += (l * l + r * r) / 2;
        }
        double rms = to_db(std::sqrt(sq / (b - a)));
        printf("  %6.2f %-12s peak %6.2f dB  rms %6.2f dB\n", t[i].start, t[i].name, to_db(peak), rms);
        if (t[i].kick != kick_end) {
            EXPECT_GT(rms, -22.0) << t[i].name;
            EXPECT_LT(rms, -10.0) << t[i].name;
        }
    }
}

TEST_F(music, loops_back_to_its_start_without_a_click) {
    ASSERT_FALSE(track->left.empty());
    // The tail has died away and the start rises from silence, so the wrap is silent too.
    double tail = 0, head = 0;
    for (size_t k = track->left.size() - 441; k < track->left.size(); k++)
        tail = std::max({tail, (double)std::fabs(track->left[k]), (double)std::fabs(track->right[k])});
    for (size_t k = 0; k < 44; k++)
        head = std::max({head, (double)std::fabs(track->left[k]), (double)std::fabs(track->right[k])});
    EXPECT_LT(tail, 0.003);
    EXPECT_LT(head, 0.003);
}

// Kick onsets: the low band (a band-pass around the kick's attack) is split into 32-sample
// blocks. A hit starts at a block from which the band peaks, within 5 ms, at least 1.5 times as
// high as the loudest block of 2 to 9 ms before; its onset is the first sample from there on
// above half that peak.
static std::vector<int64_t> find_kick_onsets(const decoded &d) {
    const double f0 = 200, q = 0.5, w = 2 * M_PI * f0 / 44100, alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha, b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    std::vector<float> band(d.left.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t k = 0; k < band.size(); k++) {
        double x = 0.5 * (d.left[k] + d.right[k]);
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        band[k] = (float)std::fabs(y);
    }
    const int block = 32;
    std::vector<float> most(band.size() / block);
    for (size_t b = 0; b < most.size(); b++)
        most[b] = *std::max_element(band.begin() + b * block, band.begin() + (b + 1) * block);
    std::vector<int64_t> onsets;
    int64_t last = -100000;
    for (size_t b = 14; b + 7 < most.size(); b++) {
        float before = *std::max_element(most.begin() + b - 12, most.begin() + b - 2);
        float peak = *std::max_element(most.begin() + b, most.begin() + b + 7);
        float half = peak / 2;
        if (peak < 1.5f * before || half < 0.15f || (int64_t)(b * block) - last < 441) continue;
        int64_t k = (int64_t)b * block;
        while (band[k] < half) k++;
        onsets.push_back(last = k);
    }
    return onsets;
}

TEST_F(music, kicks_fall_within_5_ms_of_the_grid) {
    ASSERT_FALSE(track->left.empty());
    std::vector<int64_t> onsets = find_kick_onsets(*track);
    std::vector<double> offsets;
    int kicks = 0;
    for (int s = 0; s < track_steps; s++) {
        if (!kick_at(s)) continue;
        kicks++;
        int64_t want = step_sample(s);
        auto it = std::lower_bound(onsets.begin(), onsets.end(), want);
        int64_t nearest = it == onsets.end() ? INT64_MAX / 2 : *it;
        if (it != onsets.begin() && want - it[-1] < nearest - want) nearest = it[-1];
        if (std::llabs(nearest - want) > 441) {
            ADD_FAILURE() << "no onset within 10 ms of the kick of step " << s;
            continue;
        }
        double ms = (nearest - want) * 1000.0 / 44100;
        EXPECT_LE(std::fabs(ms), 5.0) << "step " << s;
        offsets.push_back(ms);
    }
    ASSERT_FALSE(offsets.empty());
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    double worst = 0;
    for (double o : offsets) worst = std::max(worst, std::fabs(o));
    printf("  %d kicks, %zu onsets found; offset median %.2f ms, worst %.2f ms\n", kicks, offsets.size(),
           sorted[sorted.size() / 2], worst);
    // The arrangement starts the kick with the pump at pattern 2, not before.
    for (int s = 0; s < 2 * steps_per_pattern; s++) EXPECT_FALSE(kick_at(s)) << s;
    EXPECT_TRUE(kick_at(2 * steps_per_pattern) && kick_at(2 * steps_per_pattern + 6));
}

static std::vector<char> file_bytes(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(music_build, two_runs_give_the_same_bytes) {
    // Named per process: other builds on the machine may run this test at the same time.
    std::string again = testing::TempDir() + "tarsipel_again_" + std::to_string(getpid()) + ".mp3";
    ASSERT_EQ(std::system(("./make-music " + again).c_str()), 0);
    std::vector<char> built = file_bytes("tarsipel.mp3"), fresh = file_bytes(again);
    ASSERT_GT(built.size(), 1000000u);
    EXPECT_TRUE(built == fresh) << "sizes " << built.size() << " and " << fresh.size();
    std::remove(again.c_str());
}
