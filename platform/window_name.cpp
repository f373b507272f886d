#include "platform/window_name.h"
#include "platform/gl.h"
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <vector>

static struct {
    const uint32_t *pixels = nullptr;
    size_t length = 0;
} icon;

void set_show_icon(const uint32_t *pixels, size_t length) {
    icon.pixels = pixels;
    icon.length = length;
}

// Xlib hands 32-bit property items over as longs, so the icon's pixels are widened here.
void name_current_window(const char *title) {
    glutSetWindowTitle(title);
    Display *x = glXGetCurrentDisplay();
    if (!x) return;
    char name[] = "tarsipel";
    XClassHint hint = {name, name};
    XSetClassHint(x, glXGetCurrentDrawable(), &hint);
    if (icon.length) {
        std::vector<unsigned long> items(icon.pixels, icon.pixels + icon.length);
        XChangeProperty(x, glXGetCurrentDrawable(), XInternAtom(x, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                        PropModeReplace, (const unsigned char *)items.data(), (int)items.size());
    }
    XFlush(x);  // now, not at the first frame after the assets
}
