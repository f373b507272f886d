#!/usr/bin/env python3
"""Picture against sound in a recording of the screen and a sound server's monitor.

analyse.py calibrate WORK START SECONDS: demo-render's video of the span, played in step by
    mpv and recorded (clip.nut): the chain's own offset, picture minus sound in ms, printed and
    kept in WORK/chain_ms.
analyse.py demo WORK START SECONDS: the demo's recording (demo.nut) set against the soundtrack
    (track.raw) and the frames demo-render drew for the same span (reference.raw): picture
    minus sound (positive: the picture is late), median, spread and per scene, with the
    chain's offset taken off, and the gaps in the sound.
Both recordings come from one ffmpeg command with -copyts: screen and sound on one clock.
"""
import json, os, subprocess, sys
import numpy as np

RATE = 44100
PATTERN = 960.0 / 139.0
SIZE = (80, 60)  # the frames are compared at this size, in grey
# Where each scene starts, in patterns (scene 4 and 15 start half a pattern before their offset).
SCENE_STARTS = [0, 8, 10, 11.5, 14, 16, 18, 20, 22, 32, 34, 36, 38, 40, 42, 43.5, 48, 50, 52, 54.5]


def scene_at(demo_seconds):
    p = demo_seconds / PATTERN
    n = sum(1 for s in SCENE_STARTS[:-1] if p >= s)
    return max(n, 1)  # patterns 32 to 34 (scene 10 over scene 9) count as scene 10


