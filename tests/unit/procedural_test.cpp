// The plasma tables and the plasma image, checked without a display.
#include "fx/procedural.h"
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

TEST(procedural, sine_table_is_a_truncated_cosine_period) {
    build_plasma_tables(11.4f);
    EXPECT_EQ(sine_table[0], 65535);
    EXPECT_EQ(sine_table[1024], 32768);
    EXPECT_EQ(sine_table[2048], 1);
    EXPECT_EQ(sine_table[3072], 32767);  // the sine of the rounded argument is just below 0
}

TEST(procedural, plasma_field_values_and_range) {
    build_plasma_tables(11.4f);
    EXPECT_EQ(plasma_field[256 * 128 + 128], 55865);
    EXPECT_EQ(plasma_field[0], 8850);
    EXPECT_EQ(plasma_field[255], 253);
    // With this phase neither clamp acts: every value lies well inside 0..65535.
    int lo = 65535, hi = 0;
    for (uint16_t v : plasma_field) lo = std::min(lo, (int)v), hi = std::max(hi, (int)v);
    EXPECT_GT(lo, 200);
    EXPECT_LT(hi, 57200);
}

TEST(procedural, plasma_pulse) {
    const struct { float t; int b; } cases[] = {
        {0, 1}, {1.999f, 1}, {-3, 1},
        {2, 30720},      // fmod(16.5, 1) = 0.5: 16384 x 1.875
        {2.0625f, 32768}, // 8 t + 0.5 whole: the top of a pulse
        {2.1f, 32325},    // f = 0.3 (in float): 16384 x (2 - 0.027)
    };
    for (const auto &c : cases) EXPECT_EQ(plasma_pulse(c.t), c.b) << c.t;
}

// The plasma straight from its definition, in floating point, with floor divisions for the
// shifts and true modulo for the table indices: the integer loop must give the same bytes.
static unsigned char reference_pixel(int y, int x, float t) {
    auto idx = [](long v) { return sine_table[((v % 4096) + 4096) % 4096]; };
    auto floor_div = [](long v, int d) { return (long)std::floor((double)v / d); };
    long P = (long)(262144.0 * t), Q = (long)(32768 * std::sin(1.573 * 4 * t));
    double B = plasma_pulse(t);
    long RA = idx(floor_div(-Q, 64) + 25 * y), RB = idx(floor_div(-P, 64) + 22 * y);
    long RC = idx(floor_div(Q, 128) + 15 * y);
    long T1 = idx(idx(floor_div(-P, 128) + 15 * x) + RA);
    long T2 = idx(idx(floor_div(-Q, 512) + 22 * x) + RC);
    long T3 = idx(idx(floor_div(Q, 256) + 30 * x) + RB);
    double d = std::max(0.0, plasma_field[256 * y + x] - std::floor((T1 + T2 + T3) / 8.0));
    double w = std::min(65535.0, std::max(0.0, std::trunc(B + 1.5 * (d - 16384))));
    return (unsigned char)std::min(255.0, std::floor(w / 128));
}

TEST(procedural, render_plasma_matches_its_definition) {
    build_plasma_tables(11.4f);
    std::vector<unsigned char> img(256 * 256 * 3);
    for (float t : {0.0f, 0.7f, 1.99f, 2.0f, 3.3f, 11.93f, 40.2f, -0.4f}) {
        render_plasma(img.data(), t);
        int mismatches = 0, lit = 0;
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++) {
                const unsigned char *p = &img[3 * (256 * y + x)];
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
                mismatches += p[0] != reference_pixel(y, x, t);
                lit += p[0] > 0;
            }
        EXPECT_EQ(mismatches, 0) << "t = " << t;
        EXPECT_GT(lit, 1000) << "t = " << t;  // never a blank picture
    }
    // Before the pulses start only the field's bright middle lights up.
    render_plasma(img.data(), 1.0f);
    EXPECT_EQ(img[0], 0);
    EXPECT_EQ(img[3 * 255], 0);
}
