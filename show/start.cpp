#include "show/start.h"
#include "assets/meshes.h"
#include "assets/picture_decoding.h"
#include "assets/textures.h"
#include "fx/gl_setup.h"
#include "fx/glow_tiles.h"
#include "fx/pixel_shortcuts.h"
#include "fx/point_cover.h"
#include "fx/procedural.h"
#include "platform/counter.h"
#include "platform/display.h"
#include "platform/failure_window.h"
#include "platform/heap.h"
#include "platform/run_files.h"
#include "scenes/scenes.h"
#include "show/warm_up.h"
#include <cstdio>
#include <string>

asset_load_times asset_times;

static double ms_since(int64_t start) { return (read_counter() - start) / 1e6; }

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
    note_show_start();
}

void on_reshape(int width, int height) {
    window_resized(width, height);
    load_perspective(90, 0.1, 100);
}

int start_program(const char *program, int *argc, char **argv, window_kind kind, int width, int height,
                  void (*before_window)()) {
    std::string message;
    if (!find_run_files(&message)) {
        message = std::string(program) + ": " + message;
        fprintf(stderr, "%s\n", message.c_str());
        show_failure(message.c_str(), 1);
        return 1;
    }
    keep_large_blocks_in_heap();
    start_picture_decoding();  // the workers decode while the window and the GL start up
    int64_t start = read_counter();
    if (kind == tool_window) {
        open_render_window(argc, argv, program, width, height);  // GLUT too
        on_reshape(width, height);
    } else {
        init_glut(program, argc, argv);  // without a display: one line and status 1
        if (before_window) before_window();
        if (kind == windowed_show) setup_window(width, height);
        else setup_display();
    }
    asset_times.window = ms_since(start);
    load_assets();
    return -1;
}
