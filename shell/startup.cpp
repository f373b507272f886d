#include "shell/startup.h"
#include "assets/meshes.h"
#include "assets/textures.h"
#include "fx/procedural.h"
#include "shell/audio.h"
#include "shell/clock.h"
#include "shell/display.h"
#include "shell/gl.h"
#include "shell/music.h"
#include "shell/timeline.h"
#include <cstdio>
#include <ctime>

void load_assets() {
    build_meshes();  // first: it takes the first 3000 values of lcg_random
    build_plasma_tables(11.4f);
    load_all_textures();
}

int demo_main(int argc, char **argv) {
    // Without a display GLUT would end the program with its own terse message.
    if (!display_available(argc, argv)) {
        fprintf(stderr, "demo: no display found: run it from a graphical session, or with xvfb-run ./demo\n");
        return 1;
    }
    glutInit(&argc, argv);
    setup_display();
    load_assets();
    glutDisplayFunc(on_display);
    glutReshapeFunc(on_reshape);
    glutKeyboardFunc(on_key);
    init_music();
    timespec pause = {2, 0};  // no events are handled during the pause
    while (nanosleep(&pause, &pause) != 0) {}
    start_music();
    start_clock();
    glutMainLoop();
    audio_free();
    return 0;
}
