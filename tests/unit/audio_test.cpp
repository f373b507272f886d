#include "platform/audio.h"
#include "platform/audio_layer.h"
#include "tools/make_music/score.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "tests/support/pcm_file.h"
#include <gtest/gtest.h>
#include <mpg123.h>
#include <string>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

// Polls done() every millisecond until it holds, ten seconds at the most; whether it held.
template <class F> static bool wait_until(F done) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// SDL's dummy driver plays at the pace of a real device without one.
class audio : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio_init(-1, 44100)) << audio_error_code();
    }
    void TearDown() override { audio_free(); }
};

static std::string fixture(const char *name) { return std::string(FIXTURES) + "/" + name; }
static std::vector<int16_t> decode_from_start(const char *path, int64_t end);

TEST(audio_device, failures) {
    EXPECT_EQ(audio_channel_is_active(0), 0);
    EXPECT_EQ(audio_start(), 0);
    EXPECT_EQ(audio_error_code(), audio_error_init);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(audio_init(-1, 44100), 0);
    EXPECT_NE(audio_error_code(), 0);
    EXPECT_NE(std::string(audio_error_text()).find("no-such-driver"), std::string::npos) << audio_error_text();
    EXPECT_EQ(audio_free(), 0);
}

// Files are checked as they are opened, before any device: only regular files, each refusal
// with its reason, and a FIFO or a device never waited on.
TEST(audio_files, opened_only_when_regular_and_decodable) {
    std::string dir = testing::TempDir() + "audio_files_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::string fifo = dir + "/fifo.mp3", empty = dir + "/empty.mp3", half = dir + "/half.mp3";
    std::string wav = dir + "/wav.mp3", tagged = dir + "/tagged.mp3";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    fclose(fopen(empty.c_str(), "wb"));
    std::vector<char> tone;
    {
        FILE *f = fopen(fixture("tone.mp3").c_str(), "rb");
        for (int c; (c = fgetc(f)) != EOF;) tone.push_back((char)c);
        fclose(f);
        f = fopen(half.c_str(), "wb");
        fwrite(tone.data(), 1, tone.size() / 2, f);
        fclose(f);
        // The tone behind an ID3v2 tag of 300 bytes (its size in 7-bit bytes: 2 x 128 + 44).
        f = fopen(tagged.c_str(), "wb");
        const unsigned char tag[10] = {'I', 'D', '3', 4, 0, 0, 0, 0, 2, 44};
        fwrite(tag, 1, sizeof tag, f);
        for (int i = 0; i < 300; i++) fputc(i < 200 ? 'x' : 0, f);
        fwrite(tone.data(), 1, tone.size(), f);
        fclose(f);
    }
    {
        // Four seconds of the soundtrack as a WAV file: libmpg123 finds a few frame headers
        // in such samples by chance.
        std::vector<int16_t> pcm = decode_from_start("tarsipel.mp3", 4 * 44100 + 20 * 44100);
        pcm.erase(pcm.begin(), pcm.begin() + 20 * 44100 * 2);
        uint32_t bytes = (uint32_t)(pcm.size() * 2), rate = 44100, byte_rate = rate * 4;
        uint16_t pcm_format = 1, channels = 2, block = 4, bits = 16;
        uint32_t riff = 36 + bytes, fmt_size = 16;
        FILE *f = fopen(wav.c_str(), "wb");
        fwrite("RIFF", 1, 4, f), fwrite(&riff, 4, 1, f), fwrite("WAVEfmt ", 1, 8, f);
        fwrite(&fmt_size, 4, 1, f), fwrite(&pcm_format, 2, 1, f), fwrite(&channels, 2, 1, f);
        fwrite(&rate, 4, 1, f), fwrite(&byte_rate, 4, 1, f), fwrite(&block, 2, 1, f), fwrite(&bits, 2, 1, f);
        fwrite("data", 1, 4, f), fwrite(&bytes, 4, 1, f), fwrite(pcm.data(), 2, pcm.size(), f);
        fclose(f);
    }
    const struct { std::string path; int error; const char *reason; } refused[] = {
        {dir, audio_error_fileopen, "not a regular file (a folder)"},
        {fifo, audio_error_fileopen, "not a regular file (a FIFO)"},
        {"/dev/zero", audio_error_fileopen, "not a regular file (a device)"},
        {dir + "/missing.mp3", audio_error_fileopen, "No such file or directory"},
        {empty, audio_error_format, "the file is empty"},
        {wav, audio_error_format, "not an MP3 file: it is a WAV file"},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(audio_stream_create_file(c.path.c_str()), 0u) << c.path;
        EXPECT_EQ(audio_error_code(), c.error) << c.path;
        EXPECT_STREQ(audio_error_text(), c.reason) << c.path;
    }

    // Rate and length, read from the file: the fixtures have no encoder's header, so they hold
    // whole frames of 1152 samples (0.5 s and the encoder's delay); the soundtrack's header
    // trims it to the sample; a file cut short counts the frames really there, not what its
    // header tells.
    std::string cut = dir + "/cut.mp3";
    {
        FILE *in = fopen("tarsipel.mp3", "rb"), *out = fopen(cut.c_str(), "wb");
        ASSERT_TRUE(in && out);
        std::vector<char> head(1 << 20);
        fwrite(head.data(), 1, fread(head.data(), 1, head.size(), in), out);
        fclose(in);
        fclose(out);
    }
    const struct { std::string path; long rate; int64_t low, high; } opened[] = {
        {fixture("tone.mp3"), 44100, 22 * 1152, 22 * 1152},
        {fixture("tone-48000.mp3"), 48000, 23 * 1152, 23 * 1152},
        {half, 44100, 10 * 1152, 12 * 1152},
        {tagged, 44100, 22 * 1152, 22 * 1152},
        {"tarsipel.mp3", 44100, track_samples(), track_samples()},
        {cut, 44100, 30 * 44100, 60 * 44100},  // 1 MB of a 9 MB file of 377 s
    };
    for (const auto &c : opened) {
        uint32_t stream = audio_stream_create_file(c.path.c_str());
        ASSERT_NE(stream, 0u) << c.path << ": " << audio_error_text();
        long rate = 0;
        int64_t length = 0;
        EXPECT_TRUE(audio_stream_info(stream, &rate, &length));
        EXPECT_EQ(rate, c.rate) << c.path;
        EXPECT_GE(length, c.low) << c.path;
        EXPECT_LE(length, c.high) << c.path;
        EXPECT_EQ(audio_channel_set_position(stream, length), 0) << "a seek past the end";
        EXPECT_EQ(audio_error_code(), audio_error_position);
        audio_stream_free(stream);
    }
    for (const std::string &f : {fifo, empty, half, cut, wav, tagged}) std::remove(f.c_str());
    rmdir(dir.c_str());
}

