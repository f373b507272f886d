// pulse-check TRACK.mp3 START RECORDED.raw STAMPS TRACE: sets what a sound server's sink
// played (RECORDED: its monitor, 16-bit stereo at 44100 Hz, as stamp-pipe wrote it with its
// STAMPS) against the soundtrack played from demo time START (patterns), and the demo's clock
// trace (DEMO_CLOCK_TRACE) against both. Prints what it found; exits 1 when the recording is
// not the soundtrack from START on, has a gap (5 ms or more of missing samples), or the heard
// position the clock followed is not the server's stream.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mpg123.h>
#include <vector>

static const int rate = 44100, gap_frames = rate * 5 / 1000;

static int fail(const char *what) {
    printf("FAIL: %s\n", what);
    return 1;
}

// The track as the demo's audio layer decodes it (gapless, 16-bit stereo), frames 0 to end.
static std::vector<int16_t> decode(const char *path, int64_t end) {
    std::vector<int16_t> pcm((size_t)end * 2);
    mpg123_init();
    mpg123_handle *h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_GAPLESS, 0);
    mpg123_format_none(h);
    mpg123_format(h, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    size_t filled = 0, done = 0;
    int result = mpg123_open(h, path);
    while ((result == MPG123_OK || result == MPG123_NEW_FORMAT) && filled < pcm.size() * 2) {
        result = mpg123_read(h, (unsigned char *)pcm.data() + filled, pcm.size() * 2 - filled, &done);
        filled += done;
    }
    mpg123_delete(h);
    pcm.resize(filled / 2);
    return pcm;
}

template <class T> static std::vector<T> read_all(const char *path) {
    std::vector<T> v;
    FILE *f = fopen(path, "rb");
    if (!f) return v;
    T item;
    while (fread(&item, sizeof item, 1, f) == 1) v.push_back(item);
    fclose(f);
    return v;
}

static double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[(size_t)std::min<double>(v.size() - 1, p * (double)v.size())];
}

int main(int argc, char **argv) {
    if (argc != 6) return fprintf(stderr, "usage: pulse-check TRACK.mp3 START RECORDED.raw STAMPS TRACE\n"), 2;
    const int64_t start = std::llround(atof(argv[2]) * 960.0 / 139.0 * rate);
    struct frame { int16_t l, r; };
    std::vector<frame> rec = read_all<frame>(argv[3]);
    int64_t first = 0, frames = (int64_t)rec.size();
    while (first < frames && !rec[first].l && !rec[first].r) first++;
    if (first == frames) return fail("the sink played nothing but silence");
    std::vector<int16_t> track = decode(argv[1], start + (frames - first) + rate);
    auto same = [&](int64_t k, int64_t t) {
        return t >= 0 && 2 * t + 1 < (int64_t)track.size() && std::abs(rec[k].l - track[2 * t]) <= 1 &&
               std::abs(rec[k].r - track[2 * t + 1]) <= 1;
    };

    // The first sound heard is the track at START (or after the track's own silence there).
    int64_t at = start;
    while (at < start + rate && !track[2 * at] && !track[2 * at + 1]) at++;
    int64_t matched = 0;
    while (first + matched < frames && same(first + matched, at + matched)) matched++;
    printf("recorded %.2f s; the sound starts with track sample %lld (START is %lld), then %.3f s of the "
           "track sample for sample\n",
           (double)frames / rate, (long long)at, (long long)start, (double)matched / rate);
    if (matched < rate / 10) return fail("the recording does not start with the soundtrack at START");

    // After the matched stretch only silence may follow (the demo ended); a stretch of silence
    // and then the track again where it broke off is a gap. Each stretch of the track is noted
    // where it starts in the recording and in the track.
    int gaps = 0;
    struct stretch { int64_t recorded, track; };
    std::vector<stretch> stretches = {{first, at}};
    for (int64_t k = first + matched, t = at + matched; k < frames;) {
        int64_t silent = k;
        while (silent < frames && !rec[silent].l && !rec[silent].r) silent++;
        if (silent == frames) break;
        int64_t run = 0;
        while (silent + run < frames && same(silent + run, t + run)) run++;
        if (run < rate / 100) break;  // not the track going on: the demo's sound ended
        if (silent - k >= gap_frames) {
            printf("gap of %.1f ms at %.3f s into the sound\n", (silent - k) * 1000.0 / rate, (double)(k - first) / rate);
            gaps++;
        }
        stretches.push_back({silent, t});
        k = silent + run, t += run;
        matched = t - at;
    }
    if (matched < 3 * rate) return fail("under 3 s of the soundtrack was played");
    const int64_t recorded_end = stretches.back().recorded + (at + matched - stretches.back().track);

    // The clock's heard position against the server's stream: when the recorder had taken in
    // recorded frame k, the sink had played the track to where k's stretch of it had got.
    struct stamp { long long ns, bytes; };
    std::vector<stamp> stamps;
    std::vector<double> offsets, heard, played;
    if (FILE *f = fopen(argv[4], "r")) {
        for (stamp s; fscanf(f, "%lld %lld", &s.ns, &s.bytes) == 2;) stamps.push_back(s);
        fclose(f);
    }
    if (FILE *f = fopen(argv[5], "r")) {
        long long ns;
        double sound, shown;
        while (fscanf(f, "%lld %lf %lf", &ns, &sound, &shown) == 3) {
            auto after = std::lower_bound(stamps.begin(), stamps.end(), ns, [](const stamp &s, long long t) { return s.ns < t; });
            if (after == stamps.begin() || after == stamps.end()) continue;
            const stamp &a = after[-1], &b = *after;
            double k = (a.bytes + (double)(b.bytes - a.bytes) * (ns - a.ns) / (double)(b.ns - a.ns)) / 4;
            if (k < first + rate / 10 || k > recorded_end) continue;  // the sound going
            auto in = std::upper_bound(stretches.begin(), stretches.end(), k,
                                       [](double v, const stretch &s) { return v < s.recorded; });
            double position = (double)in[-1].track + (k - in[-1].recorded);
            heard.push_back(sound * rate);
            played.push_back(position);
            offsets.push_back((sound * rate - position) * 1000 / rate);
        }
        fclose(f);
    }
    if (offsets.size() < 20) return fail("too few traced frames while the sound played");
    // The heard position runs at the stream's pace: the slope of one against the other.
    double mh = 0, mp = 0, cov = 0, var = 0;
    for (size_t i = 0; i < heard.size(); i++) mh += heard[i], mp += played[i];
    mh /= heard.size(), mp /= played.size();
    for (size_t i = 0; i < heard.size(); i++) cov += (heard[i] - mh) * (played[i] - mp), var += (played[i] - mp) * (played[i] - mp);
    double slope = cov / var, median = percentile(offsets, 0.5);
    printf("clock's heard position minus the server's stream over %zu frames: median %.1f ms, 10%% %.1f, "
           "90%% %.1f; pace %.4f\n",
           offsets.size(), median, percentile(offsets, 0.1), percentile(offsets, 0.9), slope);
    // Loose bounds, for what no load makes: a clock that runs on its own, or at another pace,
    // or a whole ring of decoded sound (0.74 s) away from what is heard.
    if (std::fabs(median) > 300) return fail("the heard position is not where the server plays");
    if (slope < 0.9 || slope > 1.1) return fail("the heard position does not keep the server's pace");
    if (gaps) return fail("the sound has gaps");
    printf("the sink played the soundtrack from START with no gap, and the clock followed it\n");
    return 0;
}
