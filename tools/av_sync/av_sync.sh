#!/usr/bin/env bash
# av-sync: picture against sound as a viewer gets them. Plays the demo into a private
# PulseAudio or PipeWire (a null sink, no sound card) under a private Xvfb, records the screen (ffmpeg's
# x11grab, each frame stamped at its grab) and the sink's monitor (parec at 10 ms through
# stamp-pipe, each piece stamped as it comes in), both put on CLOCK_MONOTONIC, and prints picture
# minus sound (median, spread, per scene), the gaps in the sound and the demo's own clock trace
# against the monitor; with --web, the web page in Chromium in place of the demo. The chain's own offset is measured by the same recording of
# demo-render's video of the same span (picture and sound in step by construction) played by
# mpv, and taken off. The method is in docs/benchmark.md.
#
# Usage: tools/av_sync/av_sync.sh [--build DIR] [--start T] [--seconds S] [--load] [--stop]
#                                 [--audio-offset MS] [--no-lead] [--server NAME] [--work DIR]
#        tools/av_sync/av_sync.sh --web [--build DIR] [--start T] [--seconds S] [--load]
#                                 [--audio-offset MS] [--work DIR]
#        tools/av_sync/av_sync.sh --chain [--build DIR] [--start T] [--seconds S] [--work DIR]
#        tools/av_sync/av_sync.sh --table BEFORE_BUILD AFTER_BUILD [--start T] [--seconds S] [--work DIR]
#        tools/av_sync/av_sync.sh --keys [--build DIR] [--work DIR]
#   --build DIR         the build folder whose demo, demo-render and tarsipel.mp3 run (build/)
#   --start T           the demo time the demo starts at (10: scenes 3 to 6)
#   --seconds S         how long it is recorded once its sound runs (45)
#   --load              one core kept busy by stress-ng while it plays
#   --stop              the demo stopped (SIGSTOP) for 3 s, 10 s into the sound
#   --audio-offset MS   passed on to the demo
#   --no-lead           the demo draws each frame for the time read (DEMO_CLOCK_NO_LEAD=1)
#   --web               the web page (build-web/ beside the build folder; bash build.sh web)
#                       in place of the demo: Chromium in a window filling the Xvfb, its sound
#                       into the same server, the page opened at #start=T and Play clicked by
#                       build-web/play-page.mjs, which also writes the page's clock trace;
#                       PulseAudio only, not with --stop or --no-lead. A page further off than
#                       the search (0.2 s) is not placed: AV_SYNC_SEARCH=0.45 in the
#                       environment widens it (analyse.py)
#   --server NAME       the sound server and SDL driver: pulseaudio (PulseAudio, the default),
#                       pipewire-pulse (PipeWire through pipewire-pulse, SDL's pulseaudio
#                       driver: what SDL picks on a PipeWire desktop) or pipewire (PipeWire
#                       through SDL's own pipewire driver); pipewire_server.sh for the last two
#   --work DIR          where the recordings go (each run in a folder of its own); the chain's
#                       offset, the soundtrack and the reference frames found there for the
#                       same span are used again (a fresh temporary folder)
#   --chain             only measure the chain's offset (anew) and keep it in the work folder
#   --table B A         the table of docs/benchmark.md: for the builds B (before) and A (after),
#                       quiet, one core loaded, after a 3 s stop and with --audio-offset 100,
#                       and A without its lead; the chain measured before and after the runs.
#                       Prints a Markdown table. 10 minutes on the 2-core build machine.
#   --keys              keys through the server: the demo from demo time 26 (scene 9, where a
#                       jump costs little) paused and resumed 10 times (Space) and then moved
#                       on 10 times (Right), by xdotool; prints from each key to the sound
#                       stopping and starting again, and the fades as heard (about 80 s)
# Needs: xvfb, ffmpeg, mpv, (chromium and node for --web), pulseaudio, pulseaudio-utils, python3-numpy (pipewire-bin,
# pipewire-pulse, wireplumber and dbus-daemon for the PipeWire servers) (and stress-ng for
# --load and --table), and stamp-pipe, built beside the demo (the build folder given, else the
# build/ of this source tree).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$here/../../build start=10 seconds=45 load=0 stop=0 offset=0 no_lead=0 work= mode=run server=pulseaudio
before= after= web=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift ;;
    --start) start=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --load) load=1 ;;
    --stop) stop=1 ;;
    --audio-offset) offset=$2; shift ;;
    --no-lead) no_lead=1 ;;
    --work) work=$2; shift ;;
    --server) server=$2; shift ;;
    --web) web=1 ;;
    --chain) mode=chain ;;
    --table) mode=table before=$2 after=$3; shift 2 ;;
    --keys) mode=keys start=26 ;;
    *) echo "av-sync: unknown option $1 (see the usage at the top of $0)" >&2; exit 2 ;;
  esac
  shift
