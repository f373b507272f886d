#include "shell/startup.h"
#include "assets/meshes.h"
#include "assets/picture_decoding.h"
#include "assets/textures.h"
#include "fx/glow_tiles.h"
#include "fx/pixel_shortcuts.h"
#include "fx/point_cover.h"
#include "fx/procedural.h"
#include "scenes/scenes.h"
#include "shell/audio.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/gl.h"
#include "shell/keys.h"
#include "shell/music.h"
#include "shell/options.h"
#include "shell/run_files.h"
#include "shell/timeline.h"
#include "shell/warm_up.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <string>

asset_load_times asset_times;

static double ms_since(int64_t start) { return (read_counter() - start) / 1e6; }

void keep_large_blocks_in_heap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);  // above what the pause faults in for the show
}

void fault_in_heap(size_t bytes) {
    enum { block = 1 << 20 };  // far below the mapping threshold: these come from the heap
    static void *blocks[1024];
    size_t count = bytes / block < 1024 ? bytes / block : 1024;
    for (size_t i = 0; i < count; i++) {
        volatile char *p = (volatile char *)(blocks[i] = malloc(block));
        for (size_t b = 0; p && b < block; b += 4096) p[b] = 0;  // a write per page
    }
    for (size_t i = count; i-- > 0;) free(blocks[i]);  // they join the heap's free top, kept
}

// The pixel shortcuts' switch (fx/pixel_shortcuts.h) from the environment and, while it is
// on, what they learn before the show: the read-backs and probes that would stall a frame.
static void set_up_pixel_shortcuts() {
    pixel_shortcuts = !plain_passes_asked();
    if (!pixel_shortcuts) return;
    probe_point_discs();    // whether covered glow points may be left out
    choose_glow_tiles();    // whether the glow composite's read-back pays on this renderer
    find_greeting_boxes();  // the lit boxes the greetings are cut to
}

void load_assets() {
    int64_t start = read_counter();
    build_meshes();  // first: it takes the first 3000 values of lcg_random
    asset_times.meshes = ms_since(start);
    start = read_counter();
    build_plasma_tables(11.4f);
    asset_times.plasma_tables = ms_since(start);
    start = read_counter();
    load_all_textures();
    asset_times.textures = ms_since(start);
    set_up_pixel_shortcuts();
}

// Keys during start-up: GLUT's events are handled (Escape ends the demo through on_key) while
// no frame is drawn yet.
static void no_frame() {}
static void handle_keys() { glutMainLoopEvent(); }

void start_show(const show_options &options) {
    music_muted = options.mute;
    music_offset = options.audio_offset_ms / 1000.0;
    clock_sound = nullptr;
    glutDisplayFunc(no_frame);
    // Two seconds before the music starts. Within them the renderer compiles what the first
    // frames draw, and a show that starts part-way warms its effects and moves the music to
    // its start; keys are handled between the steps and while the rest of the pause is waited.
    int64_t end = read_counter() + 2000000000;
    warm_show_start();
    handle_keys();
    if (options.start > 0) {
        warm_up_to(options.start);
        handle_keys();
        if (!options.mute) seek_music(options.start);
    }
    fault_in_heap(show_heap_reserve);
    // The warm-up's drawing may still be queued in the renderer: done now, it does not delay
    // the first frame of the show.
    glFinish();
    for (int64_t left; handle_keys(), (left = end - read_counter()) > 0;) {
        timespec nap = {0, (long)std::min<int64_t>(left, 10000000)};
        nanosleep(&nap, nullptr);
    }
    glutDisplayFunc(on_display);
    glutPostRedisplay();
    if (!options.mute) start_music();
    start_clock_at(options.start);
}

int start_program(const char *program, int *argc, char **argv, window_kind kind, int width, int height,
                  bool music) {
    std::string message;
    if (!find_run_files(&message)) {
        fprintf(stderr, "%s: %s\n", program, message.c_str());
        return 1;
    }
    static std::string music_path;
    music_path = run_file(music_file_name);
    music_file_name = music_path.c_str();
    keep_large_blocks_in_heap();
    start_picture_decoding();  // the workers decode while the window and the GL start up
    int64_t start = read_counter();
    if (kind == tool_window) {
        open_render_window(argc, argv, program, width, height);  // GLUT too
    } else {
        init_glut(program, argc, argv);  // without a display: one line and status 1
        // The soundtrack and the sound device before the window: a failure ends the demo here.
        if (music) init_music();
        if (kind == show_window) setup_window(width, height);
        else setup_display();
    }
    asset_times.window = ms_since(start);
    load_assets();
    return -1;
}

int demo_main(int argc, char **argv) {
    // Our options are read before glutInit, which opens the display: --help and a bad option
    // open nothing. GLUT still gets the whole command line.
    show_options options;
    program_spec program = show_program(&options, program_name(argv[0]));
    int status = read_command_line(program, argc, argv);
    if (options.scale > 0) set_frame_scale(options.scale);
    else set_frame_scale_from_window();
    if (status < 0)
        status = start_program(program.name, &argc, argv, options.windowed ? show_window : show_full_screen,
                               options.window_width, options.window_height, !options.mute);
    if (status >= 0) return status;
    glutDisplayFunc(on_display);
    glutReshapeFunc(on_reshape);
    setup_keys();
    start_show(options);
    glutMainLoop();
    audio_free();
    return 0;
}
