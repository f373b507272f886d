/*
 * Draws the pause mark, the key list and the no-sound notice straight over the window, between one
 * begin_window_text and end_window_text. Each frame decides afresh what to show from player_state,
 * the key list's switch and the time since the first frame. The list is placed by the readout's
 * height, so draw_readout has to run first.
 */
#include "player/screen_notes.h"
#include "platform/counter.h"
#include "platform/gl.h"
#include "player/music.h"
#include "player/readout.h"
#include "player/running_show.h"
#include "player/window_text.h"
#include <algorithm>
#include <cstring>

const char key_help_text[] = "Escape, Q               end the show\n"
                             "Space                   pause and resume picture and sound\n"
                             "M                       mute and unmute the sound\n"
                             "Left, Right             one pattern back or on\n"
                             "Page Up, Page Down      the previous or next scene's start\n"
                             "Home                    the start of the show\n"
                             "F, F11, double-click    full screen or a window\n"
                             "Tab                     frames per second, time and scene\n"
                             "?, H                    show or hide these keys\n";

static bool key_help_shown;
// The no-sound notice stays this long after the show's first frame.
static const int64_t notice_ns = 8000000000;
static int64_t first_frame = -1;

void toggle_key_help() { key_help_shown = !key_help_shown; }

// Two upright bars on a dark square near the top right corner, where the text keeps clear.
static void draw_pause_mark(int width) {
    // The square starts 4 pixels inside the corner kept free by the readout. Its bars are 9 wide
    // and 6 apart, with 12 left on either side: 12 + 9 + 6 + 9 + 12 = 48.
    int x = width - corner_mark_room + 4, y = 8;
    glColor3f(0, 0, 0);
    glRecti(x, y, x + 48, y + 48);
    glColor3f(1, 1, 1);
    glRecti(x + 12, y + 10, x + 21, y + 38);
    glRecti(x + 27, y + 10, x + 36, y + 38);
}

// key_help_text line by line, under the readout's lines.
static void draw_key_help() {
    static char line[80];
    // A hidden readout has height 0; one line's room is kept even then, so showing a one-line
    // readout does not shift the list.
    int y = 4 + std::max(readout_height(), text_line_height) + 4;
    for (const char *p = key_help_text; *p; y += text_line_height) {
        size_t n = strcspn(p, "\n");
        // A longer line is cut to 79 characters; p still moves by the full length below, so the
        // rest is not drawn as a line of its own.
        if (n >= sizeof line) n = sizeof line - 1;
        memcpy(line, p, n);
        line[n] = 0;
        draw_text_line(4, y, line);
        p += strcspn(p, "\n");
        // Steps over the newline but not over the final null, which ends the loop.
        if (*p) p++;
    }
}

void draw_screen_notes() {
    int64_t now = read_counter();
    // Taken before the early return, so the notice's eight seconds run from the first call,
    // whatever is on screen.
    if (first_frame < 0) first_frame = now;
    bool notice = no_sound_notice[0] && now - first_frame < notice_ns;
    if (!player_state.paused && !key_help_shown && !notice) return;
    int width, height;
    begin_window_text(&width, &height);
    if (player_state.paused) draw_pause_mark(width);
    if (key_help_shown) draw_key_help();
    if (notice) draw_text_line(4, height - text_line_height - 4, no_sound_notice);
    end_window_text();
}
