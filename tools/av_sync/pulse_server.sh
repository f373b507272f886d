# Sourced by the scripts that play the demo into a sound server of their own (tools/av_sync
# and the tests): start_pulse_server DIR starts a private PulseAudio with one null sink "out"
# (44100 Hz, 16-bit stereo; no sound card needed), reached through the socket DIR/native, which
# PULSE_SERVER then names for every client (SDL, pactl, parec, ffmpeg). The sink's monitor
# "out.monitor" is what it played. stop_pulse_server ends what start_pulse_server started.
pulse_pid= pulse_hold_pid=

start_pulse_server() {
  local dir=$1 tries
  command -v pulseaudio >/dev/null && command -v pacat >/dev/null ||
    { echo "no pulseaudio or pacat: install the packages pulseaudio and pulseaudio-utils" >&2; return 1; }
  mkdir -p "$dir/runtime" && chmod 700 "$dir/runtime"
  # Its own runtime folder and home: nothing of a desktop's sound server is touched.
  XDG_RUNTIME_DIR=$dir/runtime HOME=$dir/runtime pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --disallow-exit --use-pid-file=no --disable-shm=yes --log-target=stderr \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
    --load="module-null-sink sink_name=out rate=44100 channels=2 format=s16le" 2>"$dir/pulseaudio.log" &
  pulse_pid=$!
  export PULSE_SERVER=unix:$dir/native
  for tries in $(seq 200); do
    pactl info >/dev/null 2>&1 && break
    kill -0 $pulse_pid 2>/dev/null || { cat "$dir/pulseaudio.log" >&2; return 1; }
    sleep 0.05
  done
  pactl set-default-sink out || return 1
  # A null sink's latency follows its streams, and with only a stream that asks for no low
  # latency it drifts to about a second: a stream of silence that asks for 10 ms holds it at a
  # few milliseconds, as a sound card would be.
  pacat --latency-msec=10 --raw /dev/zero &
  pulse_hold_pid=$!
}

stop_pulse_server() {
  [ -n "$pulse_hold_pid" ] && { kill "$pulse_hold_pid" 2>/dev/null; wait "$pulse_hold_pid" 2>/dev/null; }
  [ -n "$pulse_pid" ] && { kill "$pulse_pid" 2>/dev/null; wait "$pulse_pid" 2>/dev/null; }
  pulse_hold_pid= pulse_pid=
}
