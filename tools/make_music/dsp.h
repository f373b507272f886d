// Building blocks of the synthesizer: oscillators, filters, envelopes, noise, effects.
// Everything runs in double precision on one thread, so the output is the same on every run.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

constexpr double two_pi = 6.283185307179586;
constexpr double sample_time = 1.0 / 44100;

inline double note_hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12); }

// Our own noise source (fixed seed): a 32-bit LCG mapped to -1..1.
struct noise {
    uint32_t state = 0x2545F491u;
    double next() {
        state = state * 1664525u + 1013904223u;
        return (int32_t)state * (1.0 / 2147483648.0);
    }
};

// Band-limited sawtooth and pulse: the naive wave with a polynomial step correction at each
// jump, which takes the worst aliasing off the bright synth voices.
double poly_blep(double phase, double dt);

struct saw_osc {
    double phase = 0;
    double next(double hz) {
        double dt = hz * sample_time;
        double v = 2 * phase - 1 - poly_blep(phase, dt);
        phase += dt;
        if (phase >= 1) phase -= 1;
        return v;
    }
};

struct pulse_osc {
    double phase = 0;
    double next(double hz, double width) {
        double dt = hz * sample_time;
        double v = (phase < width ? 1 : -1) + poly_blep(phase, dt);
        double p2 = phase - width + (phase < width ? 1 : 0);
        v -= poly_blep(p2, dt);
        phase += dt;
        if (phase >= 1) phase -= 1;
        return v;
    }
};

struct sine_osc {
    double phase = 0;
    double next(double hz) {
        double v = std::sin(two_pi * phase);
        phase += hz * sample_time;
        if (phase >= 1) phase -= 1;
        return v;
    }
};

// State-variable filter (Chamberlin form, run twice per sample for stability up to ~10 kHz).
struct svf {
    double low = 0, band = 0, high = 0;
    double tuned_hz = -1, f = 0;   // the coefficient for tuned_hz: most filters keep one cutoff
    void run(double in, double hz, double q);   // q: 0.5 (soft) .. 10 (ringing)
};

// Attack-decay-sustain-release envelope in seconds; gate() starts, release() ends a note.
struct adsr {
    double a = 0.005, d = 0.2, s = 0.7, r = 0.2;
    double level = 0;
    int stage = 0;   // 0 idle, 1 attack, 2 decay/sustain, 3 release
    void gate() { stage = 1; }
    void release() { if (stage) stage = 3; }
    double next();
};

// A level that glides towards its target, so that parts enter and leave without clicks.
struct smooth {
    double value = 0, coef = 0.0002;
    double next(double target) { return value += (target - value) * coef; }
};

// Feedback delay line of fixed length.
struct delay_line {
    std::vector<double> buf;
    size_t pos = 0;
    explicit delay_line(size_t n = 1) : buf(n, 0.0) {}
    double read() const { return buf[pos]; }
    void write(double v) {
        buf[pos] = v;
        if (++pos == buf.size()) pos = 0;
    }
};

// Small stereo room after the classic parallel-comb, series-allpass design.
struct reverb {
    std::vector<delay_line> combs, allpasses;
    std::vector<double> damp_state;
    reverb();
    void run(double in_l, double in_r, double &out_l, double &out_r);
};
