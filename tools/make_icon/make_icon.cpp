// make-icon: the program's icon, made from a frame of the show (frame_42_3.png, scene 14 at
// demo time 42.3, written by `demo-render --time 42.3 --out frame_42_3.png`): its centred
// square, box-filtered down to each size asked for. The same frame gives the same bytes.
//
//   make-icon FRAME.png SIZE OUT.png [SIZE OUT.png ...]
#include "tools/support/png_out.h"
#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <vector>

int main(int argc, char **argv) {
    if (argc < 4 || argc % 2) return fprintf(stderr, "usage: make-icon FRAME.png SIZE OUT.png [SIZE OUT.png ...]\n"), 2;
    png_image frame = {};
    frame.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&frame, argv[1])) return fprintf(stderr, "make-icon: %s: %s\n", argv[1], frame.message), 1;
    frame.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(frame));
    if (!png_image_finish_read(&frame, nullptr, rgb.data(), 0, nullptr))
        return fprintf(stderr, "make-icon: %s: %s\n", argv[1], frame.message), 1;
    int side = frame.width < frame.height ? frame.width : frame.height;
    int x0 = (frame.width - side) / 2, y0 = (frame.height - side) / 2;
    for (int a = 2; a < argc; a += 2) {
        int size = atoi(argv[a]);
        if (size < 1 || size > side) return fprintf(stderr, "make-icon: size %s: 1 to %d\n", argv[a], side), 2;
        std::vector<unsigned char> icon(size * size * 3);
        // Each icon pixel is the mean of the frame pixels in its box of the square.
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                int sx0 = x * side / size, sx1 = (x + 1) * side / size;
                int sy0 = y * side / size, sy1 = (y + 1) * side / size;
                unsigned sum[3] = {0, 0, 0};
                for (int sy = sy0; sy < sy1; sy++)
                    for (int sx = sx0; sx < sx1; sx++)
                        for (int c = 0; c < 3; c++) sum[c] += rgb[((y0 + sy) * frame.width + x0 + sx) * 3 + c];
                unsigned n = (unsigned)((sx1 - sx0) * (sy1 - sy0));
                for (int c = 0; c < 3; c++) icon[(y * size + x) * 3 + c] = (unsigned char)((sum[c] + n / 2) / n);
            }
        if (!write_png(argv[a + 1], icon.data(), size, size))
            return fprintf(stderr, "make-icon: cannot write %s\n", argv[a + 1]), 1;
    }
    return 0;
}
