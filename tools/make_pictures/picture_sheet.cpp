// picture-sheet: one PNG with all 28 pictures of data/ side by side, each with its name, read
// back through the demo's own loader so the sheet shows what the demo gets.
//
//   picture-sheet DATA_DIR OUT.png
#include "assets/textures.h"
#include "tools/support/image.h"
#include "tools/support/text.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: picture-sheet DATA_DIR OUT.png\n");
        return 2;
    }
    const int cols = 7, thumb = 256, label = 28, gap = 8;
    const int cell_w = thumb + gap, cell_h = thumb + label + gap;
    image sheet = make_image(cols * cell_w + gap, (texture_file_count + cols - 1) / cols * cell_h + gap, {0.12f, 0.12f, 0.14f});
    mask names = make_mask(sheet.width, sheet.height);
    text_style style = {font_sans, 16, 1};
    for (int i = 0; i < texture_file_count; i++) {
        const char *name = strchr(texture_file_table[i].path, '/') + 1;
        std::string path = std::string(argv[1]) + "/" + name;
        int w, h;
        unsigned char *px = load_jpeg(path.c_str(), &w, &h);
        int x0 = gap + (i % cols) * cell_w, y0 = gap + (i / cols) * cell_h;
        char text[64];
        snprintf(text, sizeof text, "%s  %dx%d", name, px ? w : 0, px ? h : 0);
        draw_text(names, style, text, (float)x0, y0 + thumb + 20.0f);
        if (!px) continue;
        paste_shrunk(sheet, x0, y0, thumb, thumb, px, w, h);
        free(px);
    }
    add_mask(sheet, names, {0.9f, 0.9f, 0.9f});
    if (!write_png(argv[2], sheet)) {
        fprintf(stderr, "picture-sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
