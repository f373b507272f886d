# Sourced beside pulse_server.sh, the same for PipeWire as today's desktops run it: start_pipewire_server
# DIR starts a private PipeWire (pipewire, wireplumber and pipewire-pulse, with a session bus,
# a runtime folder and a configuration of their own under DIR) whose clock runs at 44100 Hz,
# with one null sink "out" (16-bit stereo; no sound card needed). PULSE_SERVER then names its
# PulseAudio socket for every PulseAudio client (SDL's pulseaudio driver, pactl, parec, ffmpeg);
# SDL's pipewire driver reaches it through PIPEWIRE_RUNTIME_DIR. The sink's monitor
# "out.monitor" is what it played. stop_pipewire_server ends what start_pipewire_server started.
pipewire_pids=()

start_pipewire_server() {
  local dir=$1 tries p
  for p in pipewire wireplumber pipewire-pulse pactl dbus-daemon; do
    command -v $p >/dev/null ||
      { echo "no $p: install the packages pipewire-bin, wireplumber, pipewire-pulse, pulseaudio-utils and dbus-daemon" >&2; return 1; }
  done
  mkdir -p "$dir/runtime" "$dir/config/pipewire/pipewire.conf.d" && chmod 700 "$dir/runtime"
  # The graph at the soundtrack's rate: the monitor is then the stream sample for sample.
  cat >"$dir/config/pipewire/pipewire.conf.d/rate.conf" <<'EOF'
context.properties = { default.clock.rate = 44100 default.clock.allowed-rates = [ 44100 ] }
EOF
  dbus-daemon --session --address="unix:path=$dir/runtime/bus" --fork --print-pid >"$dir/bus.pid" ||
    return 1
  pipewire_pids+=("$(cat "$dir/bus.pid")")
  (
    export XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/config HOME=$dir/runtime
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/runtime/bus PIPEWIRE_DEBUG=${PIPEWIRE_DEBUG:-1}
    pipewire >"$dir/pipewire.log" 2>&1 &
    echo $! >"$dir/pipewire.pid"
    for tries in $(seq 100); do [ -S "$dir/runtime/pipewire-0" ] && break; sleep 0.05; done
    wireplumber >"$dir/wireplumber.log" 2>&1 &
    echo $! >"$dir/wireplumber.pid"
    pipewire-pulse >"$dir/pipewire-pulse.log" 2>&1 &
    echo $! >"$dir/pipewire-pulse.pid"
  )
  for p in pipewire wireplumber pipewire-pulse; do pipewire_pids+=("$(cat "$dir/$p.pid")"); done
  export PULSE_SERVER=unix:$dir/runtime/pulse/native PIPEWIRE_RUNTIME_DIR=$dir/runtime
  for tries in $(seq 200); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
  done
  pactl info >/dev/null 2>&1 || { cat "$dir/pipewire.log" "$dir/pipewire-pulse.log" >&2; return 1; }
  pactl load-module module-null-sink sink_name=out rate=44100 channels=2 format=s16le >/dev/null || return 1
  for tries in $(seq 100); do
    pactl set-default-sink out 2>/dev/null && pactl list short sinks | grep -q '^[0-9]*[[:space:]]out[[:space:]]' && break
    sleep 0.05
  done
  pactl list short sinks | grep -q '^[0-9]*[[:space:]]out[[:space:]]'
}

stop_pipewire_server() {
  local i tries
  # The sound server first, the session bus last. They are no children of the caller's shell
  # (started in a subshell, or forked off), so each is waited for by its process id, and a
  # caller under `set -e` gets through all of them.
  for ((i = ${#pipewire_pids[@]} - 1; i >= 0; i--)); do
    kill "${pipewire_pids[i]}" 2>/dev/null || continue
    for tries in $(seq 40); do kill -0 "${pipewire_pids[i]}" 2>/dev/null || break; sleep 0.05; done
  done
  pipewire_pids=()
}
