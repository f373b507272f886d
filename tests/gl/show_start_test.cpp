// Starting the show part-way (demo --start T), through the demo's own start-up and display
// callback, with the music on SDL's dummy driver: the first frame's time, the music's position
// against the clock, and the first picture; the music against the clock after a jump and with
// --audio-offset.
#include "platform/audio.h"
#include "player/clock.h"
#include "player/frame.h"
#include "player/keys.h"
#include "player/music.h"
#include "player/options.h"
#include "player/player.h"
#include "player/running_show.h"
#include "scenes/scenes.h"
#include "show/start.h"
#include "show/warm_up.h"
#include "tests/support/gl_test.h"
#include <algorithm>
#include <cstdlib>
#include <string>

class show_start : public testing::Test {
protected:
    static void SetUpTestSuite() { load_assets(); }
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { audio_free(); }
};

static const double samples_per_pattern = 960.0 / 139.0 * 44100;

// How far the music is ahead of the clock now, in samples: the position the device plays
// minus the clock's time, less the lead the clock adds with sound for the time a frame takes
// to reach the screen (a frame of a slow build on a loaded machine, a tenth of a second or
// more, would otherwise count against the music).
static double music_lead() {
    double position = audio_channel_heard_position(music_stream, read_counter());
    double clock = clock_demo_time() * samples_per_pattern;
    return position - (clock - clock_frame_lead() * 44100);
}

TEST_F(show_start, first_frame_at_40_with_the_music_in_step) {
    show_options options;
    options.start = 40;
    init_music();
    start_show(options);
    double lead = music_lead();  // as the first frame starts
    on_display();
    EXPECT_GE(player_state.demo_time, 40.0f);
    EXPECT_LT(player_state.demo_time, 40 + show_frame_step);
    scene_call calls[2];
    ASSERT_EQ(timeline_lookup(player_state.demo_time, calls), 1);
    EXPECT_EQ(calls[0].entry, scene_13);
    EXPECT_NEAR(lead, 0, audio_buffer_samples);

    // The next second of frames, for the record: how far the music runs from the clock.
    double low = lead, high = lead, sum = lead;
    int frames = 1;
    for (float end = player_state.demo_time + 139.0f / 960.0f; player_state.demo_time < end; frames++) {
        on_display();
        double d = music_lead();
        low = std::min(low, d), high = std::max(high, d), sum += d;
    }
    printf("  music ahead of the clock: first frame %.2f ms; over %d frames of a second %.2f to %.2f ms, "
           "mean %.2f ms (a device buffer is %.2f ms)\n",
           lead / 44.1, frames, low / 44.1, high / 44.1, sum / frames / 44.1, audio_buffer_samples / 44.1);
}

TEST_F(show_start, first_frame_at_16_5_is_the_warmed_frame) {
    show_options options;
    options.start = 16.5;
    init_music();
    start_show(options);
    on_display();
    image first(frame_width * frame_height * 3);
    read_frame(first.data());
    float time = player_state.demo_time;
    EXPECT_GT(mean_brightness(first), 10.0);

    // The frame the offline renderer draws for the same time, from its warm-up.
    warm_up_to(time);
    image offline = render_at(time);
    int differing = 0;
    for (size_t i = 0; i < first.size(); i++) differing += std::abs(first[i] - offline[i]) > 2;
    EXPECT_LT(differing, (int)first.size() / 1000) << "time " << time;
}

// Frames until the picture has moved on `seconds` from the first; the music's lead over the
// clock at each.
static std::vector<double> leads_over(double seconds) {
    on_display();
    std::vector<double> leads = {music_lead()};
    for (float end = player_state.demo_time + (float)(seconds * 139 / 960); player_state.demo_time < end;) {
        on_display();
        leads.push_back(music_lead());
    }
    return leads;
}

// Page Down while the music plays: the jump to scene 14 moves the music there too, and the
// frames after it keep to the music as a show started there does.
TEST_F(show_start, a_jump_moves_the_music_with_the_picture) {
    show_options options;
    options.start = 40;
    init_music();
    start_show(options);
    leads_over(0.2);  // the show runs: keys act
    on_special_key(GLUT_KEY_PAGE_DOWN, 0, 0);
    on_display();
    EXPECT_GE(player_state.demo_time, 42.0f);
    EXPECT_LT(player_state.demo_time, 42 + show_frame_step);
    for (double lead : leads_over(0.5)) EXPECT_NEAR(lead, 0, 2 * audio_buffer_samples) << "after the jump";
}

// --audio-offset 300: the picture is held 300 ms behind the music it plays with.
TEST_F(show_start, audio_offset_holds_the_picture_back) {
    const char *args[] = {"demo", "--start", "40", "--audio-offset", "300"};
    show_options options;
    std::string message;
    ASSERT_EQ(parse_options(5, (char **)args, &options, &message), options_run) << message;
    init_music();
    start_show(options);
    // The picture holds at 40 until the music is 300 ms past it, then follows it.
    leads_over(0.1);
    for (double lead : leads_over(0.5)) EXPECT_NEAR(lead, 0.3 * 44100, 2 * audio_buffer_samples);
}
