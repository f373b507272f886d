#include "song.h"
#include "dsp.h"
#include "score.h"

// A minor. Chords by bar: the main loop Am F C G, and F G Em Am for the breakdown.
struct chord {
    int bass;       // MIDI note of the bass root, A1..G2
    int notes[3];   // the pad's voicing around middle C
};
static const chord chord_am = {33, {57, 60, 64}}, chord_f = {41, {57, 60, 65}},
                   chord_c = {36, {55, 60, 64}}, chord_g = {43, {55, 59, 62}},
                   chord_em = {40, {55, 59, 64}};
static const chord *const main_loop[4] = {&chord_am, &chord_f, &chord_c, &chord_g};
static const chord *const soft_loop[4] = {&chord_f, &chord_g, &chord_em, &chord_am};

// Melodies as scale degrees of A natural minor (0 = A4), eight bars each.
struct note_event {
    signed char bar, step, len, degree;
};
static const note_event theme_main[] = {
    {0, 0, 3, 0}, {0, 3, 3, 2}, {0, 6, 4, 4}, {0, 10, 3, 3}, {0, 13, 3, 2},
    {1, 0, 3, 0}, {1, 3, 3, 2}, {1, 6, 4, 5}, {1, 10, 3, 4}, {1, 13, 3, 2},
    {2, 0, 3, -1}, {2, 3, 3, 2}, {2, 6, 4, 4}, {2, 10, 6, 6},
    {3, 0, 6, 3}, {3, 6, 4, 1}, {3, 10, 3, -1}, {3, 13, 3, 1},
    {4, 0, 3, 0}, {4, 3, 3, 2}, {4, 6, 4, 4}, {4, 10, 6, 7},
    {5, 0, 3, 7}, {5, 3, 3, 6}, {5, 6, 4, 5}, {5, 10, 3, 4}, {5, 13, 3, 2},
    {6, 0, 6, 4}, {6, 6, 4, 6}, {6, 10, 3, 4}, {6, 13, 3, 2},
    {7, 0, 6, 3}, {7, 6, 4, 4}, {7, 10, 3, 3}, {7, 13, 3, 1},
};
static const note_event theme_soft[] = {
    {0, 0, 6, 2}, {0, 6, 4, 4}, {0, 10, 6, 5},
    {1, 0, 6, 4}, {1, 6, 4, 3}, {1, 10, 6, 1},
    {2, 0, 6, 1}, {2, 6, 4, 2}, {2, 10, 6, 4},
    {3, 0, 16, 0},
    {4, 0, 6, 7}, {4, 6, 4, 6}, {4, 10, 6, 5},
    {5, 0, 6, 6}, {5, 6, 4, 4}, {5, 10, 6, 3},
    {6, 0, 6, 4}, {6, 6, 4, 3}, {6, 10, 6, 1},
    {7, 0, 10, 2}, {7, 10, 6, 0},
};

static int degree_note(int degree) {
    static const int scale[7] = {0, 2, 3, 5, 7, 8, 10};
    int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    return 69 + 12 * octave + scale[degree - 7 * octave];
}

// The melody note that starts on step s, or null.
static const note_event *melody_at(int s, bool soft) {
    const note_event *m = soft ? theme_soft : theme_main;
    int n = soft ? sizeof theme_soft / sizeof *theme_soft : sizeof theme_main / sizeof *theme_main;
    int bar = (s / steps_per_bar) % 8, step = s % steps_per_bar;
    for (int i = 0; i < n; i++)
        if (m[i].bar == bar && m[i].step == step) return &m[i];
    return nullptr;
}

static double pan_l(double p) { return std::sqrt(0.5 * (1 - p)); }
static double pan_r(double p) { return std::sqrt(0.5 * (1 + p)); }

// --- voices -------------------------------------------------------------------------------

struct kick_voice {
    double t = 1e9, phase = 0, vel = 0, choke = 1;
    double next(noise &rng) {
        if (t > 0.5) return 0;
        double hz = 46 + 210 * std::exp(-t / 0.018);
        double amp = std::exp(-t / 0.15) * vel * choke;
        double v = std::sin(two_pi * phase) * amp + rng.next() * 0.25 * vel * std::exp(-t / 0.0015);
        phase += hz * sample_time;
        t += sample_time;
        return std::tanh(1.8 * v) / std::tanh(1.8);
    }
};