def run(args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def read_recording(path):
    """Capture times and mean brightness of its frames; its sound and the time of the sound's
    first sample."""
    times = np.array([float(x) for x in run(["ffprobe", "-v", "error", "-select_streams", "v",
                      "-show_entries", "frame=pts_time", "-of", "csv=p=0", path]).split()])
    raw = np.frombuffer(run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:v", "-f", "rawvideo",
                             "-pix_fmt", "gray", "-"]), np.uint8)
    frames = raw.reshape(-1, SIZE[0] * SIZE[1]).mean(axis=1)
    n = min(len(times), len(frames))
    audio_start = float(run(["ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                             "stream=start_time", "-of", "csv=p=0", path]).split()[0])
    sound = np.frombuffer(run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:a", "-f", "s16le",
                               "-ac", "2", "-ar", str(RATE), "-"]), np.int16).reshape(-1, 2)
    return times[:n], frames[:n], sound.astype(np.float32).mean(axis=1), audio_start


def calibrate(work, start_patterns, seconds):
    """demo-render's video played by a player that keeps picture to sound: what is found in it
    is the chain's own offset."""
    result = analyse(work, "clip.nut", start_patterns, 0.0)
    if result is None:
        sys.exit("calibration: the played video could not be placed")
    chain = result["median_ms"]
    print("chain: picture minus sound of the video played in step: median %.1f ms, 10%% %.1f ms, 90%% %.1f ms"
          % (chain, result["p10_ms"], result["p90_ms"]))
    with open(os.path.join(work, "chain_ms"), "w") as f:
        f.write("%.2f\n" % chain)


def place_sound(sound, audio_start, track, start_seconds, window=0.5):
    """For windows of the recorded sound: (capture time at the window's middle, track seconds
    there). A window is searched for within 2 s of where the last one was found."""
    n = int(window * RATE)
    placed, guess = [], None
    loud = np.nonzero(np.abs(sound) > 64)[0]
    if len(loud) == 0:
        return placed
    first = loud[0]
    guess = int(start_seconds * RATE) - first  # track sample minus recorded sample
    for k in range(first, len(sound) - n, n):
        w = sound[k:k + n]
        if np.abs(w).max() < 64:
            continue  # silence places nothing
        lo = max(0, k + guess - 2 * RATE)
        seg = track[lo:k + guess + 2 * RATE + n]
        if len(seg) < n:
            break
        size = 1 << int(np.ceil(np.log2(len(seg) + n)))
        corr = np.fft.irfft(np.fft.rfft(seg, size) * np.conj(np.fft.rfft(w, size)), size)[:len(seg) - n + 1]
        sq = np.concatenate(([0.0], np.cumsum(seg.astype(np.float64) ** 2)))
        energy = sq[n:] - sq[:-n]
        score = corr / np.sqrt(np.maximum(energy, 1e-9) * float(np.dot(w, w)))
        best = int(np.argmax(score))
        if score[best] < 0.9:
            continue
        guess = lo + best - k
        placed.append((audio_start + (k + n / 2) / RATE, (k + n / 2 + guess) / RATE))
    return placed


def find_gaps(placed):
    """A gap: the track position against capture time falling back by 5 ms or more (samples
    missing, played later)."""
    gaps = []
    for (t0, s0), (t1, s1) in zip(placed, placed[1:]):
        lost = (t1 - s1) - (t0 - s0)
        if lost >= 0.005:
            gaps.append((s1, lost))
    return gaps


def place_picture(times, bright, ref, ref_start, sound_fit, window=3.0):
    """For windows of captured frames: (capture time, picture minus sound in s). The frames are
    matched to the reference (demo-render's frames of exact demo times, 60 fps) shifted by
    d: the demo seconds on screen at capture time t are sound_fit(t) + d."""
    out = []
    ref_t = ref_start + np.arange(len(ref)) / 60.0
    t = times[0]
    while t + window <= times[-1]:
        sel = (times >= t) & (times < t + window)
        ct, cb = times[sel], bright[sel]
        t += window / 2
        if len(ct) < 30 or cb.std() < 1:
            continue  # too few frames, or nothing moving to place them by
        demo = sound_fit(ct)
        # Within less than half a beat (0.43 s) either way: the show's brightness follows its
        # beat, so a wider search finds the picture a beat off as well.
        ds = np.arange(-0.2, 0.2, 0.001)
        costs = []
        for d in ds:
            r = np.interp(demo + d, ref_t, ref, left=np.nan, right=np.nan)
            costs.append(np.nanmean(np.abs(r - cb)) if np.isfinite(r).sum() > len(r) * 0.9 else np.inf)
        costs = np.array(costs)
        best = int(np.argmin(costs))
        if not np.isfinite(costs[best]):
            continue
        # The picture shows demo time sound + d: an event is seen d later... earlier: d > 0 is
        # a picture ahead of the sound, so picture minus sound is -d.
        out.append((float(np.median(ct)), float(np.median(demo)), -ds[best]))
    return out


def analyse(work, recording, start_patterns, chain):
    start = start_patterns * PATTERN
    times, bright, sound, audio_start = read_recording(os.path.join(work, recording))
    track = np.fromfile(os.path.join(work, "track.raw"), np.int16).reshape(-1, 2).astype(np.float32).mean(axis=1)
    placed = place_sound(sound, audio_start, track, start)
    if len(placed) < 4:
        sys.exit("the recorded sound could not be placed on the soundtrack")
    gaps = find_gaps(placed)
    pt = np.array([p[0] for p in placed])
    ps = np.array([p[1] for p in placed])

    def sound_fit(t):
        # Track seconds heard at capture time t: the nearest placed window's offset.
        i = np.clip(np.searchsorted(pt, t), 0, len(pt) - 1)
        return t - pt[i] + ps[i]

    ref = np.fromfile(os.path.join(work, "reference.raw"), np.uint8).reshape(-1, SIZE[0] * SIZE[1]).mean(axis=1)
    # Only while the sound plays: before it the screen shows the start-up.
    during = (times >= pt[0]) & (times <= pt[-1])
    lags = place_picture(times[during], bright[during], ref, start, sound_fit)
    if not lags:
        return None
    ms = np.array([l[2] for l in lags]) * 1000 - chain
    result = {
        "windows": len(ms), "median_ms": float(np.median(ms)), "p10_ms": float(np.percentile(ms, 10)),
        "p90_ms": float(np.percentile(ms, 90)), "chain_ms": chain,
        "gaps": len(gaps), "gap_ms": [round(g[1] * 1000, 1) for g in gaps], "gap_list": gaps,
        "scenes": {},
    }
    for scene in sorted(set(scene_at(l[1]) for l in lags)):
        sel = np.array([scene_at(l[1]) == scene for l in lags])
        result["scenes"][scene] = (float(np.median(ms[sel])), int(sel.sum()))
    return result


def analyse_demo(work, start_patterns, seconds):
    chain = float(open(os.path.join(work, "chain_ms")).read())
    result = analyse(work, "demo.nut", start_patterns, chain)
    if result is None:
        sys.exit("the picture could not be placed on the show")
    gaps, ms = result["gap_list"], None
    print("picture minus sound (positive: the picture is late), chain's %.1f ms taken off, over %d windows "
          "of 3 s: median %.1f ms, 10%% %.1f ms, 90%% %.1f ms" % (chain, result["windows"], result["median_ms"],
                                                               result["p10_ms"], result["p90_ms"]))
    print("per scene: " + ", ".join("%d: %.1f ms (%d)" % (s, v[0], v[1]) for s, v in result["scenes"].items()))
    print("gaps in the sound (5 ms or more missing): %d %s" % (len(gaps), " ".join(
        "%.1f ms at %.2f s;" % (g[1] * 1000, g[0]) for g in gaps)))
    del result["gap_list"]
    with open(os.path.join(work, "result.json"), "w") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "calibrate":
        calibrate(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]))
    elif len(sys.argv) == 5 and sys.argv[1] == "demo":
        analyse_demo(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]))
    else:
        sys.exit(__doc__)
