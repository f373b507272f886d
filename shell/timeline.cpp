#include "shell/timeline.h"
#include "fx/gl_setup.h"
#include "scenes/scenes.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/gl.h"
#include "shell/keys.h"
#include "shell/music.h"
#include "shell/readout.h"
#include <cstdio>
#include <cstdlib>

float demo_time;

// Upper bound of each range (the lower bound is the row before's), the scene and its time
// offset. Between 32 and 34 the greetings scene keeps running under the glow mesh.
struct timeline_row { float upper; scene_entry first; float first_offset;
                      scene_entry second; float second_offset; };

static const timeline_row timeline[] = {
    {8.0f, scene_01, 0.0f, nullptr, 0.0f},
    {10.0f, scene_02, 8.0f, nullptr, 0.0f},
    {11.5f, scene_03, 10.0f, nullptr, 0.0f},
    {14.0f, scene_04, 12.0f, nullptr, 0.0f},
    {16.0f, scene_05, 14.0f, nullptr, 0.0f},
    {18.0f, scene_06, 16.0f, nullptr, 0.0f},
    {20.0f, scene_07, 18.0f, nullptr, 0.0f},
    {22.0f, scene_08, 20.0f, nullptr, 0.0f},
    {32.0f, scene_09, 22.0f, nullptr, 0.0f},
    {34.0f, scene_09, 22.0f, scene_10, 32.0f},
    {36.0f, scene_10, 32.0f, nullptr, 0.0f},
    {38.0f, scene_11, 36.0f, nullptr, 0.0f},
    {40.0f, scene_12, 38.0f, nullptr, 0.0f},
    {42.0f, scene_13, 40.0f, nullptr, 0.0f},
    {43.5f, scene_14, 42.0f, nullptr, 0.0f},
    {48.0f, scene_15, 44.0f, nullptr, 0.0f},
    {50.0f, scene_16, 48.0f, nullptr, 0.0f},
    {52.0f, scene_17, 50.0f, nullptr, 0.0f},
    {54.5f, scene_18, 52.0f, nullptr, 0.0f},
};

int timeline_lookup(float time, scene_call calls[2]) {
    for (const timeline_row &row : timeline) {
        if (!(row.upper > time)) continue;
        calls[0] = {row.first, time - row.first_offset};
        if (!row.second) return 1;
        calls[1] = {row.second, time - row.second_offset};
        return 2;
    }
    return 0;  // exactly 54.5: nothing is drawn
}

int scene_number_at(float time) {
    static const scene_entry scenes[18] = {scene_01, scene_02, scene_03, scene_04, scene_05, scene_06,
                                           scene_07, scene_08, scene_09, scene_10, scene_11, scene_12,
                                           scene_13, scene_14, scene_15, scene_16, scene_17, scene_18};
    scene_call calls[2];
    int count = timeline_lookup(time, calls);
    for (int i = 0; count > 0 && i < 18; i++)
        if (scenes[i] == calls[count - 1].entry) return i + 1;
    return 0;
}

float scene_start_time(int number) {
    if (number < 1) return 0;
    float lower = 0;
    for (const timeline_row &row : timeline) {
        if (scene_number_at(lower) == number) return lower;
        lower = row.upper;
    }
    return show_end;
}

const char *gl_error_name(unsigned error) {
    switch (error) {
    case GL_NO_ERROR: return nullptr;
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "UNKNOWN";
    }
}

unsigned draw_frame(float time) {
    scene_call calls[2];
    int count = timeline_lookup(time, calls);
    for (int i = 0; i < count; i++) calls[i].entry(calls[i].local_time);
    // One error flag per frame; any others stay set and show on later frames.
    unsigned error = glGetError();
    if (const char *name = gl_error_name(error)) printf("\n%s\n", name);
    return error;
}

unsigned draw_frame_saved(float time) {
    glPushAttrib(all_attrib_bits);
    glColor3f(1, 1, 1);
    unsigned error = draw_frame(time);
    glPopAttrib();
    return error;
}

void end_show() { exit(0); }

void on_display() {
    bool jumped = run_pending_jump();
    if (!show_paused()) demo_time = clock_demo_time();
    glPushAttrib(all_attrib_bits);
    glColor3f(1, 1, 1);
    if (!music_playing()) end_show();
    if (demo_time > show_end) end_show();
    // Paused, the frame on screen is shown again rather than drawn again (the noise and the
    // effects that build on earlier frames would move); a window that keeps no frame of its
    // own is drawn again for the same time.
    if (!show_paused() || jumped || !frame_is_offscreen()) draw_frame(demo_time);
    present_frame();
    draw_readout();
    glutSwapBuffers();
    after_frame();
    // Paused, frames come only when a key or the window asks for one.
    if (!show_paused()) glutPostRedisplay();
    glPopAttrib();
}
