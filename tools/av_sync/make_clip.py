#!/usr/bin/env python3
"""make_clip.py OUT.nut: the chain's calibration clip, 20 s at 640 x 480 and 60 fps: black,
with a flash of three white frames and, with its first, a 5 ms click at irregular gaps (0.6 to 1.4 s,
a fixed sequence), encoded losslessly by ffmpeg."""
import subprocess, sys
import numpy as np

RATE, FPS, SECONDS = 44100, 60, 20
gaps = 0.6 + 0.8 * np.random.default_rng(139).random(40)
events = np.cumsum(gaps)
events = events[events < SECONDS - 1] + 0.5
frames = np.zeros(SECONDS * FPS, bool)
for e in events:  # three frames, so a player that drops one still shows the flash
    frames[int(round(e * FPS)):int(round(e * FPS)) + 3] = True
sound = np.zeros(SECONDS * RATE, np.int16)
for e in events:
    k = int(round(round(e * FPS) / FPS * RATE))  # the click starts with its frame
    sound[k:k + RATE // 200] = 20000 * np.sign(np.sin(np.arange(RATE // 200) * 2 * np.pi * 1000 / RATE) + 1e-9)
with open(sys.argv[1] + ".wav.raw", "wb") as f:
    f.write(np.repeat(sound, 2).tobytes())
video = subprocess.Popen(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "gray", "-s", "640x480",
                          "-r", str(FPS), "-i", "-", "-f", "s16le", "-ar", str(RATE), "-ac", "2",
                          "-i", sys.argv[1] + ".wav.raw", "-c:v", "ffv1", "-c:a", "pcm_s16le", sys.argv[1]],
                         stdin=subprocess.PIPE)
black, white = bytes(640 * 480), bytes([255]) * (640 * 480)
for f in frames:
    video.stdin.write(white if f else black)
video.stdin.close()
sys.exit(video.wait())
