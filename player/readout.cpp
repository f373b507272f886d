#include "player/readout.h"
#include "platform/counter.h"
#include "platform/display.h"
#include "player/running_show.h"
#include "player/window_text.h"
#include "show/timeline.h"
#include <cstdio>
#include <cstring>
#include <utility>

static bool shown;
static int shown_lines;  // lines drawn in the last frame
static char text[192];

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

int lay_out_lines(const char *const *pieces, int count, int columns, char *text, size_t size) {
    size_t used = 0;
    int lines = 0, column = 0;  // column: the characters on the line so far
    if (size) text[0] = 0;
    for (int i = 0; i < count; i++) {
        int n = (int)strlen(pieces[i]);
        if (!n) continue;
        const char *gap = lines == 0 ? "" : column + 2 + n > columns ? "\n" : "  ";
        if (lines == 0 || *gap == '\n') lines++, column = 0;
        else column += 2;
        int wrote = snprintf(text + used, size - used, "%s%s", gap, pieces[i]);
        if (wrote < 0 || used + wrote >= size) {
            text[used] = 0;  // only whole pieces
            break;
        }
        used += wrote;
        column += n;
    }
    return lines;
}

// The pieces of the line, in fixed buffers: nothing is allocated per frame.
static char rate[24], mean[24], longest[24], size_text[24], clock_text[32], time_text[24], scene_text[64];

void draw_readout() {
    if (player_state.paused) restart_frame_rate();  // a held frame is shown only when asked for
    else count_frame();
    shown_lines = 0;
    if (!shown) return;
    show_time_text(player_state.demo_time, clock_text, sizeof clock_text);
    int scene = scene_number_at(player_state.demo_time);
    snprintf(rate, sizeof rate, "%5.1f fps", fps);
    snprintf(mean, sizeof mean, "%5.1f ms", mean_ms);
    snprintf(longest, sizeof longest, "max %5.1f ms", longest_ms);
    // The frame's size beside the rate: at --scale N the frames are N x N times the pixels.
    snprintf(size_text, sizeof size_text, "%dx%d", frame_width, frame_height);
    snprintf(time_text, sizeof time_text, "time %7.3f", player_state.demo_time);
    snprintf(scene_text, sizeof scene_text, "scene %2d %s", scene, scene > 0 ? scene_table[scene - 1].name : "");
    const char *pieces[] = {rate, mean, longest, size_text, clock_text, time_text, scene_text,
                            player_state.paused ? "paused" : "", player_state.silenced ? "sound off" : ""};
    int width, height;
    begin_window_text(&width, &height);
    // Whole pieces on as many lines as the window needs, clear of the pause mark's corner.
    int columns = (width - 4 - 8 - corner_mark_room) / text_width("0");
    shown_lines = lay_out_lines(pieces, sizeof pieces / sizeof *pieces, columns > 0 ? columns : 1, text, sizeof text);
    int y = 4;
    for (char *line = text; line; y += text_line_height) {
        char *end = strchr(line, '\n');
        if (end) *end = 0;
        draw_text_line(4, y, line);
        line = end ? end + 1 : nullptr;
    }
    end_window_text();
}

int readout_height() { return shown_lines * text_line_height; }
