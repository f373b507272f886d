// Frame cost of the three warp grids: each iteration draws one full-screen grid into the
// 640 x 480 frame and waits for it (glFinish), as a frame would.
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/warp.h"
#include "platform/display.h"
#include "platform/gl.h"
#include <benchmark/benchmark.h>
#include <vector>

static GLuint make_picture() {
    std::vector<unsigned char> rgb(256 * 256 * 3);
    for (size_t i = 0; i < rgb.size(); i++) rgb[i] = (unsigned char)(i * 7 / 3);
    GLuint name;
    glGenTextures(1, &name);
    upload_texture(name, rgb.data(), 256, 256, GL_RGB, GL_REPEAT);
    return name;
}

static void grid_add(benchmark::State &state) {
    GLuint picture = make_picture();
    float t = 0;
    for (auto _ : state) {
        draw_warp_grid_add(t += 0.001f, 0.3f, -0.2f, 0.5f, picture);
        glFinish();
    }
}
BENCHMARK(grid_add)->Unit(benchmark::kMicrosecond);

static void grid_swirl(benchmark::State &state) {
    GLuint picture = make_picture();
    float t = 0;
    for (auto _ : state) {
        draw_warp_grid(t += 0.001f, picture, 1);
        glFinish();
    }
}
BENCHMARK(grid_swirl)->Unit(benchmark::kMicrosecond);

// The depth phase with its own cost: the corner's depth read-back, smoothing and easing.
static void depth_phase(benchmark::State &state) {
    tex_3dstylee = make_picture();
    warp_depth(0);
    for (auto _ : state) {
        glViewport(0, 0, 41, 21);
        glClear(GL_DEPTH_BUFFER_BIT);
        warp_depth(1);
        glFinish();
    }
}
BENCHMARK(depth_phase)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    int glut_argc = 1;
    open_render_window(&glut_argc, argv, "warp-bench");
    glPushAttrib(all_attrib_bits);
    benchmark::RunSpecifiedBenchmarks();
    glPopAttrib();
    return 0;
}
