// The 28 pictures of data/, each a pure function that draws it.
#pragma once
#include "assets/picture_layout.h"
#include "platform/measures.h"
#include "tools/make_pictures/picture_kit.h"

// Environment maps and tiling surfaces (env_pictures.cpp).
image draw_redenvi();
image draw_red2envi();
image draw_red3envi();
image draw_red4envi();
image draw_red5envi();
image draw_red6envi();
image draw_blueenvi();
image draw_watenvi();
image draw_inf3envi();
image draw_crysenvi();
image draw_smoketex();
image draw_noise3();
image draw_interfer();
image draw_interfr2();
image draw_3dstylee();
image draw_vepsor();

// Text sheets (text_pictures.cpp).
image draw_tulmix();
image draw_qe2rin();
image draw_alkutxt();
image draw_alkutxt2();
image draw_greetmap();
image draw_text1();

// Pictures and panels (art_pictures.cpp).
image draw_tarsvihr();
image draw_loppu();
image draw_aeaeni();
image draw_sidedude();
image draw_kukka_3d();
image draw_crossh2();
