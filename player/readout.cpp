#include "player/readout.h"
#include "platform/counter.h"
#include "platform/display.h"
#include "player/running_show.h"
#include "player/window_text.h"
#include "show/timeline.h"
#include <cstdio>
#include <utility>

static bool shown;
static char line[160];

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

void show_time_text(float demo_time, char *text, size_t size) {
    // Whole seconds, cut down rather than rounded: 59.9 s is still 0:59.
    auto m_ss = [](double seconds) {
        long whole = (long)(seconds < 0 ? 0 : seconds);
        return std::make_pair(whole / 60, whole % 60);
    };
    auto now = m_ss(demo_time * pattern_seconds), all = m_ss(show_end * pattern_seconds);
    snprintf(text, size, "%ld:%02ld / %ld:%02ld", now.first, now.second, all.first, all.second);
}

void draw_readout() {
    if (player_state.paused) restart_frame_rate();  // a held frame is shown only when asked for
    else count_frame();
    if (!shown) return;
    char clock[32];
    show_time_text(player_state.demo_time, clock, sizeof clock);
    int scene = scene_number_at(player_state.demo_time);
    // The frame's size beside the rate: at --scale N the frames are N x N times the pixels.
    snprintf(line, sizeof line, "%5.1f fps  %5.1f ms  max %5.1f ms  %dx%d  %s  time %7.3f  scene %2d %s%s%s", fps,
             mean_ms, longest_ms, frame_width, frame_height, clock, player_state.demo_time, scene,
             scene > 0 ? scene_table[scene - 1].name : "", player_state.paused ? "  paused" : "", player_state.silenced ? "  sound off" : "");
    int width, height;
    begin_window_text(&width, &height);
    draw_text_line(4, 4, line);
    end_window_text();
}
