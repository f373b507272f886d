// Picture and sound together, measured: SDL's disk driver writes what the device plays to a
// file as it plays it, so the file's length is the sound's position, and the demo's clock, read
// as the frame loop reads it, is set against it. Halfway the device is held (its thread stopped,
// as a busy sound server stops it) while the frames go on: from then on the sound is behind
// the counter by the hold, and only a clock that follows the sound stays with it.
#include "platform/audio.h"
#include "player/clock.h"
#include "player/music.h"
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "tests/support/pcm_file.h"
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The device SDL is playing. Its thread takes the device's lock around each request for sound,
// so holding the lock stops it at its next request: nothing is mixed or written meanwhile.
static SDL_AudioDeviceID playing_device() {
    for (SDL_AudioDeviceID id = 1; id < 64; id++)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
    return 0;
}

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
    start_clock_at(start, music_sound());
    SDL_AudioDeviceID device = playing_device();
    ASSERT_NE(device, 0u);

    // Frames of about 16 ms for three seconds; from 1.2 s the device is held for 400 ms.
    enum phase { before_hold, holding, after_hold };
    struct frame { double demo; int64_t written; phase when; };
    std::vector<frame> frames;
    int64_t begin = read_counter();
    const double hold_seconds = 0.4;
    std::thread holder;
    bool held = false, hold_done = false;
    while (read_counter() - begin < 3000000000) {
        struct stat st;
        int64_t written = stat(raw.c_str(), &st) == 0 ? st.st_size / 4 : 0;
        frames.push_back({clock_demo_time() * pattern, written, hold_done ? after_hold : held ? holding : before_hold});
        if (!held && read_counter() - begin > 1200000000) {
            held = true;
            holder = std::thread([device, hold_seconds] {
                SDL_LockAudioDevice(device);
                std::this_thread::sleep_for(std::chrono::duration<double>(hold_seconds));
                SDL_UnlockAudioDevice(device);
            });
        }
        usleep(16000);
        if (held && !hold_done && read_counter() - begin > 1200000000 + 1e9 * hold_seconds + 100000000) {
            holder.join();
            hold_done = true;
        }
    }
    audio_free();
    start_clock(nullptr);

    // The stream starts at the first sound in the file, at the start of a device buffer; before
    // it the paused device wrote silence.
    std::vector<int16_t> pcm = take_pcm_file(raw);
    ASSERT_FALSE(pcm.empty());
    size_t first = 0;
    while (first < pcm.size() && pcm[first] == 0) first++;
    ASSERT_LT(first, pcm.size());
    int64_t first_frame = (int64_t)(first / 2) / audio_buffer_samples * audio_buffer_samples;
    // The hold put the sound behind the counter by its length: the disk driver never makes up
    // time (it waits a buffer's length after each write, however late the write was).
    double sound_seconds = (double)((int64_t)(pcm.size() / 2) - first_frame) / rate;
    double counter_seconds = (double)(read_counter() - begin) / 1e9;
    printf("  the sound written: %.2f s in %.2f s on the counter\n", sound_seconds, counter_seconds);
    EXPECT_LT(sound_seconds, counter_seconds - hold_seconds / 2) << "the hold did not stop the sound";

    // The file grows a buffer at a time, when the driver gets to write what it was handed: it
    // is ahead of the sound it holds by up to a buffer (half of one on the average, which is
    // taken off), and behind the device's request by as long as the driver's thread waits for
    // the processor after it. Every frame is within three buffers of it, while the device is
    // held and after it too; the frames that run with the device (not held) are mostly within
    // a buffer, and on the mean within half a buffer. While it is held the picture stops up to
    // its tolerance (a buffer) past the last sound it was told of.
    const double buffer = (double)audio_buffer_samples / rate;
    const char *phase_names[] = {"before the hold", "while the device is held", "after the hold"};
    std::vector<double> offsets;  // of the frames that run with the device
    int counts[3] = {};
    for (const frame &fr : frames) {
        if (fr.written <= first_frame) continue;  // the stream not yet started
        double playing = (double)(fr.written - first_frame) / rate - buffer / 2;
        double offset = fr.demo - (start * pattern + playing);
        EXPECT_LT(std::fabs(offset), 3 * buffer) << "at " << fr.demo << ", " << phase_names[fr.when];
        counts[fr.when]++;
        if (fr.when != holding) offsets.push_back(offset);
    }
    ASSERT_GT(counts[before_hold], 30);
    ASSERT_GT(counts[holding], 10);
    ASSERT_GT(counts[after_hold], 30);
    double sum = 0;
    int within = 0;
    for (double o : offsets) sum += o, within += std::fabs(o) <= buffer;
    auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
    printf("  picture against the disk driver's sound over %zu frames before and after a %.0f ms hold "
           "of the device: %.1f to %.1f ms, mean %.1f ms, %d within a buffer (%.1f ms)\n",
           offsets.size(), hold_seconds * 1000, *low * 1000, *high * 1000, sum / offsets.size() * 1000,
           within, buffer * 1000);
    // Most within a buffer: at a load of 15 on two cores the driver's thread wakes late often
    // enough that 80 to 90 % are.
    EXPECT_GE(within, (int)offsets.size() * 2 / 3);
    EXPECT_LT(std::fabs(sum / offsets.size()), buffer / 2);
}
