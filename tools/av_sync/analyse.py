#!/usr/bin/env python3
"""Picture against sound in a recording of the screen and a sound server's monitor.

A recording is a folder RUN (inside WORK) holding:
  screen.nut     the screen shrunk to 80 x 60 grey, each frame stamped with its grab time on
                 the wall clock (x11grab, kept to the microsecond);
  sound.raw      the sink's monitor, 16-bit stereo at 44100 Hz, from parec at 10 ms;
  sound.stamps   stamp-pipe's lines: CLOCK_MONOTONIC (ns) and the bytes taken in so far;
  clocks         pairs "wall ns, CLOCK_MONOTONIC ns" taken before and after, which put the
                 screen's stamps on CLOCK_MONOTONIC.
The monitor is one unbroken run of samples on the sink's clock (the system's monotonic clock),
so sample k was played at t0 + k / 44100; t0 is the earliest any piece could have been taken in
for its samples (the lowest stamp minus its samples' duration). Neither time stamp depends on
the server's reported latency or on a recorder's smoothing, so the chain's offset is the same
from one recording to the next.

analyse.py clocks: prints one pair "wall ns, CLOCK_MONOTONIC ns" read back to back.
analyse.py calibrate WORK RUN START: demo-render's video of the span (picture and sound in step
    by construction) played by mpv and recorded in RUN: the chain's own offset, picture minus
    sound in ms, printed and kept in WORK/chain_ms.
analyse.py demo WORK RUN START: the demo's recording in RUN set against the soundtrack
    (WORK/track.raw) and the frames demo-render drew for the same span (WORK/reference.raw):
    picture minus sound (positive: the picture is late), median, spread and per scene, with the
    chain's offset taken off; the gaps in the sound; the demo's own clock trace (RUN/trace.txt)
    against the monitor. Kept in RUN/result.json.
analyse.py keys WORK RUN START: the keys sent to the demo while it played (RUN/keys) against the
    monitor: from each key to the sound stopping and starting again, and the fades as heard.
analyse.py table WORK RUN...: the results of the runs as a Markdown table.
START is in patterns.
"""
import json, os, subprocess, sys, time
import numpy as np

RATE = 44100
PATTERN = 960.0 / 139.0
SIZE = (80, 60)  # the frames are compared at this size, in grey
# Where each scene starts, in patterns (scene 4 and 15 start half a pattern before their offset).
SCENE_STARTS = [0, 8, 10, 11.5, 14, 16, 18, 20, 22, 32, 34, 36, 38, 40, 42, 43.5, 48, 50, 52, 54.5]
# The picture is searched for within less than half a beat (0.43 s) either way: the show's
# brightness follows its beat, so a wider search finds the picture a beat off as well. A window
# whose best fit is at the edge, or not clearly better than the rest, is no measurement.
# AV_SYNC_SEARCH widens it for a picture known to be further off (a slow browser's), where a
# fit a beat off is then possible and the windows' agreement is what to judge by.
SEARCH = float(os.environ.get("AV_SYNC_SEARCH", "0.2"))


def scene_at(demo_seconds):
    p = demo_seconds / PATTERN
    n = sum(1 for s in SCENE_STARTS[:-1] if p >= s)
    return max(n, 1)  # patterns 32 to 34 (scene 10 over scene 9) count as scene 10


def run(args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def clock_pair():
    """The wall clock and CLOCK_MONOTONIC read back to back: of 50 tries, the pair read
    closest together."""
    best = None
    for _ in range(50):
        m0 = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        w = time.clock_gettime_ns(time.CLOCK_REALTIME)
        m1 = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        if best is None or m1 - m0 < best[0]:
            best = (m1 - m0, w, (m0 + m1) // 2)
    return best[1], best[2]


def wall_to_monotonic(folder):
    """A function from wall seconds to CLOCK_MONOTONIC seconds, from the pairs taken before and
    after the recording (a clock being slewed meanwhile is followed in a straight line)."""
    pairs = np.loadtxt(os.path.join(folder, "clocks"), ndmin=2) * 1e-9
    (w0, m0), (w1, m1) = pairs[0], pairs[-1]
    if w1 - w0 < 1:
        return lambda w: w - (w0 - m0)
    return lambda w: m0 + (w - w0) * (m1 - m0) / (w1 - w0)


def read_screen(folder):
    """Grab times (CLOCK_MONOTONIC seconds) and mean brightness of the captured frames."""
    path = os.path.join(folder, "screen.nut")
    times = np.array([float(x) for x in run(["ffprobe", "-v", "error", "-select_streams", "v",
                      "-show_entries", "packet=pts_time", "-of", "csv=p=0", path]).split()])
    raw = np.frombuffer(run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:v", "-f", "rawvideo",
                             "-pix_fmt", "gray", "-"]), np.uint8)
    frames = raw.reshape(-1, SIZE[0] * SIZE[1]).mean(axis=1)
    n = min(len(times), len(frames))
    return wall_to_monotonic(folder)(times[:n]), frames[:n]


