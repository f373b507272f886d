// Atlas cells of the text cards.
#include "fx/text_cards.h"
#include <gtest/gtest.h>

TEST(text_cards, atlas_cells) {
    const struct { int index; text_cell c; } cases[] = {
        {0, {0, 0, 0}},          // top-left of the first picture
        {7, {0, 0, 0.875f}},     // bottom of its left column
        {9, {0, 0.5f, 0.125f}},  // right half, second row
        {16, {1, 0, 0}},         // top-left of the second picture
        {21, {1, 0, 0.625f}},
        {31, {1, 0.5f, 0.875f}}, // its bottom-right cell
    };
    for (const auto &c : cases) {
        text_cell got = text_cell_of(c.index);
        EXPECT_EQ(got.picture, c.c.picture) << c.index;
        EXPECT_EQ(got.s0, c.c.s0) << c.index;
        EXPECT_EQ(got.t0, c.c.t0) << c.index;
    }
}
