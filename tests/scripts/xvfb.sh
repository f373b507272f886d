# Sourced by the script tests: start_xvfb WxH starts a private Xvfb and exports DISPLAY.
# The server is killed when the script exits.
start_xvfb() {
  # Tests start servers at the same moment: each takes a display number of its own from its
  # process id (well above the numbers desktops use), checks it with a client, and moves on
  # to another number if that one is taken.
  local number attempt wait
  for attempt in $(seq 0 19); do
    number=$(( 100 + ($$ + attempt * 37) % 800 ))
    Xvfb ":$number" -screen 0 "$1x24" -nolisten tcp -noreset +extension GLX 2>/dev/null &
    xvfb_pid=$!
    for wait in $(seq 1 100); do
      kill -0 $xvfb_pid 2>/dev/null || break
      if xdpyinfo -display ":$number" >/dev/null 2>&1; then
        export DISPLAY=":$number"
        trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null' EXIT
        return
      fi
      sleep 0.05
    done
    kill $xvfb_pid 2>/dev/null
    wait $xvfb_pid 2>/dev/null
  done
  echo "cannot start Xvfb"
  exit 1
}

fail() { echo "FAIL: $*"; exit 1; }

# wait_gone PID SECONDS: true once PID has ended, false if it still runs after SECONDS.
wait_gone() {
  local limit=$(( $2 * 10 ))
  for ((i = 0; i < limit; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