def read_sound(folder):
    """The monitor's sound (mono, float) and t0: the CLOCK_MONOTONIC second of its sample 0."""
    sound = np.fromfile(os.path.join(folder, "sound.raw"), np.int16)
    sound = sound[:len(sound) // 2 * 2].reshape(-1, 2).astype(np.float32).mean(axis=1)
    stamps = np.loadtxt(os.path.join(folder, "sound.stamps"), ndmin=2)
    if len(sound) < RATE or len(stamps) < 10:
        sys.exit("%s: the monitor's recording is missing or under a second" % folder)
    # A piece is taken in after the sink played its last sample: each stamp less the duration
    # of the samples up to it bounds t0 from above, and the lowest bound is where the pieces
    # came quickest.
    t0 = float(np.min(stamps[:, 0] * 1e-9 - stamps[:, 1] / 4.0 / RATE))
    return sound, t0


def read_track(work):
    return np.fromfile(os.path.join(work, "track.raw"), np.int16).reshape(-1, 2).astype(np.float32).mean(axis=1)


def best_match(w, track, lo, hi):
    """Where in track[lo:hi] the window w fits best: (track sample, normalised correlation)."""
    n = len(w)
    lo = max(0, lo)
    seg = track[lo:hi + n]
    if len(seg) < n:
        return None, 0.0
    size = 1 << int(np.ceil(np.log2(len(seg) + n)))
    corr = np.fft.irfft(np.fft.rfft(seg, size) * np.conj(np.fft.rfft(w, size)), size)[:len(seg) - n + 1]
    sq = np.concatenate(([0.0], np.cumsum(seg.astype(np.float64) ** 2)))
    energy = sq[n:] - sq[:-n]
    score = corr / np.sqrt(np.maximum(energy, 1e-9) * float(np.dot(w, w)))
    best = int(np.argmax(score))
    return lo + best, float(score[best])


def place_sound(sound, t0, track, start_seconds, window=0.5, reach=5.0):
    """For windows of the recorded sound: (CLOCK_MONOTONIC second at the window's middle, track
    seconds there). A window is searched for within 2 s of where the last one was found, then
    within `reach` seconds (a stop of 3 s puts the sound 3 s later; a jump, further)."""
    n = int(window * RATE)
    placed = []
    loud = np.nonzero(np.abs(sound) > 64)[0]
    if len(loud) == 0:
        return placed
    first = loud[0]
    guess = int(start_seconds * RATE) - first  # track sample minus recorded sample
    for k in range(first, len(sound) - n, n):
        w = sound[k:k + n]
        if np.abs(w).max() < 64:
            continue  # silence places nothing
        at, score = best_match(w, track, k + guess - 2 * RATE, k + guess + 2 * RATE)
        if score < 0.9 and reach > 2:
            at, score = best_match(w, track, k + guess - int(reach * RATE), k + guess + int(reach * RATE))
        if at is None or score < 0.9:
            continue
        guess = at - k
        placed.append((t0 + (k + n / 2) / RATE, (k + n / 2 + guess) / RATE))
    return placed


def find_gaps(placed):
    """A gap: the track position against the monitor's time falling back by 5 ms or more
    (samples missing, played later)."""
    gaps = []
    for (t0, s0), (t1, s1) in zip(placed, placed[1:]):
        lost = (t1 - s1) - (t0 - s0)
        if lost >= 0.005:
            gaps.append((s1, lost))
    return gaps


def place_picture(times, bright, ref, ref_start, sound_fit, window=3.0):
    """For windows of captured frames: (time, demo seconds heard, picture minus sound in s, or
    None when the window is not placed). The frames are matched to the reference
    (demo-render's frames of exact demo times, 60 fps) shifted by d: the demo seconds on
    screen at time t are sound_fit(t) + d."""
    out = []
    ref_t = ref_start + np.arange(len(ref)) / 60.0
    ds = np.arange(-SEARCH, SEARCH + 0.0005, 0.001)
    t = times[0]
    while t + window <= times[-1]:
        sel = (times >= t) & (times < t + window)
        ct, cb = times[sel], bright[sel]
        t += window / 2
        if len(ct) < 30 or cb.std() < 1:
            continue  # too few frames, or nothing moving to place them by
        demo = sound_fit(ct)
        costs = []
        for d in ds:
            r = np.interp(demo + d, ref_t, ref, left=np.nan, right=np.nan)
            costs.append(np.nanmean(np.abs(r - cb)) if np.isfinite(r).sum() > len(r) * 0.9 else np.inf)
        costs = np.array(costs)
        best = int(np.argmin(costs))
        if not np.isfinite(costs[best]):
            continue
        # Not placed: the best fit at the edge of the search (the picture is further off), or
        # no clear fit anywhere in it (at best half as far off as at the median shift: placed
        # windows fit 2 to 20 times better than that, a picture off by a beat or more, or not
        # the show's, hardly better).
        edge = best < 2 or best > len(ds) - 3
        unclear = costs[best] > 0.5 * np.median(costs[np.isfinite(costs)])
        # The picture shows demo time sound + d: d > 0 is a picture ahead of the sound, so
        # picture minus sound is -d.
        out.append((float(np.median(ct)), float(np.median(demo)), None if edge or unclear else -ds[best]))
    return out


def percentiles(values):
    v = np.asarray(values, dtype=float)
    return {"median_ms": float(np.median(v)), "p10_ms": float(np.percentile(v, 10)),
            "p90_ms": float(np.percentile(v, 90))}


def trace_against_sound(folder, sound_fit, placed_span, offset_ms):
    """The demo's clock trace (counter ns, heard seconds, drawn-for seconds) against what the
    monitor played at those times: the error of its heard position (its --audio-offset taken
    back), its lead (time drawn for less time heard), and its frame time."""
    path = os.path.join(folder, "trace.txt")
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        return None
    trace = np.loadtxt(path, ndmin=2)
    t = trace[:, 0] * 1e-9
    inside = (t > placed_span[0] + 1) & (t < placed_span[1])
    if inside.sum() < 20:
        return None
    heard_error = (trace[inside, 1] + offset_ms / 1000.0 - sound_fit(t[inside])) * 1000
    return {"heard_error": percentiles(heard_error),
            "lead_ms": float(np.median(trace[inside, 2] - trace[inside, 1]) * 1000),
            "frame_ms": float(np.median(np.diff(t[inside])) * 1000), "frames": int(inside.sum())}


def analyse(work, folder, start_patterns, chain, offset_ms=0.0):
    start = start_patterns * PATTERN
    sound, t0 = read_sound(folder)
    placed = place_sound(sound, t0, read_track(work), start)
    if len(placed) < 4:
        sys.exit("%s: the recorded sound could not be placed on the soundtrack" % folder)
    gaps = find_gaps(placed)
    pt = np.array([p[0] for p in placed])
    ps = np.array([p[1] for p in placed])

    def sound_fit(t):
        # Track seconds heard at time t: the nearest placed window's offset.
        i = np.clip(np.searchsorted(pt, t), 0, len(pt) - 1)
        return t - pt[i] + ps[i]

    times, bright = read_screen(folder)
    ref = np.fromfile(os.path.join(work, "reference.raw"), np.uint8).reshape(-1, SIZE[0] * SIZE[1]).mean(axis=1)
    # Only while the sound plays: before it the screen shows the start-up.
    during = (times >= pt[0]) & (times <= pt[-1])
    windows = place_picture(times[during], bright[during], ref, start, sound_fit)
    lags = [w for w in windows if w[2] is not None]
    result = {"windows": len(lags), "edge_windows": len(windows) - len(lags), "chain_ms": chain,
              "gaps": len(gaps), "gap_ms": [round(g[1] * 1000, 1) for g in gaps],
              "gap_at_s": [round(g[0], 2) for g in gaps], "scenes": {},
              "clock": trace_against_sound(folder, sound_fit, (pt[0], pt[-1]), offset_ms)}
    if lags:
        ms = np.array([l[2] for l in lags]) * 1000 - chain
        result.update(percentiles(ms))
        for scene in sorted(set(scene_at(l[1]) for l in lags)):
            sel = np.array([scene_at(l[1]) == scene for l in lags])
            result["scenes"][scene] = (float(np.median(ms[sel])), int(sel.sum()))
    return result


def calibrate(work, folder, start_patterns):
    """demo-render's video played by a player that keeps picture to sound: what is found in it
    is the chain's own offset."""
    result = analyse(work, folder, start_patterns, 0.0)
    if not result["windows"]:
        sys.exit("calibration: the played video could not be placed (%d windows at the search's edge or unclear)"
                 % result["edge_windows"])
    print("chain: picture minus sound of the video played in step: median %.1f ms, 10%% %.1f ms, 90%% %.1f ms "
          "(%d windows%s)" % (result["median_ms"], result["p10_ms"], result["p90_ms"], result["windows"],
                              edge_note(result)))
    with open(os.path.join(work, "chain_ms"), "w") as f:
        f.write("%.2f\n" % result["median_ms"])
    with open(os.path.join(folder, "result.json"), "w") as f:
        json.dump(result, f, indent=1)


def edge_note(result):
    n = result["edge_windows"]
    return "; %d more not placed (at the search's edge or no clear fit), not counted" % n if n else ""


def analyse_demo(work, folder, start_patterns):
    chain = float(open(os.path.join(work, "chain_ms")).read())
    offset_path = os.path.join(folder, "offset_ms")
    offset = float(open(offset_path).read()) if os.path.exists(offset_path) else 0.0
    result = analyse(work, folder, start_patterns, chain, offset)
    if result["windows"]:
        print("picture minus sound (positive: the picture is late), chain's %.1f ms taken off, over %d windows "
              "of 3 s%s: median %.1f ms, 10%% %.1f ms, 90%% %.1f ms"
              % (chain, result["windows"], edge_note(result), result["median_ms"], result["p10_ms"],
                 result["p90_ms"]))
        print("per scene: " + ", ".join("%d: %.1f ms (%d)" % (s, v[0], v[1]) for s, v in result["scenes"].items()))
    else:
        print("picture minus sound: not placed (%d windows, all at the search's edge or unclear)" % result["edge_windows"])
    print("gaps in the sound (5 ms or more missing): %d %s" % (result["gaps"], " ".join(
        "%.1f ms at %.2f s;" % g for g in zip(result["gap_ms"], result["gap_at_s"]))))
    c = result["clock"]
    if c:
        print("the demo's clock: heard position minus the monitor's median %.1f ms (10%% %.1f, 90%% %.1f), "
              "lead %.1f ms, frame %.1f ms, over %d frames"
              % (c["heard_error"]["median_ms"], c["heard_error"]["p10_ms"], c["heard_error"]["p90_ms"],
                 c["lead_ms"], c["frame_ms"], c["frames"]))
    with open(os.path.join(folder, "result.json"), "w") as f:
        json.dump(result, f, indent=1)


def gain(sound, track, offset, k0, k1, block=44):
    """The recorded sound against the track placed at `offset` (track sample minus recorded
    sample), in blocks of a millisecond from recorded sample k0 to k1: 1 where the track plays
    in full, 0 where it is silent, NaN where the track is too quiet there to tell."""
    out = []
    for k in range(max(k0, 0), k1 - block, block):
        r = sound[k:k + block].astype(np.float64)
        s = track[k + offset:k + offset + block].astype(np.float64)
        e = float(np.dot(s, s))
        out.append(float(np.dot(r, s)) / e if len(s) == block and e > block * 200.0 ** 2 else np.nan)
    return np.array(out)


def first_ms(mask):
    """The middle of the first millisecond block where mask holds, in ms; None if none."""
    hits = np.nonzero(mask)[0]
    return float(hits[0]) + 0.5 if len(hits) else None


def analyse_keys(work, folder, start_patterns):
    """The keys sent to the demo (RUN/keys: wall ns and "pause", "resume" or "jump") against what
    the monitor played: from each key to the sound stopping (the gain on the track as it was
    below 0.1) and to the sound heard again (the gain on the track as it is now above 0.1), and
    the fades as heard (from a gain of 0.9 to 0.1, and back)."""
    sound, t0 = read_sound(folder)
    track = read_track(work)
    placed = place_sound(sound, t0, track, start_patterns * PATTERN, window=0.25, reach=20)
    if len(placed) < 4:
        sys.exit("%s: the recorded sound could not be placed on the soundtrack" % folder)
    pt = np.array([p[0] for p in placed])
    offsets = np.array([int(round(p[1] * RATE - (p[0] - t0) * RATE)) for p in placed])
    to_mono = wall_to_monotonic(folder)
    keys = [(float(to_mono(int(w) * 1e-9)), name) for w, name in
            (line.split() for line in open(os.path.join(folder, "keys")))]
    rows = []
    for i, (t, name) in enumerate(keys):
        k = int(round((t - t0) * RATE))
        until = keys[i + 1][0] if i + 1 < len(keys) else pt[-1]
        end = int(round((min(until, t + 3) - t0) * RATE))
        row = {"key": name, "at_s": round(t - t0, 3)}
        old = pt < t - 0.13            # windows wholly before the key
        new = (pt > t + 0.2) & (pt < until - 0.13)  # windows wholly after the change
        if name in ("pause", "jump") and old.any():
            g = gain(sound, track, int(offsets[old][-1]), k, end)
            a, b = first_ms(g < 0.9), first_ms(g < 0.1)
            if b is not None:
                row.update(stopped_ms=b, fade_out_ms=b - a)
        if name in ("resume", "jump") and new.any():
            g = gain(sound, track, int(offsets[new][0]), k, end)
            # (after a jump, only once the sound of before has stopped)
            a = first_ms((g > 0.1) & (np.arange(len(g)) >= row.get("stopped_ms", 0)))
            if a is not None:
                b = first_ms((g > 0.9) & (np.arange(len(g)) >= a))
                row.update(started_ms=a, fade_in_ms=None if b is None else b - a)
        rows.append(row)
    with open(os.path.join(folder, "keys.json"), "w") as f:
        json.dump(rows, f, indent=1)
    print("| key | presses | from the key to the sound stopped: median, max | its fade (0.9 to 0.1) "
          "| to the sound heard again: median, max | its fade (0.1 to 0.9) |")
    print("|---|---:|---:|---:|---:|---:|")
    for name in ("pause", "resume", "jump"):
        mine = [r for r in rows if r["key"] == name]
        if not mine:
            continue

        def figures(key):
            v = [r[key] for r in mine if r.get(key) is not None]
            return "%.0f, %.0f ms (%d)" % (np.median(v), np.max(v), len(v)) if v else "-"
        print("| %s | %d | %s | %s | %s | %s |" % (name, len(mine), figures("stopped_ms"), figures("fade_out_ms"),
                                                 figures("started_ms"), figures("fade_in_ms")))


def table(work, folders):
    print("| run | gaps (5 ms or more) | picture minus sound: median | 10 % | 90 % | windows (not placed) "
          "| clock's heard minus monitor | lead | frame |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    for folder in folders:
        path = os.path.join(folder, "result.json")
        name = os.path.basename(os.path.normpath(folder))
        label = open(os.path.join(folder, "label")).read().strip() if os.path.exists(os.path.join(folder, "label")) else name
        if not os.path.exists(path):
            print("| %s | not measured | | | | | | | |" % label)
            continue
        r = json.load(open(path))
        gaps = "%d%s" % (r["gaps"], (": " + ", ".join("%g" % g for g in r["gap_ms"]) + " ms") if r["gaps"] else "")
        fig = lambda key: "%.0f ms" % r[key] if key in r else "-"
        c = r.get("clock")
        print("| %s | %s | %s | %s | %s | %d (%d) | %s | %s | %s |" % (
            label, gaps, fig("median_ms"), fig("p10_ms"), fig("p90_ms"), r["windows"], r["edge_windows"],
            "%.0f ms" % c["heard_error"]["median_ms"] if c else "-", "%.0f ms" % c["lead_ms"] if c else "-",
            "%.0f ms" % c["frame_ms"] if c else "-"))


if __name__ == "__main__":
    a = sys.argv[1:]
    if a == ["clocks"]:
        print("%d %d" % clock_pair())
    elif len(a) == 4 and a[0] == "calibrate":
        calibrate(a[1], a[2], float(a[3]))
    elif len(a) == 4 and a[0] == "demo":
        analyse_demo(a[1], a[2], float(a[3]))
    elif len(a) == 4 and a[0] == "keys":
        analyse_keys(a[1], a[2], float(a[3]))
    elif len(a) >= 3 and a[0] == "table":
        table(a[1], a[2:])
    else:
        sys.exit(__doc__)
