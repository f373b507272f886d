// The 28 pictures of data/: file, wrap mode and what each shows, in load order. The one table
// that tools/make_pictures draws the files by (its CMake list of outputs is read from here
// too) and the texture library loads them by, into tex_NAME for data/NAME.jpg.
#pragma once

struct picture_layout {
    const char *path;  // as the demo opens it, relative to its working directory
    bool clamp;        // GL_CLAMP where the picture must not wrap; else GL_REPEAT
    const char *what;
};

// The file name inside data/ ("redenvi.jpg").
constexpr const char *picture_file(const picture_layout &p) { return p.path + 5; }

enum { picture_count = 28 };
constexpr picture_layout picture_layouts[picture_count] = {
    {"data/redenvi.jpg", false, "red environment map"},
    {"data/red2envi.jpg", false, "red environment map, tilted world"},
    {"data/red3envi.jpg", false, "red environment map, glowing"},
    {"data/red4envi.jpg", false, "red room and spikes"},
    {"data/red5envi.jpg", false, "pink environment map"},
    {"data/red6envi.jpg", false, "red environment map, zoom-glowed"},
    {"data/interfer.jpg", false, "interference rings"},
    {"data/interfr2.jpg", false, "orange and green rings"},
    {"data/blueenvi.jpg", false, "blue environment map"},
    {"data/watenvi.jpg", false, "water environment map"},
    {"data/inf3envi.jpg", false, "lattice environment map"},
    {"data/smoketex.jpg", false, "smoke"},
    {"data/alkutxt.jpg", false, "opening text cards"},
    {"data/alkutxt2.jpg", false, "opening and closing text cards"},
    {"data/greetmap.jpg", true, "greetings, one band each"},
    {"data/noise3.jpg", false, "sparse coloured grains"},
    {"data/tulmix.jpg", false, "first title sheet"},
    {"data/qe2rin.jpg", false, "second title sheet"},
    {"data/crysenvi.jpg", false, "crystal environment map"},
    {"data/text1.jpg", false, "text fragments"},
    {"data/tarsvihr.jpg", true, "title logo"},
    {"data/sidedude.jpg", true, "head in profile"},
    {"data/crossh2.jpg", false, "crosshair panels"},
    {"data/vepsor.jpg", false, "swirling backdrop"},
    {"data/kukka_3d.jpg", false, "flower"},
    {"data/3dstylee.jpg", false, "lit box faces"},
    {"data/loppu.jpg", false, "closing picture"},
    {"data/aeaeni.jpg", true, "sound waves over level bars"},
};
