#include "player/keys.h"
#include "platform/display.h"
#include "platform/screen_awake.h"
#include "platform/gl.h"
#include "player/clock.h"
#include "player/music.h"
#include "player/readout.h"
#include "player/running_show.h"
#include "player/screen_notes.h"
#include "show/timeline.h"
#include "show/warm_up.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
    glutMouseFunc(on_mouse);
    if (const char *path = getenv("DEMO_KEY_TRACE")) trace = fopen(path, "w");
}

// Where the next relative jump counts from: a jump not yet made, else the frame on screen.
static double jump_base() { return player_state.pending_jump >= 0 ? player_state.pending_jump : player_state.demo_time; }

void jump_to(double time) {
    player_state.pending_jump = std::clamp(time, 0.0, (double)show_end);
    glutPostRedisplay();
}

// Past the end counts as the scene after the last, so Page Up there goes to the last one.
static int scene_at(double time) { return time >= show_end ? scene_count + 1 : scene_number_at((float)time); }

static double previous_scene_start(double time) {
    int scene = scene_at(time);
    double start = scene_start_time(scene);
    return time - start < previous_grace ? scene_start_time(scene - 1) : start;
}

static double next_scene_start(double time) { return scene_start_time(scene_at(time) + 1); }

double run_pending_jump() {
    if (player_state.pending_jump < 0) return -1;
    double time = player_state.pending_jump;
    player_state.pending_jump = -1;
    if (time >= show_end) end_show();  // past the end: the show is over
    int64_t begin = read_counter();
    // The music fades out while the effects warm up (as for a show started there, but only as
    // far back as the picture needs), then plays on from the new time.
    if (!player_state.muted) pause_music();
    warm_up_to(time, jump_frames_most);
    glFinish();  // the warm-up's drawing is done before the clock runs from the jump
    if (!player_state.muted) {
        seek_music(time);
        if (!player_state.paused) resume_music();
    }
    start_clock_at(time, music_sound());
    restart_frame_rate();
    jump_ms = (read_counter() - begin) / 1e6;
    return time;
}

void toggle_pause() {
    player_state.paused = !player_state.paused;
    keep_screen_awake(!player_state.paused);  // a paused show may let the screen sleep
    if (player_state.paused) {
        if (!player_state.muted) pause_music();
        return;
    }
    // The clock goes on from the held frame, and with the music from where it is heard again,
    // the sample after its fade (a buffer or two after the held frame at most).
    if (!player_state.muted) resume_music();
    start_clock_at(player_state.demo_time, music_sound());
    restart_frame_rate();
}

// A key the show acts on: it is traced, and a frame follows it also while paused.
static void handled(const char *name) {
    last_key = name;
    keys_since_frame++;
    glutPostRedisplay();
}

void toggle_sound() {
    if (player_state.muted) return;  // no sound to turn on
    player_state.silenced = !player_state.silenced;
    silence_music(player_state.silenced);
}

void on_key(unsigned char key, int, int) {
    if (key == 27 || key == 'q' || key == 'Q') end_show();
    if (!player_state.running) return;
    switch (key) {
    case ' ': toggle_pause(); return handled("space");
    case '\t': toggle_readout(); return handled("tab");
    case 'f':
    case 'F': toggle_full_screen(); return handled("f");
    case 'm':
    case 'M': toggle_sound(); return handled("m");
    case '?':
    case 'h':
    case 'H': toggle_key_help(); return handled("help");
    }
}

// Two presses of the left button within this long, this close, are a double-click.
static const int64_t double_click_ns = 400000000;
static const int double_click_pixels = 8;

void on_mouse(int button, int state, int x, int y) {
    static int64_t last_press = -double_click_ns;
    static int last_x, last_y;
    if (button != GLUT_LEFT_BUTTON || state != GLUT_DOWN || !player_state.running) return;
    int64_t now = read_counter();
    bool second = now - last_press < double_click_ns && std::abs(x - last_x) <= double_click_pixels &&
                  std::abs(y - last_y) <= double_click_pixels;
    last_press = second ? -double_click_ns : now;  // a third press starts a new pair
    last_x = x;
    last_y = y;
    if (!second) return;
    toggle_full_screen();
    handled("double_click");
}

void on_special_key(int key, int, int) {
    if (!player_state.running) return;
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
    if (!player_state.running) last_key = "start";  // the show's first frame
    if (trace && (keys_since_frame || !player_state.running)) {
        fprintf(trace, "%s keys %d time %.4f scene %d paused %d jump_ms %.1f\n", last_key,
                keys_since_frame, player_state.demo_time, scene_number_at(player_state.demo_time), player_state.paused, jump_ms);
        fflush(trace);
    }
    player_state.running = true;
    keys_since_frame = 0;
    jump_ms = 0;
}
