// demo-bench: times the demo's per-frame work. With an X display it opens the demo's render
// window and 640 x 480 frame and loads the assets, so GL cases measure the real drawing
// (each iteration ends with glFinish, so the GPU's work is counted, in real time).
#include "tools/bench/bench.h"
#include "platform/display.h"
#include "show/start.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    bool with_gl = getenv("DISPLAY") != nullptr;
    if (with_gl) {
        int glut_argc = 1;
        open_render_window(&glut_argc, argv, "demo-bench");
        on_reshape(base_frame_width, base_frame_height);  // the show's start-up projection
        load_assets();
    } else {
        fprintf(stderr, "demo-bench: no DISPLAY, GL cases skipped (try xvfb-run -a)\n");
    }
    register_fx_benchmarks(with_gl);
    register_scene_benchmarks(with_gl);
    register_warm_up_benchmarks(with_gl);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