struct snare_voice {
    double t = 1e9, vel = 0, phase = 0;
    svf body;
    double next(noise &rng) {
        if (t > 0.6) return 0;
        // Three quick bursts ahead of the tail give the hand-clap smear.
        double burst = t < 0.022 ? 1 - std::fmod(t, 0.0073) / 0.0073 * 0.7 : 1;
        body.run(rng.next(), 1700, 1.1);
        double tone = std::sin(two_pi * phase) * std::exp(-t / 0.035);
        phase += (175 + 60 * std::exp(-t / 0.01)) * sample_time;
        double v = (body.band * 1.6 * burst * std::exp(-t / 0.11) + tone * 0.5) * vel;
        t += sample_time;
        return v;
    }
};

struct hat_voice {
    double t = 1e9, vel = 0, decay = 0.03;
    svf hp;
    double next(noise &rng) {
        hp.run(rng.next(), 8500, 0.8);
        if (t > 8 * decay) return 0;
        double v = hp.high * std::exp(-t / decay) * vel;
        t += sample_time;
        return v;
    }
};

struct bass_voice {
    double hz = 55, t = 1e9, cutoff = 300, env_amount = 1800, decay = 0.12, q = 1.2;
    saw_osc saw;
    sine_osc sub;
    svf filter;
    adsr amp{0.002, 0.15, 0.8, 0.01};
    int64_t off_at = -1;
    double next(int64_t sample) {
        if (sample == off_at) amp.release();
        double a = amp.next();
        double env = std::exp(-t / decay);
        filter.run(saw.next(hz), cutoff + env_amount * env, q);
        t += sample_time;
        // The resonant peak is loud: pay it back so the acid line stays under the kick.
        return (filter.low * 0.9 / (1 + 0.25 * q) + sub.next(hz) * 0.6) * a;
    }
};

struct lead_voice {
    double hz = 440, target = 440, t = 1e9;
    saw_osc saw_a, saw_b;
    pulse_osc low;
    svf filter;
    adsr amp{0.004, 0.35, 0.65, 0.12};
    int64_t off_at = -1;
    void play(int note, int64_t start, int64_t end) {
        target = note_hz(note);
        if (amp.stage == 0 || amp.stage == 3) hz = target;   // glide only when legato
        amp.gate();
        t = 0;
        off_at = end - (end - start) / 8;
    }
    double next(int64_t sample) {
        if (sample == off_at) amp.release();
        double a = amp.next();
        if (a == 0 && amp.stage == 0) return 0;
        hz += (target - hz) * 0.004;
        double vib = t > 0.15 ? 1 + 0.006 * std::sin(two_pi * 5.5 * t) * std::min(1.0, (t - 0.15) * 4) : 1;
        double f = hz * vib;
        double v = saw_a.next(f * 1.004) + saw_b.next(f * 0.996) + 0.5 * low.next(f * 0.5, 0.4);
        filter.run(v, 1400 + 4200 * std::exp(-t / 0.25), 1.3);
        t += sample_time;
        return filter.low * a * 0.16;
    }
};

struct bell_voice {
    double hz = 0, t = 1e9, vel = 0, cp = 0, mp = 0;
    double next() {
        if (t > 2.5) return 0;
        double index = 0.4 + 2.6 * std::exp(-t / 0.25);
        double m = std::sin(two_pi * mp) * index;
        double v = std::sin(two_pi * cp + m) * std::exp(-t / 0.7) * vel;
        mp += 2 * hz * sample_time;
        cp += hz * sample_time;
        if (mp >= 1) mp -= 1;
        if (cp >= 1) cp -= 1;
        t += sample_time;
        return v * std::min(1.0, t / 0.002);
    }
};

struct arp_voice {
    double hz = 440, t = 1e9, vel = 0;
    pulse_osc osc;
    svf filter;
    double next(double brightness) {
        if (t > 1) return 0;
        double env = std::exp(-t / 0.09);
        filter.run(osc.next(hz, 0.3), 500 + brightness * 4500 * env, 1.6);
        t += sample_time;
        return filter.low * env * vel * std::min(1.0, t / 0.001);
    }
};

// --- the whole song -----------------------------------------------------------------------

struct song {
    noise rng, rng_r;
    kick_voice kicks[2];
    int kick_next = 0;
    double since_kick = 1e9;   // seconds, for the pump of the pads
    snare_voice snare;
    hat_voice hats[2];
    double crash_t = 1e9;
    svf crash_l, crash_r, riser_f;
    bass_voice bass;
    lead_voice lead, harmony;
    bell_voice bells[6];
    int bell_next = 0;
    arp_voice arp;
    saw_osc pad_osc[4][3];
    double pad_hz[4] = {220, 261.6, 329.6, 440};
    svf pad_l, pad_r;
    double pad_low_l = 0, pad_low_r = 0;
    smooth pad_level, arp_level, bell_level, riser_level, lead_level, pad_open;
    delay_line echo_l{14277}, echo_r{14277};
    reverb room;
    double dc_l = 0, dc_r = 0, prev_l = 0, prev_r = 0;
};

