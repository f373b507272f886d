# The demo started with no options on a Wayland desktop: weston with Xwayland, its output a
# 1280 x 720 window on a private Xvfb (weston's x11 backend; the screen-probe reads what weston
# shows there). The demo's window covers the output, the picture in it at 4:3 with black bars
# and nothing of the desktop around; F11 leaves full screen for a window and re-enters it;
# Escape ends the demo with status 0, and the compositor is still running. (Switching the
# video mode, which Xwayland offers, took weston down.)
# Usage: demo_wayland.sh DEMO MUSIC.mp3 DATA_DIR SCREEN_PROBE
set -u
demo=$1 music=$2 data=$3 probe=$4
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1280x720
host=$DISPLAY

dir=$(mktemp -d)
cp "$music" "$dir/tarsipel.mp3"
ln -s "$data" "$dir/data"
cd "$dir"

weston_pid=
trap '[ -n "$weston_pid" ] && { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; }; clean_up' EXIT
mkdir -m 700 run
XDG_RUNTIME_DIR=$dir/run weston --backend=x11-backend.so --use-pixman --xwayland --no-config --idle-time=0 \
  --width=1280 --height=720 --socket=wayland-test --log="$dir/weston.log" >/dev/null 2>&1 &
weston_pid=$!
# Xwayland's display, which weston names in its log once it listens.
xwayland=
for _ in $(seq 300); do
  xwayland=$(grep -o 'xserver listening on display :[0-9]*' weston.log 2>/dev/null | grep -o ':[0-9]*$')
  [ -n "$xwayland" ] && break
  kill -0 $weston_pid 2>/dev/null || fail "weston did not start: $(cat weston.log)"
  sleep 0.1
done
[ -n "$xwayland" ] || fail "weston's Xwayland does not listen: $(cat weston.log)"
weston_alive() { kill -0 $weston_pid 2>/dev/null || fail "$1: the compositor is gone: $(tail -n 20 weston.log)"; }

export DISPLAY=$xwayland
SDL_AUDIODRIVER=dummy "$demo" >out.txt 2>err.txt &
pid=$!
window=$(find_window --onlyvisible --name '^tarsipel$')
[ -n "$window" ] || { weston_alive "start"; fail "no window named tarsipel: $(cat err.txt)"; }

# size_is W H X Y WHAT: the demo's window gets that size and place within 30 s.
size_is() {
  local info
  for _ in $(seq 300); do
    info=$(xwininfo -id "$window" 2>/dev/null)
    grep -q "Width: $1\$" <<<"$info" && grep -q "Height: $2\$" <<<"$info" &&
      grep -q "Absolute upper-left X: *$3\$" <<<"$info" && grep -q "Absolute upper-left Y: *$4\$" <<<"$info" && return
    kill -0 $pid 2>/dev/null || { weston_alive "$5"; fail "$5: the demo ended: $(cat err.txt)"; }
    sleep 0.1
  done
  fail "$5: the window is not ${1}x$2 at $3,$4: $(grep -E 'Absolute|Width|Height' <<<"$info" | tr -s ' ')"
}
# shown WHAT: what weston shows is the picture at 4:3 over the whole output, black bars
# beside it (its desktop, not black, would be seen around a smaller window).
shown() { DISPLAY=$host picture_fills 0 0 1280 720 "$1"; weston_alive "$1"; }

size_is 1280 720 0 0 "full screen"
shown "full screen"

# F11: a window (the largest 4:3 within three quarters of the output: 720 x 540), then full
# screen again.
xdotool mousemove 640 360
xdotool key F11
size_is 720 540 '-\?[0-9]*' '-\?[0-9]*' "F11 out of full screen"
weston_alive "F11 out of full screen"
xdotool key F11
size_is 1280 720 0 0 "F11 back into full screen"
shown "F11 back into full screen"
frames_go_on "full screen again"

escape_ends $pid "under weston"
weston_alive "after the demo ended"
echo "under weston with Xwayland: full screen at 1280x720 with the picture at 4:3, F11 out and back in, Escape ends with status 0, weston still running"
