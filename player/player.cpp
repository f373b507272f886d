#include "player/player.h"
#include "platform/audio.h"
#include "platform/command_line.h"
#include "platform/counter.h"
#include "platform/display.h"
#include "platform/failure_window.h"
#include "platform/gl.h"
#include "platform/heap.h"
#include "platform/screen_awake.h"
#include "platform/window_name.h"
#include "player/clock.h"
#include "player/frame.h"
#include "player/keys.h"
#include "player/music.h"
#include "player/options.h"
#include "player/running_show.h"
#include "player/window_icon.h"
#include "show/start.h"
#include "show/warm_up.h"
#include <algorithm>
#include <ctime>

// Keys during start-up: GLUT's events are handled (Escape ends the demo through on_key) while
// no frame is drawn yet.
static void no_frame() {}
static void handle_keys() { glutMainLoopEvent(); }

void start_show(const show_options &options) {
    player_state.audio_offset = options.audio_offset_ms / 1000.0;
    glutDisplayFunc(no_frame);
    // Two seconds before the music starts. Within them the renderer compiles what the first
    // frames draw, and a show that starts part-way warms its effects and moves the music to
    // its start; keys are handled between the steps and while the rest of the pause is waited.
    int64_t end = read_counter() + 2 * counter_frequency;
    warm_show_start();
    handle_keys();
    if (options.start > 0) {
        warm_up_to(options.start);
        handle_keys();
        if (!player_state.muted) seek_music(options.start);
    }
    fault_in_heap(show_heap_reserve);
    // The warm-up's drawing may still be queued in the renderer: done now, it does not delay
    // the first frame of the show.
    glFinish();
    // The desktop's idle inhibitor may take a while to answer (the bus can have to start it):
    // asked within the pause, not between the music's start and the clock's.
    keep_screen_awake(true);
    for (int64_t left; handle_keys(), (left = end - read_counter()) > 0;) {
        timespec nap = {0, (long)std::min<int64_t>(left, 10000000)};
        nanosleep(&nap, nullptr);
    }
    glutDisplayFunc(on_display);
    glutPostRedisplay();
    if (!player_state.muted) start_music();
    start_clock_at(options.start, music_sound());
}

int demo_main(int argc, char **argv) {
    // Our options are read before glutInit, which opens the display: --help and a bad option
    // open nothing. GLUT still gets the whole command line.
    show_options options;
    program_spec program = show_program(&options, program_name(argv[0]));
    int status = read_command_line(program, argc, argv);
    failures_in_window = true;
    set_show_icon(window_icon, window_icon_length);
    player_state.muted = options.mute;  // or by init_music, when no sound device opens
    if (options.scale > 0) set_frame_scale(options.scale);
    else set_frame_scale_from_window();
    set_vsync(options.vsync);
    if (status < 0)
        status = start_program(program.name, &argc, argv, options.windowed ? windowed_show : full_screen_show,
                               options.window_width, options.window_height, options.mute ? nullptr : init_music);
    if (status >= 0) return status;
    glutDisplayFunc(on_display);
    glutReshapeFunc(on_reshape);
    setup_keys();
    start_show(options);
    glutMainLoop();
    audio_free();
    return 0;
}