// One mix call serves any buffer the device asks for: four times the chunk the layer decodes
// at once is the stream from its start without a gap.
TEST_F(audio, a_mix_call_of_any_size_is_filled) {
    uint32_t stream = audio_stream_create_file(fixture("tone.mp3").c_str());
    ASSERT_NE(stream, 0u);
    audio_stream_play(stream, 0, 0);  // the device stays paused: the test mixes
    std::vector<int16_t> mixed(16384 * 2);
    audio_mix((unsigned char *)mixed.data(), (int)(mixed.size() * 2));
    std::vector<int16_t> reference = decode_from_start(fixture("tone.mp3").c_str(), 16384);
    ASSERT_EQ(reference.size(), mixed.size());
    int differing = 0;
    for (size_t i = 0; i < mixed.size(); i++) differing += std::abs(mixed[i] - reference[i]) > 1;
    EXPECT_EQ(differing, 0);
}

TEST_F(audio, missing_and_corrupt_files_give_handle_zero) {
    EXPECT_EQ(audio_stream_create_file("no-such-file.mp3"), 0u);
    EXPECT_EQ(audio_error_code(), audio_error_fileopen);

    std::string corrupt = testing::TempDir() + "corrupt_" + std::to_string(getpid()) + ".mp3";
    FILE *f = fopen(corrupt.c_str(), "wb");
    for (int i = 0; i < 20000; i++) fputc((i * 7919 + i / 13) & 0xFF, f);
    fclose(f);
    EXPECT_EQ(audio_stream_create_file(corrupt.c_str()), 0u);
    EXPECT_EQ(audio_error_code(), audio_error_format);
    std::remove(corrupt.c_str());

    EXPECT_EQ(audio_stream_play(0, 0, audio_loop), 0);
    EXPECT_EQ(audio_error_code(), audio_error_handle);
    EXPECT_EQ(audio_channel_set_position(0, 1000), 0);
    EXPECT_EQ(audio_error_code(), audio_error_handle);
    EXPECT_EQ(audio_channel_get_position(0), -1);
    EXPECT_EQ(audio_channel_is_active(0), 0);
    EXPECT_EQ(audio_channel_is_active(77), 0);
}

