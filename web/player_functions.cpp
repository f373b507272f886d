// What the page's player calls besides the frames (show_frames.cpp): the address's options read
// by the Linux program's own readers, the frame's scale and the canvas's size, the scenes by
// time, and the Linux player's clock: the follower that eases the picture onto the sound heard
// and the median lead of a frame, so that both players follow their sound the same way.
#include "platform/command_line.h"
#include "platform/display.h"
#include "player/clock.h"
#include "player/options.h"
#include "show/timeline.h"
#include "show/warm_up.h"
#include <emscripten/emscripten.h>
#include <string>

static sound_follower follower;
static swap_leads leads;

// The text of the last option read: "" when it was good, else what it should be.
static std::string option_message;
static double option_value;

extern "C" {

// The address's options: each returns 1 and keeps the value (web_option_value) when the text
// is good, else 0 with what it should be in web_option_message.
EMSCRIPTEN_KEEPALIVE int web_take_time(const char *text) {
    option_message = take_time(text, &option_value);
    return option_message.empty();
}
EMSCRIPTEN_KEEPALIVE int web_take_audio_offset(const char *text) {
    int ms = 0;
    option_message = take_int(text, -largest_audio_offset_ms, largest_audio_offset_ms, &ms);
    option_value = ms;
    return option_message.empty();
}
// A scale of 1 to 4, or "auto": the largest whose frame fits width x height.
EMSCRIPTEN_KEEPALIVE int web_take_scale(const char *text, int width, int height) {
    int scale = 0;
    option_message = take_scale(text, true, &scale);
    option_value = scale ? scale : largest_scale_within(width, height);
    return option_message.empty();
}
EMSCRIPTEN_KEEPALIVE double web_option_value() { return option_value; }
EMSCRIPTEN_KEEPALIVE const char *web_option_message() { return option_message.c_str(); }

// Before web_start: the frame at n times 640 x 480.
EMSCRIPTEN_KEEPALIVE void web_set_scale(int n) { set_frame_scale(n); }
// The canvas's new size in pixels: the frame is scaled into it, 4:3 kept.
EMSCRIPTEN_KEEPALIVE void web_resize(int width, int height) { window_resized(width, height); }

// A jump's warm-up, capped as the Linux player caps it.
EMSCRIPTEN_KEEPALIVE void web_warm_up_jump(double time) { warm_up_to(time, jump_frames_most); }

EMSCRIPTEN_KEEPALIVE double web_show_end() { return show_end; }
EMSCRIPTEN_KEEPALIVE double web_pattern_seconds() { return pattern_seconds; }
EMSCRIPTEN_KEEPALIVE int web_scene_at(double time) { return scene_number_at((float)time); }
EMSCRIPTEN_KEEPALIVE double web_scene_start(int number) { return scene_start_time(number); }
EMSCRIPTEN_KEEPALIVE int web_scene_count() { return scene_count; }
// The name of scene number 1 to scene_count, "" for any other.
EMSCRIPTEN_KEEPALIVE const char *web_scene_name(int number) {
    return number >= 1 && number <= scene_count ? scene_table[number - 1].name : "";
}

// The clock starts (or goes on after a pause or jump) at seconds of the show: nothing earlier
// is handed out, and the frame lead builds up again.
EMSCRIPTEN_KEEPALIVE void web_clock_start(double seconds) {
    follower = {};
    follower.shown = seconds;
    leads = {};
}
// The seconds to draw for: counter and sound heard in seconds (sound below 0: not yet told,
// the last time is held); never back, never further than tolerance from the sound.
EMSCRIPTEN_KEEPALIVE double web_clock_follow(double counter, double sound, double tolerance) {
    return follow_sound(follower, counter, sound, tolerance);
}
// A frame took this long from the clock read to its drawing done; the lead is their median.
// Capped higher than the demo's: under software GL the browser's GPU process runs two or three
// frames of 100 to 150 ms behind the page, all of which the picture is seen late by.
constexpr double page_lead_limit = 0.5;
EMSCRIPTEN_KEEPALIVE void web_note_frame_lead(double seconds) { note_swap_lead(leads, seconds, page_lead_limit); }
EMSCRIPTEN_KEEPALIVE double web_frame_lead() { return median_swap_lead(leads); }

}  // extern "C"