done
[ $mode = table ] && build=$after
[ $web = 0 ] || { [ $mode = run ] && [ $stop = 0 ] && [ $no_lead = 0 ] && [ $server = pulseaudio ]; } ||
  { echo "av-sync: --web plays the page alone: not with --chain, --table, --keys, --stop, --no-lead or --server" >&2; exit 2; }
[ $seconds -ge 20 ] || { echo "av-sync: --seconds must be 20 or more" >&2; exit 2; }
for c in Xvfb ffmpeg ffprobe mpv pulseaudio parec pactl python3; do
  command -v $c >/dev/null || { echo "av-sync: $c is missing (packages: xvfb ffmpeg mpv pulseaudio pulseaudio-utils python3-numpy)" >&2; exit 1; }
done
# The system's Python, where python3-numpy installs numpy, before any other on the PATH.
python=
for p in /usr/bin/python3 python3; do "$p" -c 'import numpy' 2>/dev/null && { python=$p; break; }; done
[ -n "$python" ] || { echo "av-sync: python3-numpy is missing" >&2; exit 1; }
[ $load = 0 ] && [ $mode != table ] || command -v stress-ng >/dev/null || { echo "av-sync: --load and --table need stress-ng" >&2; exit 1; }
for b in "$build" ${before:+"$before"}; do
  [ -x "$b/demo" ] || { echo "av-sync: no demo in $b" >&2; exit 1; }
done
[ $mode != keys ] || command -v xdotool >/dev/null || { echo "av-sync: --keys needs xdotool" >&2; exit 1; }
build=$(cd "$build" && pwd)
web_build=$build/../build-web
if [ $web = 1 ]; then
  for c in node chromium; do command -v $c >/dev/null || { echo "av-sync: --web needs $c" >&2; exit 1; }; done
  [ -s "$web_build/play-page.mjs" ] && [ -d "$web_build/site" ] ||
    { echo "av-sync: no web build in $web_build: bash build.sh web" >&2; exit 1; }
  web_build=$(cd "$web_build" && pwd)
fi
[ -x "$build/demo-render" ] || { echo "av-sync: no demo-render in $build" >&2; exit 1; }
stamp_pipe=$build/stamp-pipe
[ -x "$stamp_pipe" ] || stamp_pipe=$here/../../build/stamp-pipe
[ -x "$stamp_pipe" ] || { echo "av-sync: no stamp-pipe in $build or $here/../../build: build it (cmake --build build --target stamp-pipe)" >&2; exit 1; }
work=${work:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
echo "av-sync: working in $work"

. "$here/pulse_server.sh"
. "$here/pipewire_server.sh"
xvfb_pid= grabber_pid= parec_pid= stamper_pid= demo_pid= stress_pid=
clean_up() {
  for p in $demo_pid $grabber_pid $parec_pid $stress_pid; do kill -CONT $p 2>/dev/null; kill $p 2>/dev/null; done
  stop_pulse_server
  stop_pipewire_server
  [ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null
  return 0
}
trap clean_up EXIT

rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for i in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
# The demo's stream is the last of the server's playback streams to appear: PulseAudio's has a
# stream of silence beside it (pulse_server.sh).
case $server in
  pulseaudio)
    start_pulse_server "$work" || { echo "av-sync: PulseAudio did not start" >&2; exit 1; }
    driver=pulseaudio other_streams=1 ;;
  pipewire-pulse | pipewire)
    start_pipewire_server "$work" || { echo "av-sync: PipeWire did not start" >&2; exit 1; }
    driver=pulseaudio other_streams=0
    [ $server = pipewire ] && driver=pipewire ;;
  *) echo "av-sync: unknown server $server (pulseaudio, pipewire-pulse or pipewire)" >&2; exit 2 ;;
esac
export SDL_AUDIODRIVER=$driver LP_NUM_THREADS=${LP_NUM_THREADS:-1}