song *song_new() { return new song(); }
void song_free(song *g) { delete g; }

// Notes and hits that start on step s.
static void trigger(song &g, int s, const section &sec, double progress) {
    int bar = s / steps_per_bar, b = s % steps_per_bar;
    bool soft = sec.chords == chords_soft;
    // Through a pointer: GCC 12 with -fsanitize=undefined at -O0 indexes a conditional of two
    // arrays, (a ? x : y)[i % n], at element 0, and the track came out in the wrong chords.
    const chord *const *loop = soft ? soft_loop : main_loop;
    const chord &c = *loop[bar % 4];
    int64_t start = step_sample(s);
    bool ending = sec.kick == kick_end;

    if (kick_at(s)) {
        kick_voice &k = g.kicks[g.kick_next];
        g.kicks[1 - g.kick_next].choke = 0.999;   // fades out the older one
        g.kick_next = 1 - g.kick_next;
        k = kick_voice();
        k.t = 0;
        k.vel = sec.kick == kick_pump ? 0.85 : 1;
        g.since_kick = 0;
    }

    bool clap = false;
    double clap_vel = 0.8;
    if (sec.snare == snare_back) clap = b == 4 || b == 12;
    if (sec.snare == snare_roll) {
        int every = progress < 0.5 ? 4 : progress < 0.9375 ? 2 : 1;
        clap = s % every == 0;
        clap_vel = 0.35 + 0.55 * progress;
    }
    if (clap) {
        g.snare.t = 0;
        g.snare.vel = clap_vel;
    }

    if (sec.hats == hats_off && b % 4 == 2) g.hats[1].t = 0, g.hats[1].vel = 0.5, g.hats[1].decay = 0.07;
    if (sec.hats == hats_16) {
        hat_voice &h = b % 4 == 2 ? g.hats[1] : g.hats[0];
        h.t = 0;
        h.vel = b % 4 == 2 ? 0.55 : b % 2 ? 0.28 : 0.18;
        h.decay = b % 4 == 2 ? 0.07 : 0.025;
    }
    if (sec.crash && s == (int)(sec.start * steps_per_pattern)) g.crash_t = 0;

    // Bass.
    bass_voice &bs = g.bass;
    int bass_note = -1, bass_len = 0;
    switch (sec.bass) {
    case bass_pump:
        if (pump_step(s)) {
            bass_note = c.bass + (b == 10 ? 12 : 0);
            bass_len = b == 0 ? 5 : b == 6 ? 3 : b == 10 ? 2 : 3;
            bs.cutoff = 250, bs.env_amount = 1600, bs.decay = 0.12, bs.q = 1.3;
        }
        break;
    case bass_pedal:
        if (b % 2 == 0) {
            bass_note = 33 + (b % 8 == 6 ? 12 : 0);
            bass_len = 1;
            bs.cutoff = 200 + 1200 * progress, bs.env_amount = 1000 + 1500 * progress, bs.decay = 0.08, bs.q = 2;
        }
        break;
    case bass_acid: {
        static const signed char line[16] = {0, 0, 12, 0, 7, 0, 12, 10, 0, 0, 12, 0, 3, 0, 15, 12};
        bass_note = c.bass + line[b];
        bass_len = 1;
        double sweep = 0.5 - 0.5 * std::cos(two_pi * progress * (sec.start == 42 ? 0.75 : 1));
        bs.cutoff = 180 + 500 * sweep, bs.env_amount = 700 + 2600 * sweep * (b % 4 == 0 ? 1.3 : 0.8);
        bs.decay = 0.07, bs.q = 5.5;
        break;
    }
    case bass_drone:
        if (b == 0 && (!ending || s == 54 * steps_per_pattern)) {
            bass_note = c.bass;
            bass_len = ending ? 24 : 15;
            bs.cutoff = 160, bs.env_amount = 300, bs.decay = 0.6, bs.q = 0.9;
        }
        break;
    }
    if (bass_note >= 0) {
        bs.hz = note_hz(bass_note);
        bs.t = 0;
        bs.amp.gate();
        bs.off_at = step_sample(s + bass_len) - 400;   // a breath before the next kick
    }

    // Pad: the chord changes on each bar, the saws keep their phase.
    if (b == 0) {
        for (int i = 0; i < 3; i++) g.pad_hz[i] = note_hz(c.notes[i]);
        g.pad_hz[3] = note_hz(c.notes[0] + 12);
    }

    // Arpeggio: chord tones an octave up, a six-step figure against the four-step beat.
    if (sec.arp > 0) {
        static const int order[6] = {0, 1, 2, 3, 2, 1};
        int tones[4] = {c.notes[0] + 12, c.notes[1] + 12, c.notes[2] + 12, c.notes[0] + 24};
        g.arp.hz = note_hz(tones[order[s % 6]]);
        g.arp.t = 0;
        g.arp.vel = pump_step(s) ? 1 : 0.6;
    }

    // Lead and its harmony a third below; the climax plays it an octave higher.
    if (sec.lead != lead_none && !ending) {
        if (const note_event *n = melody_at(s, false)) {
            int shift = sec.lead == lead_high ? 12 : 0;
            int64_t end = step_sample(s + n->len);
            g.lead.play(degree_note(n->degree) + shift, start, end);
            if (sec.lead == lead_high) g.harmony.play(degree_note(n->degree - 2) + shift, start, end);
        }
    }

    // Bells: the theme an octave up, or the slow tune in the breakdown.
    if (sec.bell > 0) {
        if (const note_event *n = melody_at(s, soft)) {
            bell_voice &v = g.bells[g.bell_next];
            g.bell_next = (g.bell_next + 1) % 6;
            v = bell_voice();
            v.hz = note_hz(degree_note(n->degree) + 12);
            v.vel = 0.5;
            v.t = 0;
        }
    }

    // The final chord: one bell chord on the resolving A minor.
    if (ending && s == 54 * steps_per_pattern) {
        const int notes[4] = {69, 72, 76, 81};
        for (int i = 0; i < 4; i++) {
            bell_voice &v = g.bells[i];
            v = bell_voice();
            v.hz = note_hz(notes[i]);
            v.vel = 0.3;
            v.t = 0;
        }
    }
}

