// make-pictures: draws the demo's 28 pictures (assets/picture_layout.h) and writes them as
// JPEG files.
//
//   make-pictures DIR            writes DIR/redenvi.jpg ... DIR/aeaeni.jpg
//   make-pictures DIR NAME...    writes only the named pictures (NAME as in redenvi.jpg)
#include "tools/make_pictures/pictures.h"
#include <cstdio>
#include <cstring>
#include <string>

// One drawing function per row of picture_layouts, in its order.
static image (*const draw[picture_count])() = {
    draw_redenvi,  draw_red2envi, draw_red3envi, draw_red4envi, draw_red5envi,  draw_red6envi,
    draw_interfer, draw_interfr2, draw_blueenvi, draw_watenvi,  draw_inf3envi,  draw_smoketex,
    draw_alkutxt,  draw_alkutxt2, draw_greetmap, draw_noise3,   draw_tulmix,    draw_qe2rin,
    draw_crysenvi, draw_text1,    draw_tarsvihr, draw_sidedude, draw_crossh2,   draw_vepsor,
    draw_kukka_3d, draw_3dstylee, draw_loppu,    draw_aeaeni,
};

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: make-pictures DIR [NAME.jpg ...]\n");
        return 2;
    }
    int written = 0;
    for (int p = 0; p < picture_count; p++) {
        const char *name = picture_file(picture_layouts[p]);
        bool wanted = argc == 2;
        for (int i = 2; i < argc; i++) wanted |= strcmp(argv[i], name) == 0;
        if (!wanted) continue;
        std::string path = std::string(argv[1]) + "/" + name;
        if (!write_jpeg(path, draw[p]())) {
            fprintf(stderr, "make-pictures: cannot write %s\n", path.c_str());
            return 1;
        }
        written++;
    }
    if (written != (argc == 2 ? picture_count : argc - 2)) {
        fprintf(stderr, "make-pictures: unknown picture name\n");
        return 2;
    }
    return 0;
}