# start_recording DIR: the screen, frames shrunk to 80 x 60 grey as they come, each with its
# grab time on the wall clock to the microsecond (-copyts, the input's time base, no frame
# dropped or doubled); the monitor through stamp-pipe; the wall clock against CLOCK_MONOTONIC.
# The screen is grabbed 50 times a second, not 60: mpv shows the 60 fps video on the same clock,
# and a grab at its rate would see each of its frames the same part of a frame late for
# seconds on end, a different part in each recording (the chain's offset then moves by up to a
# frame from one measurement to the next).
start_recording() {
  local dir=$1 size=${2:-640x480}
  rm -rf "$dir" && mkdir -p "$dir"
  "$python" "$here/analyse.py" clocks >"$dir/clocks"
  mkfifo "$dir/sound.fifo"
  "$stamp_pipe" "$dir/sound.raw" "$dir/sound.stamps" <"$dir/sound.fifo" &
  stamper_pid=$!
  parec -d out.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=10 >"$dir/sound.fifo" &
  parec_pid=$!
  ffmpeg -v error -y -thread_queue_size 4096 -f x11grab -framerate 50 -video_size $size -i "$DISPLAY+0,0" \
    -copyts -fps_mode passthrough -enc_time_base:v -1 -vf scale=80:60,format=gray -c:v rawvideo \
    -f nut "$dir/screen.nut" &
  grabber_pid=$!
  sleep 1
}
stop_recording() {
  local dir=$1
  kill -INT $grabber_pid
  wait $grabber_pid || true
  kill $parec_pid
  wait $parec_pid 2>/dev/null || true
  wait $stamper_pid || true
  grabber_pid= parec_pid= stamper_pid=
  rm -f "$dir/sound.fifo"
  "$python" "$here/analyse.py" clocks >>"$dir/clocks"
}

end=$(echo "$start + $seconds / (960 / 139) + 0.2" | bc -l)
if [ $mode != keys ] && { [ ! -s "$work/reference.raw" ] || [ "$(cat "$work/reference.span" 2>/dev/null)" != "$start $seconds" ]; }; then
  echo "av-sync: the reference frames, drawn by demo-render for the same span"
  (cd "$build" && ./demo-render --video "$work/reference.mp4" --from "$start" --to "$end")
  ffmpeg -v error -y -i "$work/reference.mp4" -vf scale=80:60,format=gray -f rawvideo "$work/reference.raw"
  echo "$start $seconds" >"$work/reference.span"
  rm -f "$work/chain_ms" "$work/reference_small.mp4"
fi
[ -s "$work/track.raw" ] || ffmpeg -v error -y -i "$build/tarsipel.mp3" -f s16le -ac 2 -ar 44100 "$work/track.raw"

# measure_chain NAME: demo-render's video has picture and sound in step by construction (exact
# demo times, the soundtrack from the same time): played by mpv, which keeps its picture to the
# sound the server reports playing, through the same server and recorded the same way, what the
# analysis finds in it is the chain's own offset.
measure_chain() {
  local dir=$work/$1
  echo "av-sync: the chain's own offset, from demo-render's video of the same span played by mpv"
  # mpv plays the clip at 160 x 120, in a window of that size where the screen is grabbed: a
  # tenth of the work a full screen costs it, so a busy machine makes it less late.
  [ -s "$work/reference_small.mp4" ] ||
    ffmpeg -v error -y -i "$work/reference.mp4" -vf scale=160:120 -c:v libx264 -preset veryfast -crf 18 -c:a copy \
      "$work/reference_small.mp4"
  start_recording "$dir" 160x120
  mpv --no-config --really-quiet --vo=x11 --ao=pulse --no-border --geometry=160x120+0+0 "$work/reference_small.mp4" </dev/null
  stop_recording "$dir"
  "$python" "$here/analyse.py" calibrate "$work" "$dir" "$start"
  cp "$work/chain_ms" "$dir/chain_ms"
}

# start_demo DIR LABEL BUILD OFFSET NO_LEAD: recording into DIR, the demo of BUILD (with --web,
# the page) plays from --start until its show has begun.
start_demo() {
  local dir=$1 label=$2 demo_build=$3 run_offset=$4 run_no_lead=$5
  start_recording "$dir"
  echo "$label" >"$dir/label"
  echo "$run_offset" >"$dir/offset_ms"
  local lead_env=()
  [ $run_no_lead = 0 ] || lead_env=(DEMO_CLOCK_NO_LEAD=1)
  if [ $web = 1 ]; then
    node "$web_build/play-page.mjs" --start "$start" --audio-offset "$run_offset" --trace "$dir/trace.txt" \
      >"$dir/demo.log" 2>&1 &
  else
    (cd "$demo_build" && exec env DEMO_CLOCK_TRACE="$dir/trace.txt" "${lead_env[@]}" ./demo --start "$start" \
      --audio-offset "$run_offset") >"$dir/demo.log" 2>&1 &
  fi
  demo_pid=$!
  # The show starts two seconds after the demo's stream appears in the server (the page's when
  # Play is clicked, which a loaded machine can keep waiting for a minute or more).
  for i in $(seq 1800); do [ "$(pactl list short sink-inputs | wc -l)" -gt $other_streams ] && break; sleep 0.1; done
  sleep 2
}
end_demo() {
  kill $demo_pid; wait $demo_pid 2>/dev/null || true
  demo_pid=
  sleep 0.5  # what the server still holds is played and recorded
  stop_recording "$1"
}

