#!/usr/bin/env bash
# av-sync: picture against sound as a viewer gets them. Plays the demo into a private
# PulseAudio (a null sink, no sound card) under a private Xvfb, records the screen and the
# sink's monitor in one ffmpeg command (one clock: -copyts), and prints picture minus sound
# (median, spread, per scene) and the gaps in the sound. The chain's own offset is measured
# first, from demo-render's video of the same span (picture and sound in step by
# construction) played by mpv through the same server and recorded the same way, and taken off. The method is in docs/benchmark.md.
#
# Usage: tools/av_sync/av_sync.sh [--build DIR] [--start T] [--seconds S] [--load] [--stop]
#                                 [--audio-offset MS] [--work DIR]
#   --build DIR         the build folder whose demo, demo-render and tarsipel.mp3 run (build/)
#   --start T           the demo time the demo starts at (10: scenes 3 to 6)
#   --seconds S         how long it is recorded once its sound runs (45)
#   --load              one core kept busy by stress-ng while it plays
#   --stop              the demo stopped (SIGSTOP) for 3 s, 10 s into the sound
#   --audio-offset MS   passed on to the demo
#   --work DIR          where the recordings go; the chain's offset, the soundtrack and the
#                       reference frames found there for the same span are used again (a fresh
#                       folder)
# Needs: xvfb, ffmpeg, mpv, pulseaudio, pulseaudio-utils, python3-numpy (and stress-ng for --load).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../../build start=10 seconds=45 load=0 stop=0 offset=0 work=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift ;;
    --start) start=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --load) load=1 ;;
    --stop) stop=1 ;;
    --audio-offset) offset=$2; shift ;;
    --work) work=$2; shift ;;
    *) echo "av-sync: unknown option $1 (see the usage at the top of $0)" >&2; exit 2 ;;
  esac
  shift
done
build=$(cd "$build" && pwd)
for c in Xvfb ffmpeg ffprobe mpv pulseaudio pacat python3; do
  command -v $c >/dev/null || { echo "av-sync: $c is missing (packages: xvfb ffmpeg mpv pulseaudio pulseaudio-utils python3-numpy)" >&2; exit 1; }
done
# The system's Python, where python3-numpy installs numpy, before any other on the PATH.
python=
for p in /usr/bin/python3 python3; do "$p" -c 'import numpy' 2>/dev/null && { python=$p; break; }; done
[ -n "$python" ] || { echo "av-sync: python3-numpy is missing" >&2; exit 1; }
[ $load = 0 ] || command -v stress-ng >/dev/null || { echo "av-sync: --load needs stress-ng" >&2; exit 1; }
[ -x "$build/demo" ] && [ -x "$build/demo-render" ] || { echo "av-sync: no demo or demo-render in $build" >&2; exit 1; }
work=${work:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
echo "av-sync: working in $work"

. "$here/pulse_server.sh"
xvfb_pid= recorder_pid= demo_pid= stress_pid=
clean_up() {
  for p in $demo_pid $recorder_pid $stress_pid; do kill -CONT $p 2>/dev/null; kill $p 2>/dev/null; done
  stop_pulse_server
  [ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null
  return 0
}
trap clean_up EXIT

rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for i in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
start_pulse_server "$work" || { echo "av-sync: PulseAudio did not start" >&2; exit 1; }
export SDL_AUDIODRIVER=pulseaudio LP_NUM_THREADS=${LP_NUM_THREADS:-1}

# record OUT: screen and monitor in one command, frames shrunk to 80 x 60 grey as they come.
record() {
  ffmpeg -v error -y -thread_queue_size 4096 -f x11grab -framerate 60 -video_size 640x480 -i "$DISPLAY" \
    -thread_queue_size 4096 -f pulse -sample_rate 44100 -channels 2 -i out.monitor -copyts \
    -map 0:v -vf scale=80:60,format=gray -c:v rawvideo -map 1:a -c:a pcm_s16le -f nut "$1" &
  recorder_pid=$!
  sleep 1
}
stop_recording() {
  kill -INT $recorder_pid
  wait $recorder_pid || true
  recorder_pid=
}

end=$(echo "$start + $seconds / (960 / 139) + 0.2" | bc -l)
if [ ! -s "$work/reference.raw" ] || [ "$(cat "$work/reference.span" 2>/dev/null)" != "$start $seconds" ]; then
  echo "av-sync: the reference frames, drawn by demo-render for the same span"
  (cd "$build" && ./demo-render --video "$work/reference.mp4" --from "$start" --to "$end")
  ffmpeg -v error -y -i "$work/reference.mp4" -vf scale=80:60,format=gray -f rawvideo "$work/reference.raw"
  echo "$start $seconds" >"$work/reference.span"
  rm -f "$work/chain_ms"
fi
[ -s "$work/track.raw" ] || ffmpeg -v error -y -i "$build/tarsipel.mp3" -f s16le -ac 2 -ar 44100 "$work/track.raw"
if [ ! -s "$work/chain_ms" ]; then
  # demo-render's video has picture and sound in step by construction (exact demo times, the
  # soundtrack from the same time): played by mpv, which keeps its picture to the sound the
  # server reports playing, through the same server and recorded the same way, what the
  # analysis finds in it is the chain's own offset.
  echo "av-sync: the chain's own offset, from demo-render's video of the same span played by mpv"
  record "$work/clip.nut"
  mpv --no-config --really-quiet --vo=x11 --ao=pulse --no-border --geometry=640x480+0+0 "$work/reference.mp4" </dev/null
  stop_recording
  "$python" "$here/analyse.py" calibrate "$work" "$start" "$seconds"
fi


[ $load = 0 ] || { stress-ng --cpu 1 --quiet & stress_pid=$!; }
record "$work/demo.nut"
rm -f "$work/trace.txt"
(cd "$build" && DEMO_CLOCK_TRACE="$work/trace.txt" exec ./demo --start "$start" --audio-offset "$offset") \
  >"$work/demo.log" 2>&1 &
demo_pid=$!
# The show starts two seconds after the demo's stream appears in the server (pacat's is the
# other).
for i in $(seq 600); do [ "$(pactl list short sink-inputs | wc -l)" -ge 2 ] && break; sleep 0.1; done
sleep 2
if [ $stop = 1 ]; then
  sleep 10
  kill -STOP $demo_pid; sleep 3; kill -CONT $demo_pid
  sleep $((seconds - 13))
else
  sleep "$seconds"
fi
kill $demo_pid; wait $demo_pid 2>/dev/null || true
demo_pid=
sleep 0.5
stop_recording
[ -z "$stress_pid" ] || { kill $stress_pid; wait $stress_pid 2>/dev/null || true; stress_pid=; }
"$python" "$here/analyse.py" demo "$work" "$start" "$seconds"
