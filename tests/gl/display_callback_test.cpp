// The display callback's end test: the music is tested first, then the time. Each ending case
// runs in a child process (a death test), with the music playing on SDL's dummy driver.
#include "platform/audio.h"
#include "player/clock.h"
#include "player/frame.h"
#include "player/music.h"
#include "player/running_show.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

class display_callback : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio_init(-1, 44100));
        music_stream = audio_stream_create_file((std::string(FIXTURES) + "/tone.mp3").c_str());
        ASSERT_NE(music_stream, 0u);
        audio_start();
        audio_stream_play(music_stream, 0, audio_loop);
    }
    void TearDown() override { audio_free(); }
};

// Puts the clock where the next frame reads the given demo time (to well under a frame).
static void set_demo_time(double patterns) {
    start_clock(nullptr);
    clock_start -= (int64_t)(patterns * 960.0 / 139.0 * 1e9);
}

TEST_F(display_callback, draws_while_the_music_plays_and_time_is_left) {
    set_demo_time(54.4);
    on_display();  // returns: a frame was drawn
    EXPECT_NEAR(player_state.demo_time, 54.4f, 0.001f);
}

TEST_F(display_callback, ends_past_the_last_pattern) {
    set_demo_time(54.51);
    EXPECT_EXIT(on_display(), testing::ExitedWithCode(0), "");
}

TEST_F(display_callback, ends_when_the_music_has_stopped) {
    set_demo_time(1);
    music_stream = 0;
    EXPECT_EXIT(on_display(), testing::ExitedWithCode(0), "");
}
