// screen-probe: reads the X screen and prints its size and the box holding every pixel that
// is not black: "WIDTH HEIGHT LEFT TOP RIGHT BOTTOM" (the box is -1 -1 -1 -1 when all is black).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>

int main() {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return fprintf(stderr, "screen-probe: no display\n"), 1;
    Window root = DefaultRootWindow(display);
    XWindowAttributes a;
    XGetWindowAttributes(display, root, &a);
    XImage *img = XGetImage(display, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return fprintf(stderr, "screen-probe: cannot read the screen\n"), 1;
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
    XDestroyImage(img);
    XCloseDisplay(display);
    return 0;
}