TEST(audio_versions, the_running_libraries_must_serve_the_build) {
    const audio_library_versions built = {2, 26, 5, 47};
    const struct { audio_library_versions running; bool ok; } cases[] = {
        {{2, 26, 5, 47}, true},  {{2, 26, 6, 47}, true},  {{2, 27, 0, 47}, true},
        {{2, 30, 2, 48}, true},  {{2, 26, 5, 0}, true},   // libmpg123's API could not be told
        {{2, 26, 4, 47}, false}, {{2, 25, 9, 47}, false}, {{3, 0, 0, 47}, false},
        {{1, 99, 99, 47}, false}, {{2, 26, 5, 46}, false}, {{2, 30, 0, 40}, false},
    };
    for (const auto &c : cases) {
        const audio_library_versions &r = c.running;
        EXPECT_EQ(audio_versions_compatible(built, r), c.ok)
            << "SDL " << r.sdl_major << "." << r.sdl_minor << "." << r.sdl_patch << ", API " << r.mpg123_api;
    }
    char text[192];
    audio_describe_versions(built, {2, 24, 0, 0}, text, sizeof text);
    EXPECT_STREQ(text, "audio built for SDL 2.26.5 and libmpg123 API 47, "
                       "running with SDL 2.24.0 and libmpg123 API unknown");
}

TEST(audio_versions, this_build_runs_on_what_it_was_built_for) {
    audio_library_versions built = audio_built_versions(), running = audio_running_versions();
    EXPECT_EQ(built.mpg123_api, MPG123_API_VERSION);
    // The library's API number is read from the loaded file: it must have been found.
    EXPECT_GE(running.mpg123_api, built.mpg123_api);
    EXPECT_EQ(running.sdl_major, built.sdl_major);
    char message[192] = "";
    EXPECT_EQ(audio_check_version(message, sizeof message), 1) << message;
    EXPECT_EQ(audio_error_code(), audio_ok);
}

TEST_F(audio, looping_stream_stays_active_past_its_end) {
    uint32_t looping = audio_stream_create_file(fixture("tone.mp3").c_str());
    uint32_t once = audio_stream_create_file(fixture("tone.mp3").c_str());
    ASSERT_NE(looping, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_EQ(audio_channel_is_active(looping), 0);  // created, not yet playing
    audio_start();
    EXPECT_TRUE(audio_stream_play(looping, 0, audio_loop));
    EXPECT_TRUE(audio_stream_play(once, 0, 0));
    EXPECT_NE(audio_channel_is_active(looping), 0);
    // The file lasts half a second: wait until the looping stream has gone past three of its
    // ends (its position starts again at each), ten seconds at the most.
    int ends = 0;
    int64_t last = audio_channel_get_position(looping);
    wait_until([&] {
        int64_t now = audio_channel_get_position(looping);
        ends += now < last;
        last = now;
        return ends == 3;
    });
    EXPECT_EQ(ends, 3);
    EXPECT_NE(audio_channel_is_active(looping), 0);
    EXPECT_EQ(audio_channel_is_active(once), 0);
}

// The soundtrack decoded from its start as the layer decodes it (16-bit stereo at 44100 Hz,
// gapless), up to sample frame end.
static std::vector<int16_t> decode_from_start(const char *path, int64_t end) {
    std::vector<int16_t> pcm(end * 2);
    mpg123_init();
    mpg123_handle *h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_GAPLESS, 0);
    mpg123_format_none(h);
    mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    size_t filled = 0, done = 0;
    int result = mpg123_open(h, path);
    while (result == MPG123_OK && filled < pcm.size() * 2) {
        result = mpg123_read(h, (unsigned char *)pcm.data() + filled, pcm.size() * 2 - filled, &done);
        filled += done;
        if (result == MPG123_NEW_FORMAT) result = MPG123_OK;
    }
    mpg123_delete(h);
    pcm.resize(filled / 2);
    return pcm;
}

