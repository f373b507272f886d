#include "player/readout.h"
#include "platform/counter.h"
#include "platform/display.h"
#include "platform/gl.h"
#include "player/running_show.h"
#include "show/timeline.h"
#include <cstdio>
#include <initializer_list>

static bool shown;
static char line[96];

// Frame times are summed over about half a second, then the line's figures are renewed.
static const int64_t window_ns = 500000000;
static int64_t last_frame = -1, summed_ns, longest_ns;
static int frames;
static double fps, mean_ms, longest_ms;

void toggle_readout() { shown = !shown; }

void restart_frame_rate() { last_frame = -1; }

static void count_frame() {
    int64_t now = read_counter();
    if (last_frame >= 0) {
        int64_t interval = now - last_frame;
        summed_ns += interval;
        longest_ns = interval > longest_ns ? interval : longest_ns;
        frames++;
    }
    last_frame = now;
    if (summed_ns >= window_ns) {
        fps = frames * 1e9 / summed_ns;
        mean_ms = summed_ns / 1e6 / frames;
        longest_ms = longest_ns / 1e6;
        summed_ns = longest_ns = 0;
        frames = 0;
    }
}

void draw_readout() {
    if (show.paused) restart_frame_rate();  // a held frame is shown only when asked for
    else count_frame();
    if (!shown) return;
    // The frame's size beside the rate: at --scale N the frames are N x N times the pixels.
    snprintf(line, sizeof line, "%5.1f fps  %5.1f ms  max %5.1f ms  %dx%d  time %7.3f  scene %2d%s", fps,
             mean_ms, longest_ms, frame_width, frame_height, show.demo_time, scene_number_at(show.demo_time),
             show.paused ? "  paused" : "");
    int width, height;
    target_window(&width, &height);
    glPushAttrib(all_attrib_bits);
    for (GLenum state : {GL_TEXTURE_2D, GL_LIGHTING, GL_DEPTH_TEST, GL_BLEND, GL_FOG, GL_CULL_FACE,
                         GL_ALPHA_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_COLOR_LOGIC_OP})
        glDisable(state);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);  // window pixels, y down
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // 9 x 15 pixel characters on a dark band.
    int text_width = glutBitmapLength(GLUT_BITMAP_9_BY_15, (const unsigned char *)line);
    glColor3f(0, 0, 0);
    glRecti(4, 4, 12 + text_width, 25);
    glColor3f(1, 1, 0.6f);
    glRasterPos2i(8, 20);
    glutBitmapString(GLUT_BITMAP_9_BY_15, (const unsigned char *)line);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();  // the matrix mode, viewport and states come back
    target_frame();
}
