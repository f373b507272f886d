// The soundtrack's grid and arrangement: which parts play in which stretch of the show.
// Header-only so that the tests read the same table the synthesizer plays.
#pragma once
#include <cstdint>

enum {
    music_rate = 44100,
    steps_per_bar = 16,       // sixteenth notes; a bar is four beats
    steps_per_pattern = 64,   // the demo's pattern: 16 beats at 139 BPM
    track_steps = 3496,       // 54.625 patterns: the show's 54.5 and a short tail
};

// First sample of sixteenth step s: round(s x 44100 x 60 / (139 x 4)) in exact integers, so
// beat n (step 4n) starts at round(n x 44100 x 60 / 139) and nothing drifts.
inline int64_t step_sample(int64_t s) { return (s * 2 * 661500 + 139) / (2 * 139); }

inline int64_t track_samples() { return step_sample(track_steps); }

enum kick_mode { kick_none, kick_pump, kick_four, kick_end };
enum bass_mode { bass_none, bass_pump, bass_drone, bass_acid, bass_pedal };
enum snare_mode { snare_none, snare_back, snare_roll };
enum hat_mode { hats_none, hats_off, hats_16 };
enum lead_mode { lead_none, lead_theme, lead_high };
enum chords_mode { chords_main, chords_soft };

struct section {
    float start;   // in patterns
    const char *name;
    unsigned char kick, bass, snare, hats, lead, chords;
    float pad, arp, bell, riser;   // part levels, 0 = silent
    bool crash;                    // a cymbal on the section's first step
};

// One row per stretch; the picture changes scene at 8, 10, 11.5, 14, 16, ... 52 and the
// music changes with it. Rows run to the start of the next one.
inline const section *sections(int *count) {
    static const section table[] = {
        {0, "intro", kick_none, bass_none, snare_none, hats_none, lead_none, chords_main, 1, 0.7f, 0, 0.4f, false},
        {2, "pulse", kick_pump, bass_pump, snare_none, hats_none, lead_none, chords_main, 0.8f, 0.6f, 0, 0, false},
        {4, "pulse+hats", kick_pump, bass_pump, snare_none, hats_off, lead_none, chords_main, 0.7f, 0.7f, 0, 0, false},
        {6, "pulse+bell", kick_pump, bass_pump, snare_back, hats_off, lead_none, chords_main, 0.7f, 0.6f, 0.8f, 0, false},
        {7.5f, "fade", kick_none, bass_drone, snare_none, hats_none, lead_none, chords_main, 0.7f, 0.4f, 0, 1, false},
        {8, "build", kick_four, bass_pedal, snare_roll, hats_none, lead_none, chords_main, 0.6f, 0.6f, 0, 1, true},
        {10, "drop", kick_four, bass_pump, snare_back, hats_off, lead_none, chords_main, 0.7f, 0.8f, 0, 0, true},
        {11.5f, "theme", kick_four, bass_pump, snare_back, hats_off, lead_theme, chords_main, 0.6f, 0.5f, 0, 0, true},
        {14, "groove", kick_four, bass_acid, snare_back, hats_16, lead_none, chords_main, 0.6f, 0.8f, 0, 0, true},
        {16, "theme 2", kick_four, bass_pump, snare_back, hats_off, lead_theme, chords_main, 0.6f, 0.5f, 0.5f, 0, true},
        {18, "groove 2", kick_four, bass_pump, snare_back, hats_16, lead_none, chords_main, 0.5f, 0.8f, 0.8f, 0, true},
        {20, "theme 3", kick_four, bass_pump, snare_back, hats_16, lead_high, chords_main, 0.6f, 0.5f, 0, 0, true},
        {22, "breakdown", kick_none, bass_drone, snare_none, hats_none, lead_none, chords_soft, 1, 0, 1, 0, true},
        {26, "breakdown 2", kick_none, bass_drone, snare_none, hats_none, lead_none, chords_soft, 1, 0.6f, 1, 0, false},
        {28, "build 2", kick_four, bass_pedal, snare_none, hats_off, lead_none, chords_main, 0.8f, 0.7f, 0, 0.6f, false},
        {30, "roll", kick_four, bass_pedal, snare_roll, hats_16, lead_none, chords_main, 0.7f, 0.7f, 0, 1, false},
        {32, "drop 2", kick_four, bass_pump, snare_back, hats_off, lead_none, chords_main, 0.3f, 0.9f, 0, 0, true},
        {34, "full", kick_four, bass_pump, snare_back, hats_16, lead_theme, chords_main, 0.7f, 0.5f, 0, 0, true},
        {36, "acid", kick_four, bass_acid, snare_back, hats_16, lead_none, chords_main, 0.5f, 0.7f, 0, 0, true},
        {38, "rise", kick_four, bass_pump, snare_back, hats_off, lead_none, chords_main, 0.7f, 0.7f, 0.8f, 0, true},
        {39.5f, "roll 2", kick_four, bass_pedal, snare_roll, hats_16, lead_none, chords_main, 0.7f, 0.7f, 0, 1, false},
        {40, "climax", kick_four, bass_pump, snare_back, hats_16, lead_high, chords_main, 0.7f, 0.6f, 0, 0, true},
        {42, "climax 2", kick_four, bass_acid, snare_back, hats_16, lead_theme, chords_main, 0.7f, 0.6f, 0.6f, 0, true},
        {43.5f, "climax 3", kick_four, bass_pump, snare_back, hats_16, lead_high, chords_main, 0.7f, 0.7f, 0.6f, 0, true},
        {48, "climax 4", kick_four, bass_acid, snare_back, hats_16, lead_theme, chords_main, 0.7f, 0.8f, 0, 0, true},
        {50, "climax 5", kick_four, bass_pump, snare_back, hats_16, lead_high, chords_main, 0.7f, 0.7f, 0.7f, 0, true},
        {52, "outro", kick_four, bass_pump, snare_none, hats_off, lead_theme, chords_main, 0.8f, 0.4f, 0, 0, true},
        {54, "end", kick_end, bass_drone, snare_none, hats_none, lead_none, chords_main, 0.9f, 0, 0, 0, true},
    };
    *count = sizeof table / sizeof table[0];
    return table;
}

// The section that holds sixteenth step s.
inline const section &section_at(int s) {
    int n;
    const section *t = sections(&n);
    int i = 0;
    while (i + 1 < n && s >= (int)(t[i + 1].start * steps_per_pattern)) i++;
    return t[i];
}

// The one-bar rhythm the opening scene pumps to: hits on sixteenths 0, 6, 10 and 13.
inline bool pump_step(int s) {
    int b = s & 15;
    return b == 0 || b == 6 || b == 10 || b == 13;
}

// Whether a kick starts on step s.
inline bool kick_at(int s) {
    switch (section_at(s).kick) {
    case kick_pump: return pump_step(s);
    case kick_four: return s % 4 == 0;
    case kick_end: return s == 54 * steps_per_pattern;
    default: return false;
    }
}
