// Picture and sound together, measured: SDL's disk driver writes what the device plays to a
// file as it plays it, so the file's length is the sound's position, and the demo's clock, read
// as the frame loop reads it, is set against it. The disk driver waits a buffer's length after
// each write and runs slower than real time (on a loaded machine by seconds a minute): a clock
// that followed the counter alone would leave the sound behind.
#include "platform/audio.h"
#include "player/clock.h"
#include "player/music.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "tests/support/pcm_file.h"
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TEST(sound_sync, the_clock_keeps_to_the_disk_drivers_position) {
    std::string raw = testing::TempDir() + "sound_sync_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    init_music();
    long rate;
    int64_t length;
    ASSERT_TRUE(audio_stream_info(music_stream, &rate, &length));
    const double pattern = 960.0 / 139.0, start = 20;  // loud from its first sample
    seek_music(start);
    start_music();
    start_clock_at(start);

    // Frames of about 16 ms for three seconds, one of them 300 ms long halfway.
    struct frame { double demo; int64_t written; bool after_long; };
    std::vector<frame> frames;
    int64_t begin = read_counter();
    bool long_done = false, after_long = false;
    while (read_counter() - begin < 3000000000) {
        struct stat st;
        int64_t written = stat(raw.c_str(), &st) == 0 ? st.st_size / 4 : 0;
        frames.push_back({clock_demo_time() * pattern, written, after_long});
        after_long = false;
        bool make_long = !long_done && read_counter() - begin > 1500000000;
        usleep(make_long ? 300000 : 16000);
        long_done = after_long = long_done || make_long;
        if (!make_long) after_long = false;
    }
    audio_free();
    clock_sound = nullptr;

    // The stream starts at the first sound in the file, at the start of a device buffer; before
    // it the paused device wrote silence.
    std::vector<int16_t> pcm = take_pcm_file(raw);
    ASSERT_FALSE(pcm.empty());
    size_t first = 0;
    while (first < pcm.size() && pcm[first] == 0) first++;
    ASSERT_LT(first, pcm.size());
    int64_t first_frame = (int64_t)(first / 2) / audio_buffer_samples * audio_buffer_samples;

    // The file grows a buffer at a time, when the driver gets to write what it was handed: it
    // is ahead of the sound it holds by up to a buffer (half of one on the average, which is
    // taken off), and behind the device's request by as long as the driver's thread waits for
    // the processor after it. Most frames are within a buffer of it, every one within three,
    // and so is the frame after the long one.
    const double buffer = (double)audio_buffer_samples / rate;
    std::vector<double> offsets;
    for (const frame &fr : frames) {
        if (fr.written <= first_frame) continue;  // the stream not yet started
        double playing = (double)(fr.written - first_frame) / rate - buffer / 2;
        double offset = fr.demo - (start * pattern + playing);
        offsets.push_back(offset);
        EXPECT_LT(std::fabs(offset), 3 * buffer) << "at " << fr.demo;
        if (fr.after_long) {
            EXPECT_LT(std::fabs(offset), buffer) << "after the long frame";
            printf("  after the long frame: %.1f ms\n", offset * 1000);
        }
    }
    ASSERT_GT(offsets.size(), 100u);
    double sum = 0;
    int within = 0;
    for (double o : offsets) sum += o, within += std::fabs(o) <= buffer;
    auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
    printf("  picture against the disk driver's sound over %zu frames: %.1f to %.1f ms, mean %.1f ms, "
           "%d within a buffer (%.1f ms)\n",
           offsets.size(), *low * 1000, *high * 1000, sum / offsets.size() * 1000, within, buffer * 1000);
    EXPECT_GE(within, (int)offsets.size() * 9 / 10);
    EXPECT_LT(std::fabs(sum / offsets.size()), buffer / 2);
}
