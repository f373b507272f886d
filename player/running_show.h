// The running player's state: the one record of what the demo's callbacks share about the
// show that is playing (the show itself, as a function of its time, is the show library's).
// Each field names the one place that writes it; everything else only reads.
#pragma once

struct running_show {
    // The demo time (patterns) of the frame on screen: written by on_display alone, from the
    // clock, or from a jump made while paused.
    float demo_time = 0;
    // A frame of the show has been shown, so keys act (after_frame).
    bool running = false;
    // Picture and sound held (toggle_pause).
    bool paused = false;
    // The demo time a key asked to jump to, made at the next frame; negative: none (jump_to,
    // run_pending_jump).
    double pending_jump = -1;
    // No sound device: the clock alone drives the show (--mute: demo_main; a device that
    // cannot be opened: init_music).
    bool muted = false;
    // The sound faded out by M while the music plays on unheard (toggle_sound).
    bool silenced = false;
    // Seconds the picture is held back against the sound (--audio-offset; negative: ahead),
    // for sound systems that play later than they report (a Bluetooth headset: 150 to 250 ms)
    // (start_show).
    double audio_offset = 0;
};
extern running_show player_state;

// Ends the show as it ends after its last frame, when the music stops or on Escape: the
// runtime's exit with status 0 (the sound device is closed at exit: player/music.h).
[[noreturn]] void end_show();
