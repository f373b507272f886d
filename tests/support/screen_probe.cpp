// screen-probe: reads the X screen and prints its size and the box holding every pixel that
// is not black: "WIDTH HEIGHT LEFT TOP RIGHT BOTTOM" (the box is -1 -1 -1 -1 when all is black).
// screen-probe --hash X Y W H: prints the 64-bit FNV-1a hash (16 hex digits) of the RGB bytes
// of that part of the screen, top row first, as demo-render --hashes hashes a frame.
// screen-probe --saver: "on" while the X screen saver has the screen blanked, else "off" (a
// virtual screen is "blanked" in the server's state only: its pixels stay as they were).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

int main(int argc, char **argv) {
    bool hash = argc == 6 && !strcmp(argv[1], "--hash"), saver = argc == 2 && !strcmp(argv[1], "--saver");
    if (argc != 1 && !hash && !saver) return fprintf(stderr, "usage: screen-probe [--hash X Y W H | --saver]\n"), 2;
    Display *display = XOpenDisplay(nullptr);
    if (!display) return fprintf(stderr, "screen-probe: no display\n"), 1;
    if (saver) {
        XScreenSaverInfo *info = XScreenSaverAllocInfo();
        if (!info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
            return fprintf(stderr, "screen-probe: no screen saver extension\n"), 1;
        puts(info->state == ScreenSaverOn ? "on" : "off");
        XFree(info);
        XCloseDisplay(display);
        return 0;
    }
    Window root = DefaultRootWindow(display);
    XWindowAttributes a;
    XGetWindowAttributes(display, root, &a);
    int x0 = 0, y0 = 0, w = a.width, h = a.height;
    if (hash) x0 = atoi(argv[2]), y0 = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
    XImage *img = w > 0 && h > 0 ? XGetImage(display, root, x0, y0, w, h, AllPlanes, ZPixmap) : nullptr;
    if (!img) return fprintf(stderr, "screen-probe: cannot read the screen\n"), 1;
    if (hash) {
        uint64_t sum = 14695981039346656037ull;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                unsigned long p = XGetPixel(img, x, y);
                for (int shift : {16, 8, 0}) sum = (sum ^ ((p >> shift) & 0xFF)) * 1099511628211ull;
            }
        printf("%016llx\n", (unsigned long long)sum);
    } else {
        int left = -1, top = -1, right = -1, bottom = -1;
        for (int y = 0; y < a.height; y++)
            for (int x = 0; x < a.width; x++) {
                if ((XGetPixel(img, x, y) & 0xFFFFFF) == 0) continue;
                if (left < 0 || x < left) left = x;
                if (x > right) right = x;
                if (top < 0) top = y;
                bottom = y;
            }
        printf("%d %d %d %d %d %d\n", a.width, a.height, left, top, right, bottom);
    }
    XDestroyImage(img);
    XCloseDisplay(display);
    return 0;
}
