# The screen kept awake: with the X screen saver set to blank after 2 s of no input, the screen
# is not blanked well past it while the show plays, and once it is paused it blanks. On a
# private session bus, a stand-in for the desktop's idle inhibitor (fake-screensaver) sees the
# show ask it while playing, let go when paused, ask again on resuming, and hold nothing once
# the show has ended.
# Usage: demo_awake.sh DEMO SCREEN_PROBE FAKE_SCREENSAVER
set -u
demo=$1 probe=$2 saver=$3
. "$(dirname "$0")/xvfb.sh"
bus_pid= saver_pid=
trap '[ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null; [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null; clean_up' EXIT
start_xvfb 640x480
xset s 2 0 && xset s blank || fail "cannot set the screen saver"
dir=$(mktemp -d)

# A private session bus (the usual session set-up, at an address of its own) and the stand-in.
bus_pid=$(dbus-daemon --session --address="unix:path=$dir/bus" --fork --print-pid) || fail "cannot start a session bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus
"$saver" >"$dir/saver.txt" 2>&1 &
saver_pid=$!
# saw LINE WHAT: the stand-in writes LINE within 10 s; else fails with WHAT and what it saw.
saw() {
  for _ in $(seq 100); do
    grep -qx "$1" "$dir/saver.txt" && return
    sleep 0.1
  done
  fail "$2: the idle inhibitor saw: $(paste -sd '|' "$dir/saver.txt")"
}
saw ready "the stand-in did not start"

: >"$dir/trace.txt"
DEMO_KEY_TRACE=$dir/trace.txt timeout 300 "$demo" --mute --start 16 >"$dir/out.txt" 2>"$dir/err.txt" &
pid=$!
for _ in $(seq 900); do
  [ -s "$dir/trace.txt" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the demo ended in its start-up: $(cat "$dir/out.txt" "$dir/err.txt")"
  sleep 0.1
done
[ -s "$dir/trace.txt" ] || fail "no first frame within 90 s"
saw "inhibit 1 tarsipel" "playing: not inhibited"
blank() { [ "$("$probe" --saver)" = on ]; }
for second in 3 6 9; do
  sleep 3
  ! blank || fail "the screen was blank $second s into the show"
done
echo "playing: the screen not blanked 9 s past a 2 s screen saver, the desktop's inhibitor asked"

xdotool key space
saw "uninhibit 1" "paused: the inhibitor not let go"
for _ in $(seq 150); do blank && break; sleep 0.1; done
blank || fail "paused for 15 s, the screen never blanked"
echo "paused: the screen saver blanked it, the inhibitor let go"

xdotool key space
saw "inhibit 2 tarsipel" "resumed: not inhibited again"
for _ in $(seq 50); do blank || break; sleep 0.1; done
! blank || fail "resumed: the screen stayed blank"
echo "resumed: the screen back, the inhibitor asked again"

xdotool key Escape
wait_gone "$pid" 10 || fail "Escape did not end the demo"
wait "$pid" || fail "Escape: status $?"
pid=
for _ in $(seq 50); do grep -qxE "(uninhibit|released) 2" "$dir/saver.txt" && break; sleep 0.1; done
grep -qxE "(uninhibit|released) 2" "$dir/saver.txt" ||
  fail "ended: the inhibitor still held: $(paste -sd '|' "$dir/saver.txt")"
echo "ended: nothing held"
