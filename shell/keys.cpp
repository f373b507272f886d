#include "shell/keys.h"
#include "shell/audio.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/gl.h"
#include "shell/music.h"
#include "shell/readout.h"
#include "shell/timeline.h"
#include "shell/warm_up.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>

static bool running, paused;  // running: a frame of the show has been shown
static double pending_jump = -1;  // the demo time a key asked to jump to; negative: none
static FILE *trace;
static const char *last_key;
static int keys_since_frame;
static double jump_ms;  // the cost of the jump made for this frame, 0 if none

// Page Up this soon after a scene's start goes to the scene before: further in, it goes back
// to the start of the scene on screen, as a player's "previous" does.
static const double previous_grace = 0.25;

void setup_keys() {
    glutKeyboardFunc(on_key);
    glutSpecialFunc(on_special_key);
    if (const char *path = getenv("DEMO_KEY_TRACE")) trace = fopen(path, "w");
}

bool show_paused() { return paused; }

// Where the next relative jump counts from: a jump not yet made, else the frame on screen.
static double jump_base() { return pending_jump >= 0 ? pending_jump : demo_time; }

void jump_to(double time) {
    pending_jump = std::clamp(time, 0.0, (double)show_end);
    glutPostRedisplay();
}

static int scene_at(double time) { return time >= show_end ? 19 : scene_number_at((float)time); }

static double previous_scene_start(double time) {
    int scene = scene_at(time);
    double start = scene_start_time(scene);
    return time - start < previous_grace ? scene_start_time(scene - 1) : start;
}

static double next_scene_start(double time) { return scene_start_time(scene_at(time) + 1); }

bool run_pending_jump() {
    if (pending_jump < 0) return false;
    double time = pending_jump;
    pending_jump = -1;
    if (time >= show_end) end_show();  // past the end: the show is over
    int64_t begin = read_counter();
    // The music fades out while the effects warm up (as for a show started there, but only as
    // far back as the picture needs), then plays on from the new time.
    if (!music_muted) pause_music();
    warm_up_to(time, picture_warm_up_span(time));
    glFinish();  // the warm-up's drawing is done before the clock runs from the jump
    if (!music_muted) {
        seek_music(time);
        if (!paused) resume_music();
    }
    start_clock_at(time);
    if (paused) demo_time = (float)time;
    restart_frame_rate();
    jump_ms = (read_counter() - begin) / 1e6;
    return true;
}

void toggle_pause() {
    paused = !paused;
    if (paused) {
        if (!music_muted) pause_music();
        return;
    }
    // The clock goes on from the held frame, and with the music from where it is heard again,
    // the sample after its fade (a buffer or two after the held frame at most).
    if (!music_muted) resume_music();
    start_clock_at(demo_time);
    restart_frame_rate();
}

// A key the show acts on: it is traced, and a frame follows it also while paused.
static void handled(const char *name) {
    last_key = name;
    keys_since_frame++;
    glutPostRedisplay();
}

void on_key(unsigned char key, int, int) {
    if (key == 27) {
        audio_free();
        exit(0);
    }
    if (!running) return;
    switch (key) {
    case ' ': toggle_pause(); return handled("space");
    case '\t': toggle_readout(); return handled("tab");
    case 'f':
    case 'F': toggle_full_screen(); return handled("f");
    }
}

void on_special_key(int key, int, int) {
    if (!running) return;
    switch (key) {
    case GLUT_KEY_LEFT: jump_to(jump_base() - 1); return handled("left");
    case GLUT_KEY_RIGHT: jump_to(jump_base() + 1); return handled("right");
    case GLUT_KEY_PAGE_UP: jump_to(previous_scene_start(jump_base())); return handled("page_up");
    case GLUT_KEY_PAGE_DOWN: jump_to(next_scene_start(jump_base())); return handled("page_down");
    case GLUT_KEY_HOME: jump_to(0); return handled("home");
    case GLUT_KEY_F11: toggle_full_screen(); return handled("f11");
    }
}

void after_frame() {
    if (!running) last_key = "start";  // the show's first frame
    if (trace && (keys_since_frame || !running)) {
        fprintf(trace, "%s keys %d time %.4f scene %d paused %d jump_ms %.1f\n", last_key,
                keys_since_frame, demo_time, scene_number_at(demo_time), paused, jump_ms);
        fflush(trace);
    }
    running = true;
    keys_since_frame = 0;
    jump_ms = 0;
}
