// make-pictures: draws the demo's 28 pictures and writes them as JPEG files.
//
//   make-pictures DIR            writes DIR/redenvi.jpg ... DIR/aeaeni.jpg
//   make-pictures DIR NAME...    writes only the named pictures (NAME as in redenvi.jpg)
#include "tools/make_pictures/pictures.h"
#include <cstdio>
#include <cstring>
#include <string>

const picture all_pictures[28] = {
    {"redenvi.jpg", draw_redenvi},   {"red2envi.jpg", draw_red2envi}, {"red3envi.jpg", draw_red3envi},
    {"red4envi.jpg", draw_red4envi}, {"red5envi.jpg", draw_red5envi}, {"red6envi.jpg", draw_red6envi},
    {"interfer.jpg", draw_interfer}, {"interfr2.jpg", draw_interfr2}, {"blueenvi.jpg", draw_blueenvi},
    {"watenvi.jpg", draw_watenvi},   {"inf3envi.jpg", draw_inf3envi}, {"smoketex.jpg", draw_smoketex},
    {"alkutxt.jpg", draw_alkutxt},   {"alkutxt2.jpg", draw_alkutxt2}, {"greetmap.jpg", draw_greetmap},
    {"noise3.jpg", draw_noise3},     {"tulmix.jpg", draw_tulmix},     {"qe2rin.jpg", draw_qe2rin},
    {"crysenvi.jpg", draw_crysenvi}, {"text1.jpg", draw_text1},       {"tarsvihr.jpg", draw_tarsvihr},
    {"sidedude.jpg", draw_sidedude}, {"crossh2.jpg", draw_crossh2},   {"vepsor.jpg", draw_vepsor},
    {"kukka_3d.jpg", draw_kukka_3d}, {"3dstylee.jpg", draw_3dstylee}, {"loppu.jpg", draw_loppu},
    {"aeaeni.jpg", draw_aeaeni},
};

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: make-pictures DIR [NAME.jpg ...]\n");
        return 2;
    }
    int written = 0;
    for (const picture &p : all_pictures) {
        bool wanted = argc == 2;
        for (int i = 2; i < argc; i++) wanted |= strcmp(argv[i], p.name) == 0;
        if (!wanted) continue;
        std::string path = std::string(argv[1]) + "/" + p.name;
        if (!write_jpeg(path, p.draw())) {
            fprintf(stderr, "make-pictures: cannot write %s\n", path.c_str());
            return 1;
        }
        written++;
    }
    if (written != (argc == 2 ? 28 : argc - 2)) {
        fprintf(stderr, "make-pictures: unknown picture name\n");
        return 2;
    }
    return 0;
}
