#!/usr/bin/env python3
"""tools/av_sync/analyse.py's time base and picture placement, on made-up recordings:
the monitor's sample 0 is placed where its quickest pieces put it, however late the others
came; a picture late or early by a known amount is found at that amount; a picture further off
than the search, or not the one the reference shows, is not counted as a measurement.
Usage: av_sync_analyse_test.py TOOLS_AV_SYNC_DIR"""
import os, sys, tempfile, unittest
import numpy as np

sys.path.insert(0, sys.argv.pop(1))
import analyse  # noqa: E402

RATE = analyse.RATE


class monitor_time_base(unittest.TestCase):
    def test_sample_zero_from_the_quickest_pieces(self):
        # Pieces of 10 ms come in 0.4 ms after their last sample was played at best, most a
        # few ms later and some stalled by up to 80 ms (the recorder kept waiting).
        rng = np.random.default_rng(7)
        t0, piece, pieces = 1000.0, 441, 600
        ends = np.arange(1, pieces + 1) * piece
        delay = 0.0004 + rng.exponential(0.004, pieces)
        delay[rng.choice(pieces, 30, replace=False)] += rng.uniform(0.02, 0.08, 30)
        delay[::50] = 0.0004
        with tempfile.TemporaryDirectory() as d:
            rng.integers(-3000, 3000, pieces * piece * 2, dtype=np.int16).tofile(os.path.join(d, "sound.raw"))
            with open(os.path.join(d, "sound.stamps"), "w") as f:
                for end, late in zip(ends, delay):
                    f.write("%d %d\n" % (round((t0 + end / RATE + late) * 1e9), end * 4))
            sound, found = analyse.read_sound(d)
        self.assertEqual(len(sound), pieces * piece)
        self.assertAlmostEqual(found, t0 + 0.0004, delta=0.0001)


class picture_placement(unittest.TestCase):
    def test_lags_found_and_search_edges_reported(self):
        # The reference: a brightness that moves as the show's does, 60 frames a second from
        # demo second 70; the screen grabbed 50 times a second showing it `lag` seconds late.
        rng = np.random.default_rng(3)
        start = 70.0
        ref = 128 + np.convolve(rng.normal(0, 120, 60 * 40), np.ones(12) / 12, mode="same")
        ref_t = start + np.arange(len(ref)) / 60.0
        times = 5000.0 + np.arange(0.5, 30, 1 / 50.0)
        heard = lambda t: t - 5000.0 + start  # noqa: E731
        other = 128 + np.convolve(rng.normal(0, 120, 60 * 40), np.ones(12) / 12, mode="same")
        for lag, expected, shown in [(0.050, 50, ref), (-0.030, -30, ref), (0.0, 0, ref), (0.35, None, ref),
                                     (-0.5, None, ref), (0.0, None, other)]:
            with self.subTest(lag=lag, other=shown is other):
                bright = np.interp(heard(times) - lag, ref_t, shown)
                windows = analyse.place_picture(times, bright, ref, start, heard)
                self.assertGreater(len(windows), 10)
                for _, _, found in windows:
                    if expected is None:
                        self.assertIsNone(found, "a picture beyond the search was counted")
                    else:
                        self.assertIsNotNone(found)
                        self.assertAlmostEqual(found * 1000, expected, delta=1.5)


if __name__ == "__main__":
    unittest.main()
