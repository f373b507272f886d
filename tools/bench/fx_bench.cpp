// The effects toolkit's per-frame costs: the plasma image on the CPU, and the full-screen
// helpers in the 640 x 480 frame.
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/gl_setup.h"
#include "fx/glow.h"
#include "fx/procedural.h"
#include "platform/gl.h"
#include "scenes/scenes.h"
#include "tools/bench/bench.h"
#include <benchmark/benchmark.h>
#include <vector>

static void render_plasma_bench(benchmark::State &state) {
    build_plasma_tables(11.4f);
    std::vector<unsigned char> out(256 * 256 * 3);
    float t = 2;
    for (auto _ : state) {
        render_plasma(out.data(), t);
        benchmark::DoNotOptimize(out.data());
        t += 1 / 60.0f / 6.906f;  // one frame at 60 fps
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}

// Generated textures that are still 0 (no texture library yet) get a name of their own.
static void ensure_textures() {
    for (GLuint *t : {&noise_texture, &glow_texture, &plasma_texture})
        if (!*t) glGenTextures(1, t);
}

// Each GL case runs inside a frame's attribute save, from the state a frame starts with.
template <void (*draw)()> static void gl_bench(benchmark::State &state) {
    ensure_textures();
    glPushAttrib(all_attrib_bits);
    glColor3f(1, 1, 1);
    glFinish();
    for (auto _ : state) {
        draw();
        glFinish();
    }
    glPopAttrib();
}

static void glow_capture_case() { glow_capture(128, 128); }
static void glow_capture_zoom_case() { glow_capture_zoom(128, 128, 0, -0.33f); }
static void glow_add_soft_case() { glow_add_soft(0.5f); }
static void glow_add_sharp_case() { glow_add_sharp(1); }
static void noise_overlay_case() { noise_overlay(1, 0.5f); }
static void plasma_overlay_case() { plasma_overlay(3.3f); }
// The closing scene's 26,850 smooth points alone, into the glow corner through its lens.
static void glow_points_case() {
    glViewport(0, 0, 128, 128);
    glEnable(GL_BLEND);
    load_perspective(90, 0.1, 100);
    gluLookAt(0, 0, -1.5, -1, -0.5, 0, 0, 1, 0);
    draw_glow_points(1.5f, 1);
}

void register_fx_benchmarks(bool with_gl) {
    benchmark::RegisterBenchmark("render_plasma", render_plasma_bench)
        ->Unit(benchmark::kMicrosecond);
    if (!with_gl) return;
    const struct { const char *name; void (*run)(benchmark::State &); } cases[] = {
        {"gl/glow_capture", gl_bench<glow_capture_case>},
        {"gl/glow_capture_zoom", gl_bench<glow_capture_zoom_case>},
        {"gl/glow_add_soft", gl_bench<glow_add_soft_case>},
        {"gl/glow_add_sharp", gl_bench<glow_add_sharp_case>},
        {"gl/noise_overlay", gl_bench<noise_overlay_case>},
        {"gl/plasma_overlay", gl_bench<plasma_overlay_case>},
        {"gl/glow_points", gl_bench<glow_points_case>},
    };
    // Real time includes the rasteriser's threads; CPU time is this thread's alone.
    for (const auto &c : cases)
        benchmark::RegisterBenchmark(c.name, c.run)->Unit(benchmark::kMicrosecond)->UseRealTime();
}
