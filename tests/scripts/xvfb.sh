# Sourced by the script tests: start_xvfb WxH starts a private Xvfb and exports DISPLAY,
# through xvfb-display, the same starter the GL test programs use (ctest names it in
# $XVFB_DISPLAY). At its exit a script leaves nothing behind: the demo it started ($pid), its
# Xvfb and its scratch folder ($dir) go. The other helpers check a running demo.
pid= xvfb_pid= dir=
clean_up() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  [ -n "$dir" ] && rm -rf "$dir"
}
trap clean_up EXIT

start_xvfb() {
  coproc xvfb { exec "${XVFB_DISPLAY:?run the script tests through ctest}" "$1x24"; }
  xvfb_pid=$xvfb_PID
  read -r DISPLAY <&"${xvfb[0]}" || { echo "cannot start Xvfb"; exit 1; }
  export DISPLAY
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

# find_window [--onlyvisible] TITLE_REGEX: prints the first window whose title matches, within
# 60 s, or nothing. xdotool walks the whole tree, and a window that closes during the walk (a
# demo-render beside the test, a GL probe at start-up) ends that walk with BadWindow: the walk
# is tried again, never taken as the answer. Stops early once the demo ($pid) has ended.
find_window() {
  local found
  for _ in $(seq 600); do
    found=$(xdotool search "$@" 2>/dev/null | head -1)
    [ -n "$found" ] && { echo "$found"; return; }
    [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && return
    sleep 0.1
  done
}

# frames_go_on WHAT: the demo ($pid) keeps running and using processor time (half a tenth
# of a second of it, several frames) within 10 s; else fails with WHAT.
frames_go_on() {
  local start now tries
  start=$(awk '{print $14+$15}' /proc/$pid/stat 2>/dev/null) || fail "$1: the demo is gone"
  for tries in $(seq 200); do
    now=$(awk '{print $14+$15}' /proc/$pid/stat 2>/dev/null) || fail "$1: the demo is gone"
    [ "$now" -ge $(( start + 5 )) ] && return
    sleep 0.05
  done
  fail "$1: no frames in 10 s"
}

# picture_fills X Y W H WHAT: the picture that $probe (screen-probe) finds must lie in, and
# fill, the widest 4:3 box of a window at X,Y of size W x H, centred (give or take the pixel
# an odd bar leaves over); outside it (bars) all is black. The machine may be busy: the
# picture gets up to 30 s to get there.
picture_fills() {
  local x=$1 y=$2 w=$3 h=$4 what=$5 tries left top right bottom
  local fw=$(( w < h * 4 / 3 ? w : h * 4 / 3 )); local fh=$(( fw * 3 / 4 ))
  local fx=$(( x + (w - fw) / 2 )) fy=$(( y + (h - fh) / 2 )) margin=$(( fw / 8 ))
  for tries in $(seq 60); do
    read -r _ _ left top right bottom <<<"$("$probe")"
    [ "$left" -ge $(( fx - 1 )) ] && [ "$right" -le $(( fx + fw )) ] && \
    [ "$top" -ge $(( fy - 1 )) ] && [ "$bottom" -le $(( fy + fh )) ] && \
    [ "$left" -le $(( fx + margin )) ] && [ "$right" -ge $(( fx + fw - margin )) ] && \
    [ "$top" -le $(( fy + margin )) ] && [ "$bottom" -ge $(( fy + fh - margin )) ] && \
      { echo "$what: picture $left,$top-$right,$bottom in the frame $fx,$fy ${fw}x$fh"; return; }
    sleep 0.5
  done
  fail "$what: picture $left,$top-$right,$bottom does not fill the frame $fx,$fy ${fw}x$fh, or spills out of it"
}

# escape_ends PID WHAT: Escape, sent through XTEST to the window under the pointer, ends the
# demo with status 0, and it printed nothing on stdout (out.txt).
escape_ends() {
  local status
  xdotool key Escape
  wait_gone "$1" 10 || fail "$2: Escape did not end the demo"
  wait "$1"
  status=$?
  [ "$status" = 0 ] || fail "$2: Escape: status $status"
  [ ! -s out.txt ] || fail "$2: unexpected output: $(cat out.txt)"
}
