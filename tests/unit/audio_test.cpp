#include "shell/audio.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>

// SDL's dummy driver plays at the pace of a real device without one.
class audio : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio_init(-1, 44100, 0)) << audio_error_code();
    }
    void TearDown() override { audio_free(); }
};

static std::string fixture(const char *name) { return std::string(FIXTURES) + "/" + name; }

TEST(audio_device, version_and_failures) {
    EXPECT_EQ(audio_version(), 0x80000u);
    EXPECT_EQ(audio_channel_is_active(0), 0);
    EXPECT_EQ(audio_stream_create_file(fixture("tone.mp3").c_str(), 0), 0u);
    EXPECT_EQ(audio_error_code(), audio_error_init);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(audio_init(-1, 44100, 0), 0);
    EXPECT_NE(audio_error_code(), 0);
    EXPECT_EQ(audio_free(), 0);
}

TEST_F(audio, missing_and_corrupt_files_give_handle_zero) {
    EXPECT_EQ(audio_stream_create_file("no-such-file.mp3", 0), 0u);
    EXPECT_EQ(audio_error_code(), audio_error_fileopen);

    std::string corrupt = testing::TempDir() + "corrupt.mp3";
    FILE *f = fopen(corrupt.c_str(), "wb");
    for (int i = 0; i < 20000; i++) fputc((i * 7919 + i / 13) & 0xFF, f);
    fclose(f);
    EXPECT_EQ(audio_stream_create_file(corrupt.c_str(), 0), 0u);
    EXPECT_EQ(audio_error_code(), audio_error_format);

    EXPECT_EQ(audio_stream_play(0, 0, audio_loop), 0);
    EXPECT_EQ(audio_error_code(), audio_error_handle);
    EXPECT_EQ(audio_channel_is_active(0), 0);
    EXPECT_EQ(audio_channel_is_active(77), 0);
}

TEST_F(audio, looping_stream_stays_active_past_its_end) {
    uint32_t looping = audio_stream_create_file(fixture("tone.mp3").c_str(), 0x20000);
    uint32_t once = audio_stream_create_file(fixture("tone.mp3").c_str(), 0x20000);
    ASSERT_NE(looping, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_EQ(audio_channel_is_active(looping), 0);  // created, not yet playing
    audio_start();
    EXPECT_TRUE(audio_stream_play(looping, 0, audio_loop));
    EXPECT_TRUE(audio_stream_play(once, 0, 0));
    EXPECT_NE(audio_channel_is_active(looping), 0);
    // The file lasts half a second: wait past three of its ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(1700));
    EXPECT_NE(audio_channel_is_active(looping), 0);
    EXPECT_EQ(audio_channel_is_active(once), 0);
}

TEST_F(audio, freed_stream_is_gone_and_its_slot_free) {
    uint32_t handles[4];
    for (uint32_t &h : handles) ASSERT_NE(h = audio_stream_create_file(fixture("tone.mp3").c_str(), 0), 0u);
    EXPECT_EQ(audio_stream_create_file(fixture("tone.mp3").c_str(), 0), 0u);  // all slots taken
    EXPECT_EQ(audio_error_code(), audio_error_mem);
    ASSERT_TRUE(audio_stream_play(handles[1], 0, audio_loop));
    EXPECT_TRUE(audio_stream_free(handles[1]));
    EXPECT_EQ(audio_channel_is_active(handles[1]), 0);
    EXPECT_EQ(audio_stream_play(handles[1], 0, 0), 0);
    EXPECT_EQ(audio_error_code(), audio_error_handle);
    EXPECT_EQ(audio_stream_free(handles[1]), 0);
    EXPECT_NE(audio_stream_create_file(fixture("tone.mp3").c_str(), 0), 0u);
}