int song_step(song *gp, int s, float *left, float *right) {
    song &g = *gp;
    const section &sec = section_at(s);
    int first = (int)(sec.start * steps_per_pattern), count_sections;
    const section *table = sections(&count_sections);
    int last = track_steps;
    for (int i = 0; i + 1 < count_sections; i++)
        if (&table[i] == &sec) last = (int)(table[i + 1].start * steps_per_pattern);
    double progress = (double)(s - first) / (last - first);
    trigger(g, s, sec, progress);

    bool ending = sec.kick == kick_end;
    int64_t begin = step_sample(s), end = step_sample(s + 1);
    int64_t total = track_samples();
    // The pad opens through the intro, then breathes with the section's energy.
    double open_target = s < 2 * steps_per_pattern ? 0.2 + 0.4 * s / 128.0
                         : sec.chords == chords_soft ? 0.45 : ending ? 0.15 : 0.7;
    double pad_target = ending && s >= 54 * steps_per_pattern + 12 ? 0 : sec.pad;
    bool pumped = sec.kick != kick_none && !ending;
    for (int64_t i = begin; i < end; i++) {
        double t_in_step = (double)(i - begin) / (end - begin);
        double l = 0, r = 0;
        // Kick and the pump it puts on the pads, arpeggio and bass.
        // The kicks share one noise source: draw in a fixed order (C++ leaves the order of
        // the operands of + to the compiler, and builds may choose differently).
        double kick = g.kicks[0].next(g.rng);
        kick += g.kicks[1].next(g.rng);
        for (kick_voice &k : g.kicks)
            if (k.choke < 1) k.choke *= 0.995;
        double st = g.since_kick;
        double duck = pumped ? 1 - 0.65 * (1 - std::exp(-st / 0.004)) * std::exp(-st / 0.12) : 1;
        g.since_kick += sample_time;

        double sn = g.snare.next(g.rng) * 0.32;
        l += sn * pan_l(-0.1), r += sn * pan_r(-0.1);
        double h0 = g.hats[0].next(g.rng) * 0.32, h1 = g.hats[1].next(g.rng_r) * 0.3;
        l += h0 * pan_l(0.35) + h1 * pan_l(-0.3), r += h0 * pan_r(0.35) + h1 * pan_r(-0.3);

        if (g.crash_t < 3) {
            g.crash_l.run(g.rng.next(), 6000, 0.7);
            g.crash_r.run(g.rng_r.next(), 6000, 0.7);
            double e = std::exp(-g.crash_t / 0.8) * 0.22;
            l += g.crash_l.high * e, r += g.crash_r.high * e;
            g.crash_t += sample_time;
        }

        double riser = g.riser_level.next(sec.riser * (progress + t_in_step / (last - first)));
        if (riser > 1e-4) {
            double p = progress + t_in_step / (last - first);
            g.riser_f.run(g.rng.next(), 300 + 7000 * p * p, 2.5);
            double v = g.riser_f.band * riser * riser * 0.22;
            l += v, r += v;
        }

        double bass = g.bass.next(i) * 0.42 * (0.3 + 0.7 * duck);
        l += bass, r += bass;

        // Pad: four notes of three detuned saws, the outer saws spread left and right.
        double pl = 0, pr = 0;
        static const double detune[3] = {0.9948, 1.0, 1.0052};
        for (int n = 0; n < 4; n++)
            for (int k = 0; k < 3; k++) {
                double v = g.pad_osc[n][k].next(g.pad_hz[n] * detune[k]);
                pl += v * (k == 2 ? 0.4 : 1), pr += v * (k == 0 ? 0.4 : 1);
            }
        double open = g.pad_open.next(open_target);
        g.pad_l.run(pl, 300 + 3000 * open * open, 0.8);
        g.pad_r.run(pr, 300 + 3000 * open * open, 0.8);
        // A gentle high-pass leaves the low end to the kick and the bass.
        g.pad_low_l += (g.pad_l.low - g.pad_low_l) * 0.0285;
        g.pad_low_r += (g.pad_r.low - g.pad_low_r) * 0.0285;
        double pad = g.pad_level.next(pad_target) * 0.085 * duck;
        double pad_l = (g.pad_l.low - g.pad_low_l) * pad, pad_r = (g.pad_r.low - g.pad_low_r) * pad;
        l += pad_l, r += pad_r;

        double arp = g.arp.next(0.3 + 0.7 * std::min(1.0, open)) * g.arp_level.next(sec.arp) * 0.2 * duck;
        // The lead's envelope first: its stage, which the level reads, may change in this step.
        double lead = g.lead.next(i);
        lead *= g.lead_level.next(sec.lead != lead_none || g.lead.amp.stage ? 1 : 0);
        double harm = g.harmony.next(i) * 0.5;
        double bells = 0;
        for (bell_voice &v : g.bells) bells += v.next();
        bells *= 0.3 * g.bell_level.next(ending ? 1 : sec.bell);
        l += arp * pan_l(-0.4) + (lead + harm) * 0.9 + bells * pan_l(0.25);
        r += arp * pan_r(-0.4) + (lead * 0.9 + harm * 0.9) + bells * pan_r(0.25);

        // Ping-pong echo, three sixteenths, on the arpeggio and the lead.
        double el = g.echo_l.read(), er = g.echo_r.read();
        g.echo_l.write(arp * 0.6 + (lead + harm) * 0.35 + er * 0.45);
        g.echo_r.write(el * 0.45);
        l += el * 0.5, r += er * 0.5;

        double rl, rr;
        g.room.run(pad_l * 0.3 + bells * 0.7 + lead * 0.3 + sn * 0.25 + el * 0.2,
                   pad_r * 0.3 + bells * 0.7 + lead * 0.3 + sn * 0.25 + er * 0.2, rl, rr);
        l += rl * 0.35, r += rr * 0.35;

        // Everything but the kick sits a little lower, so the kick leads the mix.
        l = l * 0.75 + kick * 0.62, r = r * 0.75 + kick * 0.62;

        // DC blocker, then a soft knee that keeps every peak under the ceiling.
        g.dc_l = l - g.prev_l + 0.9986 * g.dc_l, g.prev_l = l;
        g.dc_r = r - g.prev_r + 0.9986 * g.dc_r, g.prev_r = r;
        double out[2] = {g.dc_l, g.dc_r};
        const double knee = 0.55, ceiling = 0.82;
        for (double &v : out) {
            double a = std::fabs(v);
            if (a > knee) v = std::copysign(knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee)), v);
        }
        // Fade in over 2 ms and out over the last 1.5 s, so the loop seam is silent.
        double fade = std::min(1.0, i / 88.0) * std::min(1.0, (total - i) / 66150.0);
        left[i - begin] = (float)(out[0] * fade);
        right[i - begin] = (float)(out[1] * fade);
    }
    return (int)(end - begin);
}
