// What a start part-way through the show costs at each scene's start: the demo's key jump
// (warm_up_to with the jump's cap of ten frames drawn in full) against the demo's --start and
// demo-render's parts (the whole warm-up), and the dearest start of all, the end of the
// greetings' lasting trails. Each case sets the state absolutely, so repeats are alike.
#include "platform/gl.h"
#include "show/timeline.h"
#include "show/warm_up.h"
#include "tools/bench/bench.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>

static void warm_up_bench(benchmark::State &s, double time, int most_frames) {
    for (auto _ : s) {
        warm_up_to(time, most_frames);
        glFinish();
    }
    s.counters["frames_drawn"] = std::min(picture_reach(time), most_frames);
}

void register_warm_up_benchmarks(bool with_gl) {
    if (!with_gl) return;
    for (int n = 1; n <= scene_count; n++) {
        double time = scene_start_time(n);
        std::string scene = "/scene_" + std::to_string(n);
        benchmark::RegisterBenchmark(("warm_up/jump" + scene).c_str(), warm_up_bench, time, jump_frames_most)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark(("warm_up/start" + scene).c_str(), warm_up_bench, time, 1 << 30)
            ->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    double worst = costly_start_span().to;
    benchmark::RegisterBenchmark("warm_up/jump/trails_end", warm_up_bench, worst, jump_frames_most)
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("warm_up/start/trails_end", warm_up_bench, worst, 1 << 30)
        ->Unit(benchmark::kMillisecond)->Iterations(1);
}
