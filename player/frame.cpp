#include "player/frame.h"
#include "fx/gl_setup.h"
#include "platform/display.h"
#include "platform/screen_awake.h"
#include "platform/gl.h"
#include "player/clock.h"
#include "player/keys.h"
#include "player/music.h"
#include "player/readout.h"
#include "player/running_show.h"
#include "player/screen_notes.h"
#include "show/timeline.h"

// The time of this frame: the clock's, or while paused the held frame's (or where a jump made
// while paused went).
static float frame_time(double jumped_to) {
    if (!player_state.paused) return clock_demo_time();
    return jumped_to >= 0 ? (float)jumped_to : player_state.demo_time;
}

void on_display() {
    double jumped_to = run_pending_jump();
    player_state.demo_time = frame_time(jumped_to);
    glPushAttrib(all_attrib_bits);
    glColor3f(1, 1, 1);
    if (!music_playing()) end_show();
    if (player_state.demo_time > show_end) end_show();
    // Paused, the frame on screen is shown again rather than drawn again (the noise and the
    // effects that build on earlier frames would move); a window that keeps no frame of its
    // own is drawn again for the same time.
    if (!player_state.paused || jumped_to >= 0 || !frame_is_offscreen()) draw_frame(player_state.demo_time);
    present_frame();
    draw_readout();
    draw_screen_notes();
    glutSwapBuffers();
    // Paced to the refresh, a swap may be queued and the frame seen only at a later refresh:
    // the wait for it is taken here, so the clock's lead (read to swap) includes it and the
    // frames queue no deeper than one.
    if (swaps_paced()) glFinish();
    if (!player_state.paused) clock_frame_swapped(read_counter());  // its time was read from the clock
    after_frame();
    // Paused, frames come only when a key or the window asks for one.
    if (!player_state.paused) {
        screen_awake_tick();
        glutPostRedisplay();
    }
    glPopAttrib();
}
