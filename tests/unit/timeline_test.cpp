/*
 * Checks how a show time is turned into scenes and how a GL error code is turned into its name. A
 * lookup gives up to two scene calls, each with its own local time, and the cases sit on or just
 * before the range edges, where an off-by-one comparison would show. Scene numbers and start times
 * are then checked against the same ranges, so a change to the timeline has to be carried through
 * these tables together.
 */
#include "scenes/scenes.h"
#include "show/timeline.h"
#include <gtest/gtest.h>
#include <iterator>

// With a count of 1 the second pair is only filler, and with 0 both are: the test compares no more
// entries than the count.
struct timeline_case { float time; int count; scene_entry first; float first_t; scene_entry second; float second_t; };

TEST(timeline, dispatches_each_range_with_its_local_time) {
    // A range includes its start and excludes its end: 7.9999 is still scene_01, 8.0 already
    // scene_02. Local time may be negative, since scene_04 is entered at 11.5 but counts from 12,
    // giving -0.5.
    const timeline_case cases[] = {
        {0.0f, 1, scene_01, 0.0f, nullptr, 0},
        {7.9999f, 1, scene_01, 7.9999f, nullptr, 0},
        {8.0f, 1, scene_02, 0.0f, nullptr, 0},
        {10.0f, 1, scene_03, 0.0f, nullptr, 0},
        {11.4999f, 1, scene_03, 11.4999f - 10.0f, nullptr, 0},
        {11.5f, 1, scene_04, -0.5f, nullptr, 0},
        {14.0f, 1, scene_05, 0.0f, nullptr, 0},
        {17.0f, 1, scene_06, 1.0f, nullptr, 0},
        {19.0f, 1, scene_07, 1.0f, nullptr, 0},
        {21.0f, 1, scene_08, 1.0f, nullptr, 0},
        {22.0f, 1, scene_09, 0.0f, nullptr, 0},
        {31.99f, 1, scene_09, 31.99f - 22.0f, nullptr, 0},
        {32.0f, 2, scene_09, 10.0f, scene_10, 0.0f},
        {33.5f, 2, scene_09, 11.5f, scene_10, 1.5f},
        {34.0f, 1, scene_10, 2.0f, nullptr, 0},
        {36.0f, 1, scene_11, 0.0f, nullptr, 0},
        {38.0f, 1, scene_12, 0.0f, nullptr, 0},
        {40.5f, 1, scene_13, 0.5f, nullptr, 0},
        {42.0f, 1, scene_14, 0.0f, nullptr, 0},
        {43.5f, 1, scene_15, -0.5f, nullptr, 0},
        {47.99f, 1, scene_15, 47.99f - 44.0f, nullptr, 0},
        {48.0f, 1, scene_16, 0.0f, nullptr, 0},
        {50.0f, 1, scene_17, 0.0f, nullptr, 0},
        {52.0f, 1, scene_18, 0.0f, nullptr, 0},
        {54.49f, 1, scene_18, 54.49f - 52.0f, nullptr, 0},
        {54.5f, 0, nullptr, 0, nullptr, 0},
    };
    for (const timeline_case &c : cases) {
        SCOPED_TRACE(c.time);
        scene_call calls[2] = {};
        // A wrong count ends the test here, before entries that may not have been filled are
        // compared.
        ASSERT_EQ(timeline_lookup(c.time, calls), c.count);
        if (c.count >= 1) {
            EXPECT_EQ(calls[0].entry, c.first);
            EXPECT_EQ(calls[0].local_time, c.first_t);  // exact: one float subtraction
        }
        if (c.count == 2) {
            EXPECT_EQ(calls[1].entry, c.second);
            EXPECT_EQ(calls[1].local_time, c.second_t);
        }
    }
}

TEST(timeline, error_names) {
    const struct { unsigned error; const char *name; } cases[] = {
        {0x0500, "GL_INVALID_ENUM"},      {0x0501, "GL_INVALID_VALUE"},
        {0x0502, "GL_INVALID_OPERATION"}, {0x0503, "GL_STACK_OVERFLOW"},
        {0x0504, "GL_STACK_UNDERFLOW"},   {0x0505, "GL_OUT_OF_MEMORY"},
        {0x0506, "UNKNOWN"},              {0x8031, "UNKNOWN"},
    };
    for (const auto &c : cases) EXPECT_STREQ(gl_error_name(c.error), c.name) << c.error;
    EXPECT_EQ(gl_error_name(0), nullptr);
}

TEST(timeline, scene_numbers_for_labels) {
    const struct { float time; int scene; } cases[] = {
        {0, 1}, {7.9999f, 1}, {8, 2}, {31.99f, 9}, {32, 10}, {33.9f, 10}, {43.5f, 15}, {54.49f, 18}, {54.5f, 0},
    };
    // Where two scenes overlap the later one gives the number: 32 yields 10 although scene_09
    // still runs. Past the end it is 0.
    for (const auto &c : cases) EXPECT_EQ(scene_number_at(c.time), c.scene) << c.time;
}

// Where each scene is first drawn: scene 4 and 15 half a pattern before their offset, scene 10
// over scene 9 from 32; past scene 18 the end of the show.
TEST(timeline, scene_start_times) {
    const float starts[] = {0, 8, 10, 11.5f, 14, 16, 18, 20, 22, 32, 36, 38, 40, 42, 43.5f, 48, 50, 52, 54.5f};
    // The extra entry is the end of the show; a table of another length would make starts[scene -
    // 1] read out of bounds.
    ASSERT_EQ(std::size(starts), (size_t)scene_count + 1);
    for (int scene = 1; scene <= scene_count + 1; scene++) EXPECT_EQ(scene_start_time(scene), starts[scene - 1]) << scene;
    EXPECT_EQ(scene_start_time(0), 0.0f);
    EXPECT_EQ(scene_start_time(40), show_end);
}
