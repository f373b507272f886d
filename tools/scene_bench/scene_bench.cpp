// scene-bench: the frame time of every scene, measured the way the demo runs it.
//
//   scene-bench [--scene N] [--stride K]
//
// Plays the show at 60 fps timestamps through the demo's start-up and frame function in a
// 640 x 480 window (draw, blit to the window, swap, finish), and prints for each scene the
// number of frames, the first frame's time (it pays for the renderer's first use of the
// scene's states), and the median, 99th percentile and worst of the others. --scene N
// measures only the frames that draw scene N (1 to 18); --stride K draws and measures only
// every K-th frame of the run, a quick pass over the show (effects that carry state from frame
// to frame then take K-frame steps; what a frame costs hardly depends on that).
// A frame that leaves a GL error is reported with its time and scene, and the run then ends
// with status 1, so a run over the whole show is also a check that no frame errs.
#include "scenes/scenes.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/gl.h"
#include "shell/startup.h"
#include "shell/timeline.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static const scene_entry scenes[18] = {scene_01, scene_02, scene_03, scene_04, scene_05, scene_06,
                                       scene_07, scene_08, scene_09, scene_10, scene_11, scene_12,
                                       scene_13, scene_14, scene_15, scene_16, scene_17, scene_18};

// The scene a frame is counted under: the last one it draws (between 32 and 34, scene 10).
static int scene_of(float time) {
    scene_call calls[2];
    int count = timeline_lookup(time, calls);
    if (count == 0) return -1;
    for (int i = 0; i < 18; i++)
        if (scenes[i] == calls[count - 1].entry) return i;
    return -1;
}

// The frame's time in ms; error gets the GL error the frame left (scene or blit), or 0.
static double frame_ms(float time, unsigned *error) {
    int64_t start = read_counter();
    *error = draw_frame_saved(time);
    present_frame();
    glutSwapBuffers();
    glFinish();
    double ms = (read_counter() - start) / 1e6;
    if (!*error) *error = glGetError();
    return ms;
}

int main(int argc, char **argv) {
    int only = 0, stride = 1;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--scene") && i + 1 < argc) only = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--stride") && i + 1 < argc) stride = atoi(argv[++i]);
        else return fprintf(stderr, "usage: scene-bench [--scene N] [--stride K]\n"), 2;
    }
    if (only < 0 || only > 18 || stride < 1)
        return fprintf(stderr, "scene-bench: --scene takes 1 to 18, --stride 1 or more\n"), 2;

    int glut_argc = 1;
    open_render_window(&glut_argc, argv, "scene-bench");
    load_assets();

    const double step = 139.0 / 960.0 / 60.0;
    const int frames = (int)(54.5 / step);
    std::vector<double> times[18];
    int last = -2, failed = 0;
    for (int f = 0; f <= frames; f += stride) {
        float time = (float)(f * step);
        int scene = scene_of(time);
        if (only && scene != only - 1) continue;
        if (scene != last && scene >= 0) fprintf(stderr, "scene %d from %.3f\n", scene + 1, time);
        last = scene;
        unsigned error;
        double ms = frame_ms(time, &error);
        if (error && failed++ < 20)
            fprintf(stderr, "scene-bench: %s at time %.4f (frame %d, scene %d)\n", gl_error_name(error), time, f,
                    scene + 1);
        if (scene >= 0) times[scene].push_back(ms);
    }
    // The first frame of a scene pays for compiling the new pipeline states; it is shown apart.
    printf("scene  frames  first_ms  median_ms  p99_ms  worst_ms  median_fps\n");
    for (int i = 0; i < 18; i++) {
        std::vector<double> &t = times[i];
        if (t.size() < 2) continue;
        double first = t[0];
        std::sort(t.begin() + 1, t.end());
        size_t n = t.size() - 1;
        double median = t[1 + n / 2], p99 = t[1 + n * 99 / 100], worst = t.back();
        printf("%5d  %6zu  %8.2f  %9.2f  %6.2f  %8.2f  %10.1f\n", i + 1, t.size(), first, median, p99, worst,
               1000 / median);
    }
    if (failed) fprintf(stderr, "scene-bench: %d frames left a GL error\n", failed);
    return failed ? 1 : 0;
}
