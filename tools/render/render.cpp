// demo-render: draws frames of the demo offline, through the demo's own start-up and frame
// function, and writes them as PNG files.
//
//   demo-render --time T --out FILE.png [--time T --out FILE.png ...]
//
// T is a demo time in patterns, 0 to 54.5. Frames are rendered in increasing time order in
// one process. Before each one the renderer plays the frames of a 60 fps run over the quarter
// pattern leading up to it, so that effects that carry state between frames look as they do
// in a real run. Needs an X display for the GL context; never opens a sound device.
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/gl.h"
#include "shell/timeline.h"
#include "tools/support/png_out.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

struct request { double time; std::string out; };

static const double frame_step = 139.0 / 960.0 / 60.0;  // one 60 fps frame, in patterns
static const double warm_up = 0.25;

[[noreturn]] static void usage_error(const char *what, const char *value) {
    fprintf(stderr, "demo-render: %s%s%s (usage: demo-render --time T --out FILE.png ...)\n",
            what, value ? " " : "", value ? value : "");
    exit(2);
}

static double parse_time(const char *text) {
    char *end = nullptr;
    errno = 0;
    double t = strtod(text, &end);
    if (end == text || *end || errno || !std::isfinite(t)) usage_error("not a time:", text);
    if (t < 0 || t > 54.5) usage_error("time outside 0 to 54.5:", text);
    return t;
}

// Refuses a path whose folder is missing or read-only before any frame is drawn.
static void check_writable(const std::string &path) {
    std::string dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    if (access(dir.c_str(), W_OK) != 0 || (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)) {
        fprintf(stderr, "demo-render: cannot write %s: %s\n", path.c_str(), strerror(errno));
        exit(1);
    }
}

static std::vector<request> parse_args(int argc, char **argv) {
    std::vector<request> requests;
    bool have_time = false;
    double time = 0;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (i + 1 >= argc) usage_error("missing value after", arg);
        if (!strcmp(arg, "--time")) {
            if (have_time) usage_error("--time without --out before", argv[i + 1]);
            time = parse_time(argv[++i]);
            have_time = true;
        } else if (!strcmp(arg, "--out")) {
            if (!have_time) usage_error("--out without --time:", argv[i + 1]);
            requests.push_back({time, argv[++i]});
            have_time = false;
        } else {
            usage_error("unknown argument", arg);
        }
    }
    if (have_time) usage_error("--time without --out", nullptr);
    if (requests.empty()) usage_error("nothing to render", nullptr);
    for (const request &r : requests) check_writable(r.out);
    std::stable_sort(requests.begin(), requests.end(),
                     [](const request &a, const request &b) { return a.time < b.time; });
    return requests;
}

static void render(double time) {
    demo_time = (float)time;
    glPushAttrib(0xFFFFF);
    glColor3f(1, 1, 1);
    draw_frame(demo_time);
    glPopAttrib();
}

int main(int argc, char **argv) {
    std::vector<request> requests = parse_args(argc, argv);
    int glut_argc = 1;
    open_render_window(&glut_argc, argv, "demo-render");
    load_assets();

    static unsigned char rgb[frame_width * frame_height * 3];
    int index = 0;
    for (const request &r : requests) {
        int frames = (int)std::floor(std::min(r.time, warm_up) / frame_step);
        for (int k = frames; k >= 1; k--) render(r.time - k * frame_step);
        render(r.time);
        read_frame(rgb);
        if (!write_png(r.out.c_str(), rgb, frame_width, frame_height)) {
            fprintf(stderr, "demo-render: cannot write %s: %s\n", r.out.c_str(), strerror(errno));
            return 1;
        }
        fprintf(stderr, "demo-render: %d/%d time %.4f -> %s\n", ++index, (int)requests.size(),
                r.time, r.out.c_str());
    }
    return 0;
}
