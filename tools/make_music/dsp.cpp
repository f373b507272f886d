/*
 * Advances filter, envelope and reverb by one 44100 Hz sample per call, their state carrying over
 * between calls. Only poly_blep is stateless. The reverb sums four parallel combs per side, then
 * runs two allpasses in series.
 */
#include "dsp.h"

double poly_blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

void svf::run(double in, double hz, double q) {
    if (hz > 10000) hz = 10000;   // the two-step form stays stable below this
    if (hz < 20) hz = 20;
    if (hz != tuned_hz) f = 2 * std::sin(M_PI * hz * sample_time * 0.5), tuned_hz = hz;   // two half steps per sample
    double damp = 1 / q;
    for (int i = 0; i < 2; i++) {
        // Order matters: high needs the new low, and band the new high.
        low += f * band;
        high = in - low - damp * band;
        band += f * high;
    }
}

double adsr::next() {
    switch (stage) {
    case 1:
        level += sample_time / a;
        if (level >= 1) level = 1, stage = 2;
        break;
    case 2:
        level += (s - level) * (sample_time / d);
        break;
    case 3:
        level -= level * (sample_time / r);
        // Exponential decay never reaches zero by itself; this cutoff returns the envelope to
        // idle.
        if (level < 1e-5) level = 0, stage = 0;
        break;
    }
    return level;
}

// Comb and allpass lengths in samples, mutually prime, left set then right set.
static const int comb_lengths[8] = {1557, 1617, 1491, 1422, 1580, 1640, 1514, 1445};
static const int allpass_lengths[4] = {556, 441, 579, 464};

reverb::reverb() {
    for (int n : comb_lengths) combs.emplace_back(n);
    for (int n : allpass_lengths) allpasses.emplace_back(n);
    damp_state.assign(8, 0.0);
}

void reverb::run(double in_l, double in_r, double &out_l, double &out_r) {
    const double feedback = 0.84, damp = 0.3;
    double out[2] = {0, 0}, in[2] = {in_l, in_r};
    for (int c = 0; c < 8; c++) {
        delay_line &d = combs[c];
        // Read before write: both use the same slot, giving a delay of the full buffer length.
        double y = d.read();
        damp_state[c] = y * (1 - damp) + damp_state[c] * damp;
        d.write(in[c / 4] + damp_state[c] * feedback);
        out[c / 4] += y;
    }
    for (int a = 0; a < 4; a++) {
        delay_line &d = allpasses[a];
        double &o = out[a / 2];
        double b = d.read();
        d.write(o + b * 0.5);
        // Here o is still the stage's input, already stored above.
        o = b - o;
    }
    out_l = out[0] * 0.25;
    out_r = out[1] * 0.25;
}