# play_demo NAME LABEL BUILD LOAD STOP OFFSET NO_LEAD: the demo recorded and analysed in
# WORK/NAME.
play_demo() {
  local dir=$work/$1 label=$2 demo_build=$3 run_load=$4 run_stop=$5
  echo "av-sync: $label (load $(cut -d' ' -f1 /proc/loadavg))"
  [ $run_load = 0 ] || { stress-ng --cpu 1 --quiet & stress_pid=$!; }
  start_demo "$dir" "$label" "$demo_build" $6 $7
  # What the server says its sink holds, midway (the monitor is that far ahead of what a sound
  # card behind the sink would be playing).
  (sleep $((seconds / 2)); pactl list sinks | grep -m1 'Latency:' | sed 's/^[[:space:]]*//' >"$dir/sink_latency") &
  if [ $run_stop = 1 ]; then
    sleep 10
    kill -STOP $demo_pid; sleep 3; kill -CONT $demo_pid
    sleep $((seconds - 13))
  else
    sleep "$seconds"
  fi
  end_demo "$dir"
  [ -z "$stress_pid" ] || { kill $stress_pid; wait $stress_pid 2>/dev/null || true; stress_pid=; }
  [ $mode = table ] || analyse_demo "$dir"
  echo "the sink, midway: $(cat "$dir/sink_latency" 2>/dev/null)"
}
analyse_demo() {
  "$python" "$here/analyse.py" demo "$work" "$1" "$start" || echo "av-sync: $(cat "$1/label") could not be measured"
}

# play_keys NAME: the demo paused and resumed, then moved on, by keys sent as a viewer would;
# each key's wall time (ns) and what it asks for in WORK/NAME/keys.
play_keys() {
  local dir=$work/$1
  echo "av-sync: keys (load $(cut -d' ' -f1 /proc/loadavg))"
  start_demo "$dir" keys "$build" 0 0
  sleep 2
  send() { echo "$(date +%s%N) $1" >>"$dir/keys"; xdotool key "$2"; }
  for i in $(seq 10); do
    send pause space; sleep 1.2
    send resume space; sleep 1.8
  done
  for i in $(seq 10); do send jump Right; sleep 3; done
  end_demo "$dir"
  "$python" "$here/analyse.py" keys "$work" "$dir" "$start"
}

case $mode in
  chain)
    measure_chain chain-$(date +%H%M%S) ;;
  keys)
    play_keys keys-$(date +%H%M%S) ;;
  run)
    [ -s "$work/chain_ms" ] || measure_chain chain
    label="the demo"
    [ $web = 0 ] || label="the web page"
    play_demo run-$(date +%H%M%S) "$label" "$build" $load $stop $offset $no_lead ;;
  table)
    began=$(date +%s)
    before=$(cd "$before" && pwd)
    measure_chain chain-first
    runs=()
    for side in before after; do
      b=$before; [ $side = after ] && b=$build
      play_demo $side-quiet "$side, quiet" "$b" 0 0 0 0
      play_demo $side-load "$side, one core loaded" "$b" 1 0 0 0
      play_demo $side-stop "$side, after a 3 s stop" "$b" 0 1 0 0
      play_demo $side-offset "$side, --audio-offset 100" "$b" 0 0 100 0
      runs+=("$work/$side-quiet" "$work/$side-load" "$work/$side-stop" "$work/$side-offset")
    done
    play_demo after-no-lead "after without its lead" "$build" 0 0 0 1
    runs+=("$work/after-no-lead")
    measure_chain chain-last
    # mpv's own timing wanders by a few tens of milliseconds on a busy machine: the mean of the
    # chain measured before and after the runs is taken off.
    first=$(cat "$work/chain-first/chain_ms") last=$(cat "$work/chain-last/chain_ms")
    echo "($first + $last) / 2" | bc -l | xargs printf '%.2f\n' >"$work/chain_ms"
    for r in "${runs[@]}"; do analyse_demo "$r"; done
    echo
    echo "before: $before; after: $build; from demo time $start for $seconds s; load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "the chain's offset: $first ms before the runs, $last ms after them; their mean taken off"
    echo
    "$python" "$here/analyse.py" table "$work" "${runs[@]}"
    echo
    echo "av-sync: the table took $(( ($(date +%s) - began) / 60 )) minutes"
    ;;
esac
