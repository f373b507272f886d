// Per-call costs of the scenes' heaviest immediate-mode steps: scene 14's 1905 spikes and
// scene 15's wobbling mesh (6228 corners deformed on the CPU, then sent). CPU is this thread's
// time (deformation, GL calls and Mesa's vertex work); Time also waits for the rasteriser.
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "platform/gl.h"
#include "tools/bench/bench.h"
#include <benchmark/benchmark.h>

// Private to their scenes; not in any header.
void draw_vertex_spikes(float t);
void draw_wobble_mesh(float w);

// The scene's state and camera around the call, inside a frame's attribute save.
template <void (*state)(), void (*draw)(float)> static void scene_part_bench(benchmark::State &s) {
    glPushAttrib(0xFFFFF);
    glColor3f(1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    enable_sphere_map();
    load_texture_identity();
    state();
    glFinish();
    float phase = 0.3f;
    for (auto _ : s) {
        draw(phase);
        glFinish();
        phase += 1 / 414.5f;  // one 60 fps frame
    }
    glPopAttrib();
}

static void spikes_state() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, tex_red4envi);
    load_perspective(100, 0.01, 100);
    gluLookAt(0, 0, -3, 0, 0, -2, 0, 1, 0);
}

static void wobble_state() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, tex_red5envi);
    load_perspective(100, 0.1, 100);
    gluLookAt(1.5, 1.5, 1.4, 0, 0, 0, 0, 1, 0);
    glTranslatef(0, -0.5f, 0);
}

void register_scene_benchmarks(bool with_gl) {
    if (!with_gl) return;
    benchmark::RegisterBenchmark("gl/draw_vertex_spikes", scene_part_bench<spikes_state, draw_vertex_spikes>)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("gl/draw_wobble_mesh", scene_part_bench<wobble_state, draw_wobble_mesh>)
        ->Unit(benchmark::kMicrosecond);
}
