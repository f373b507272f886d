# Sourced by the script tests: start_xvfb WxH starts a private Xvfb and exports DISPLAY.
# The server is killed when the script exits.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp +extension GLX 3>"$fifo" 2>/dev/null &
  xvfb_pid=$!
  local number
  read -r -t 20 number <"$fifo" || { echo "cannot start Xvfb"; exit 1; }
  rm -f "$fifo"
  export DISPLAY=":$number"
  trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null' EXIT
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
