# The screen kept awake: with the X screen saver set to blank after 2 s of no input, the screen
# is not blanked well past it while the show plays, and once it is paused it blanks.
# Usage: demo_awake.sh DEMO SCREEN_PROBE
set -u
demo=$1 probe=$2
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480
xset s 2 0 && xset s blank || fail "cannot set the screen saver"
dir=$(mktemp -d)
: >"$dir/trace.txt"
DEMO_KEY_TRACE=$dir/trace.txt timeout 300 "$demo" --mute --start 16 >"$dir/out.txt" 2>"$dir/err.txt" &
pid=$!
for _ in $(seq 900); do
  [ -s "$dir/trace.txt" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the demo ended in its start-up: $(cat "$dir/out.txt" "$dir/err.txt")"
  sleep 0.1
done
[ -s "$dir/trace.txt" ] || fail "no first frame within 90 s"
blank() { [ "$("$probe" --saver)" = on ]; }
for second in 3 6 9; do
  sleep 3
  ! blank || fail "the screen was blank $second s into the show"
done
echo "playing: the screen not blanked 9 s past a 2 s screen saver"
xdotool key space
for _ in $(seq 150); do blank && break; sleep 0.1; done
blank || fail "paused for 15 s, the screen never blanked"
echo "paused: the screen saver blanked it"
kill "$pid"
