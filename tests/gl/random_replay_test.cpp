// A start part-way through the show replays the random draws of the frames before it without
// drawing them (warm_up_to): each scene's replay must draw exactly what its frame draws, or
// every frame after it would differ from the run that played through.
#include "assets/random.h"
#include "scenes/scenes.h"
#include "show/start.h"
#include "show/warm_up.h"
#include "tests/support/gl_test.h"
#include <gtest/gtest.h>

static bool operator==(random_state a, random_state b) { return a.lcg == b.lcg && a.noise == b.noise; }

class random_replay : public testing::Test {
protected:
    static void SetUpTestSuite() { load_assets(); }
};

struct draw_case { float time; bool draws; const char *what; };
static const draw_case cases[] = {
    {1.0f, false, "scene 1 before its fragments"},
    {2.5f, true, "scene 1's first fragment frame: the table fills"},
    {2.6f, false, "scene 1's fragments from the filled table"},
    {7.6f, true, "scene 1's noise"},
    {8.1f, true, "scene 2's clearing noise"},
    {9.0f, false, "scene 2 after it"},
    {19.0f, false, "scene 7"},
    {48.5f, true, "scene 16's flicker"},
};

TEST_F(random_replay, each_frame_draws_what_its_replay_draws) {
    for (const draw_case &c : cases) {
        if (c.time == 2.5f) fragment_calls = 0;
        random_state before = read_random_state();
        int calls_before = fragment_calls;
        draw_frame_saved(c.time);
        random_state drawn = read_random_state();
        int calls_drawn = fragment_calls;

        set_random_state(before);
        fragment_calls = calls_before;
        scene_call calls[2];
        int count = timeline_lookup(c.time, calls);
        for (int i = 0; i < count; i++)
            if (calls[i].random_draws) calls[i].random_draws(calls[i].local_time);
        EXPECT_TRUE(read_random_state() == drawn) << c.what;
        EXPECT_EQ(fragment_calls, calls_drawn) << c.what;
        EXPECT_EQ(!(drawn == before), c.draws) << c.what;
    }
}

// The run's frame grid: frame k at k steps, and the first frame at or after a time.
TEST_F(random_replay, frames_of_the_run_are_found_from_their_times) {
    for (int k : {0, 1, 2, 3314, 9112, 22584}) {
        double t = show_frame_time(k);
        EXPECT_EQ(first_show_frame(t), k);
        EXPECT_EQ(first_show_frame(t + 1e-9), k + 1);
        if (k > 0) {
            EXPECT_EQ(first_show_frame(t - 1e-9), k);
        }
    }
    EXPECT_EQ(first_show_frame(-1), 0);
    EXPECT_EQ(first_show_frame(show_end), 22585);  // the whole show's list has 22,585 lines
}

// A warm-up sets the sources absolutely: the same time after any earlier state gives the
// same positions, and a later time in scene 16 has drawn two more per frame.
TEST_F(random_replay, warm_up_sets_the_positions_whatever_came_before) {
    warm_up_to(48.5);
    random_state first = read_random_state();
    draw_frame_saved(7.7f);  // draws noise
    warm_up_to(48.5);
    EXPECT_TRUE(read_random_state() == first);

    warm_up_to(show_frame_time(first_show_frame(48.5) + 10));
    random_state later = read_random_state();
    set_random_state(first);
    for (int k = 0; k < 2 * 10; k++) lcg_random();
    EXPECT_EQ(later.lcg, lcg_state);
    EXPECT_EQ(later.noise, first.noise);
}
