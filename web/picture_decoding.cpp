// The browser build has no threads: no picture is decoded ahead, so the texture library
// decodes each one itself as it loads it (assets/picture_decoding.h's way without workers).
#include "assets/picture_decoding.h"

void start_picture_decoding() {}
unsigned char *take_decoded_picture(int, int *, int *) { return nullptr; }
void stop_picture_decoding() {}