// SDL's disk driver writes what the device is given to a file: after a seek into the
// soundtrack, what is played must be the track from exactly that sample on.
// What the device holds when it asks, from a sound server's reports (made-up figures for a
// buffer of 2048 frames at 44100 Hz, the device's request at 1 s): the server holds the buffer
// handed at the request plus what it held then, less what it has played since.
TEST(audio_server_reports, give_what_the_device_held_when_it_asked) {
    const int64_t ms = 1000000, asked = 1000 * ms;
    struct report { double latency; int64_t sent, received, asked; bool taken; double queue; const char *what; };
    const report cases[] = {
        {0.040, asked + 10 * ms, asked + 11 * ms, asked, true, 1764 + 463.05 - 2048, "40 ms held 10.5 ms after"},
        {0.050, asked + 1 * ms, asked + 1 * ms, asked, true, 2205 + 44.1 - 2048, "50 ms held just after"},
        {0.060, asked + 20 * ms, asked + 40 * ms, asked, true, 2646 + 1323 - 2048, "a slow answer: its middle"},
        {0.040, asked - 1 * ms, asked + 1 * ms, asked, false, 0, "the round trip met a request"},
        {0.040, asked + 10 * ms, asked + 11 * ms, 0, false, 0, "before the device's first request"},
        {0.010, asked + 1 * ms, asked + 1 * ms, asked, false, 0, "the buffer not yet with the server"},
    };
    for (const report &c : cases) {
        queue_reports r;
        EXPECT_EQ(note_queue_report(r, c.latency, c.sent, c.received, c.asked, 2048, 44100), c.taken) << c.what;
        EXPECT_NEAR(reported_queue(r, -1), c.taken ? c.queue : -1, 0.01) << c.what;
    }

    // The median of the last reports: a lone far one (a stall) moves nothing, and only the last
    // few count.
    queue_reports r;
    for (int i = 0; i < 4; i++) note_queue_report(r, 0.040, asked + 10 * ms, asked + 11 * ms, asked, 2048, 44100);
    note_queue_report(r, 0.200, asked + 10 * ms, asked + 11 * ms, asked, 2048, 44100);
    EXPECT_NEAR(reported_queue(r, -1), 179.05, 0.01);
    for (int i = 0; i < queue_reports::kept; i++)
        note_queue_report(r, 0.050, asked + 10 * ms, asked + 11 * ms, asked, 2048, 44100);
    EXPECT_NEAR(reported_queue(r, -1), 2205 + 463.05 - 2048, 0.01);
}

// A server that lists no latency (pipewire-pulse) gives a settled figure instead: it counts
// until the first latency report, which then wins.
TEST(audio_server_reports, take_the_settled_figure_only_without_latency_reports) {
    const int64_t ms = 1000000, asked = 1000 * ms;
    queue_reports r;
    EXPECT_EQ(reported_queue(r, 2048), 2048);
    r.settled = 1792;
    EXPECT_EQ(reported_queue(r, 2048), 1792);
    note_queue_report(r, 0.050, asked + 1 * ms, asked + 1 * ms, asked, 2048, 44100);
    EXPECT_NEAR(reported_queue(r, 2048), 2205 + 44.1 - 2048, 0.01);
}

// The graph's quantum from the latencies PipeWire's streams ask for, as pipewire-pulse lists them.
TEST(audio_server_reports, read_the_graph_quantum_from_node_latencies) {
    struct text_case { const char *text; double seconds; };
    const text_case texts[] = {
        {"512/44100", 512.0 / 44100}, {"1024/48000", 1024.0 / 48000}, {"441/44100", 0.01},
        {nullptr, 0}, {"", 0}, {"512", 0}, {"512/0", 0}, {"-5/44100", 0}, {"512/44100x", 0}, {"a/b", 0},
    };
    for (const text_case &c : texts) EXPECT_NEAR(node_latency_seconds(c.text), c.seconds, 1e-12) << (c.text ? c.text : "null");

    struct quantum_case { double smallest; int rate, quantum; };
    const quantum_case quanta[] = {
        {441.0 / 44100, 44100, 256},   // a recorder asking for 10 ms
        {512.0 / 44100, 44100, 512},   // exactly a power of two
        {512.0 / 44100, 48000, 512},   // 557 frames at the graph's rate
        {256.0 / 48000, 44100, 128},   // 235 frames at the graph's rate
        {1e-6, 44100, 16},             // within PipeWire's bounds
        {1.0, 44100, 2048},
    };
    for (const quantum_case &c : quanta) EXPECT_EQ(graph_quantum(c.smallest, c.rate), c.quantum) << c.smallest << " s at " << c.rate;
}

TEST(audio_seek, plays_from_the_sample_it_was_moved_to) {
    const int64_t target = std::llround(40 * 960.0 / 139.0 * 44100);  // demo time 40
    const int64_t compared = 8192;
    std::vector<int16_t> reference = decode_from_start("tarsipel.mp3", target + compared + 64);
    ASSERT_EQ((int64_t)reference.size(), (target + compared + 64) * 2);

    std::string raw = testing::TempDir() + "seek_output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    ASSERT_TRUE(audio_init(-1, 44100)) << audio_error_code();
    uint32_t stream = audio_stream_create_file("tarsipel.mp3");
    ASSERT_NE(stream, 0u);
    EXPECT_TRUE(audio_channel_set_position(stream, target));
    EXPECT_EQ(audio_channel_get_position(stream), target);
    audio_start();
    audio_stream_play(stream, 0, audio_loop);
    // Played on until the compared stretch and the buffer the position may run ahead are handed over.
    EXPECT_TRUE(wait_until([&] { return audio_channel_get_position(stream) >= target + compared + audio_buffer_samples; }));
    int64_t position = audio_channel_get_position(stream);
    audio_free();

    // The file: silence while the device waited for the stream, then the stream, from the
    // start of a device buffer.
    std::vector<int16_t> out = take_pcm_file(raw);
    ASSERT_FALSE(out.empty());
    size_t first = 0;
    while (first < out.size() && out[first] == 0) first++;
    first -= first % 2;
    ASSERT_LT(first, out.size()) << "nothing but silence was played";
    EXPECT_EQ(first / 2 % audio_buffer_samples, 0u);
    int64_t played = (int64_t)(out.size() - first) / 2;
    ASSERT_GE(played, compared);
    // The position counts what was handed to the device; one more buffer may have gone since.
    EXPECT_LE(position - target, played);
    EXPECT_GE(position - target, played - audio_buffer_samples);

    // The difference to the track at lag 0 and at small lags either side: lag 0 must match
    // (a decoder restarted mid-stream may round a sample by one step) and every other lag not.
    auto difference = [&](int64_t lag) {
        double sum = 0;
        for (int64_t k = 0; k < compared * 2; k++)
            sum += std::fabs((double)out[first + k] - reference[(target + lag) * 2 + k]);
        return sum / (compared * 2);
    };
    double at_zero = difference(0);
    printf("  mean difference to the track: %.3f at the seek target\n", at_zero);
    EXPECT_LT(at_zero, 1.0);
    for (int lag : {-64, -8, -2, -1, 1, 2, 8, 64}) EXPECT_GT(difference(lag), 20 * at_zero + 10) << lag;
}

TEST_F(audio, freed_stream_is_gone_and_its_slot_free) {
    uint32_t handles[4];
    for (uint32_t &h : handles) ASSERT_NE(h = audio_stream_create_file(fixture("tone.mp3").c_str()), 0u);
    EXPECT_EQ(audio_stream_create_file(fixture("tone.mp3").c_str()), 0u);  // all slots taken
    EXPECT_EQ(audio_error_code(), audio_error_mem);
    ASSERT_TRUE(audio_stream_play(handles[1], 0, audio_loop));
    EXPECT_TRUE(audio_stream_free(handles[1]));
    EXPECT_EQ(audio_channel_is_active(handles[1]), 0);
    EXPECT_EQ(audio_stream_play(handles[1], 0, 0), 0);
    EXPECT_EQ(audio_error_code(), audio_error_handle);
    EXPECT_EQ(audio_stream_free(handles[1]), 0);
    EXPECT_NE(audio_stream_create_file(fixture("tone.mp3").c_str()), 0u);
}

// A pause fades the stream out within the next buffer, then mixes and decodes nothing while
// the stream stays active; resuming fades it in from the sample after the fade. Mixed by
// hand (the device is never started): the output never steps further than the tone itself
// does from one sample to the next plus one fade step of its amplitude (a cut would jump by
// up to the whole amplitude, 8000), and after the fade-in it is the tone exactly where it
// stopped.
TEST_F(audio, pause_fades_out_holds_and_resumes_where_it_stopped) {
    const int n = audio_buffer_samples, fade = audio_fade_samples;
    std::vector<int16_t> tone = decode_from_start(fixture("tone.mp3").c_str(), 4 * n);
    ASSERT_EQ((int)tone.size(), 8 * n);
    uint32_t stream = audio_stream_create_file(fixture("tone.mp3").c_str());
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(audio_stream_play(stream, 0, audio_loop));

    std::vector<int16_t> out(4 * 2 * n);  // four buffers: playing, pausing, paused, resuming
    auto mix = [&](int buffer) { audio_mix((unsigned char *)&out[buffer * 2 * n], 4 * n); };
    mix(0);
    EXPECT_TRUE(audio_channel_pause(stream));
    mix(1);
    EXPECT_EQ(audio_channel_get_position(stream), n + fade);
    mix(2);
    EXPECT_EQ(audio_channel_get_position(stream), n + fade);
    EXPECT_NE(audio_channel_is_active(stream), 0);
    EXPECT_TRUE(audio_channel_resume(stream));
    mix(3);

    for (int i = 0; i < 2 * n; i++) ASSERT_EQ(out[i], tone[i]) << "before the pause, sample " << i;
    int tone_step = 0;
    for (size_t i = 2; i < tone.size(); i++) tone_step = std::max(tone_step, std::abs(tone[i] - tone[i - 2]));
    for (size_t i = 2; i < out.size(); i++)
        ASSERT_LE(std::abs(out[i] - out[i - 2]), tone_step + 8000 / fade + 2) << "a step at sample " << i / 2;
    for (int i = 2 * (n + fade); i < 2 * (3 * n); i++) ASSERT_EQ(out[i], 0) << "paused, sample " << i / 2;
    // The fade's last sample is near silence; the fade-in starts from it.
    EXPECT_LE(std::abs(out[2 * (n + fade) - 2]), 8000 / fade + 1);
    EXPECT_LE(std::abs(out[2 * 3 * n]), 8000 / fade + 1);
    for (int i = 2 * fade; i < 2 * n; i++)
        ASSERT_EQ(out[2 * 3 * n + i], tone[2 * (n + fade) + i]) << "resumed, sample " << i / 2;
}
