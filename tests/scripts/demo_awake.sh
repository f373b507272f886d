# The screen kept awake: with the X screen saver set to blank after 2 s of no input, the screen
# is not blanked well past it while the show plays, and once it is paused it blanks. On a
# private session bus, stand-ins for the desktop's idle inhibitors (fake-screensaver) see the
# show ask while playing, let go when paused, ask again on resuming, and hold nothing once the
# show has ended: through the desktop portal (idle) where it is there, through
# org.freedesktop.ScreenSaver where only that is. Under a Wayland session with neither, one
# line says the screen may blank.
# Usage: demo_awake.sh DEMO SCREEN_PROBE FAKE_SCREENSAVER
set -u
demo=$1 probe=$2 saver=$3
. "$(dirname "$0")/xvfb.sh"
bus_pid= saver_pid=
trap '[ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null; [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null; clean_up' EXIT
start_xvfb 640x480
xset s 2 0 && xset s blank || fail "cannot set the screen saver"
dir=$(mktemp -d)

# A private session bus (the usual session set-up, at an address of its own).
bus_pid=$(dbus-daemon --session --address="unix:path=$dir/bus" --fork --print-pid) || fail "cannot start a session bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus

# start_saver SERVICE...: the stand-in for those services, its lines in $dir/saver.txt.
start_saver() {
  [ -n "$saver_pid" ] && { kill "$saver_pid"; wait "$saver_pid" 2>/dev/null; }
  "$saver" "$@" >"$dir/saver.txt" 2>&1 &
  saver_pid=$!
  saw ready "the stand-in did not start"
}
# saw LINE WHAT: the stand-in writes LINE within 10 s; else fails with WHAT and what it saw.
saw() {
  for _ in $(seq 100); do
    grep -qx "$1" "$dir/saver.txt" && return
    sleep 0.1
  done
  fail "$2: the idle inhibitor saw: $(paste -sd '|' "$dir/saver.txt")"
}
# start_demo [VAR=VALUE...]: the demo from demo time 16, until its first frame.
start_demo() {
  : >"$dir/trace.txt"
  env "$@" DEMO_KEY_TRACE="$dir/trace.txt" timeout 300 "$demo" --mute --start 16 >"$dir/out.txt" 2>"$dir/err.txt" &
  pid=$!
  for _ in $(seq 900); do
    [ -s "$dir/trace.txt" ] && return
    kill -0 "$pid" 2>/dev/null || fail "the demo ended in its start-up: $(cat "$dir/out.txt" "$dir/err.txt")"
    sleep 0.1
  done
  fail "no first frame within 90 s"
}
end_demo() {
  xdotool key Escape
  wait_gone "$pid" 10 || fail "Escape did not end the demo"
  wait "$pid" || fail "Escape: status $?"
  pid=
}
# released LINE: the stand-in sees LINE (a release by the demo, or by the bus as it left).
released() {
  for _ in $(seq 50); do grep -qxE "$1" "$dir/saver.txt" && return; sleep 0.1; done
  fail "ended: the inhibitor still held: $(paste -sd '|' "$dir/saver.txt")"
}
no_notice() {
  ! grep -q "screen may blank" "$dir/err.txt" || fail "$1, yet the demo said: $(cat "$dir/err.txt")"
}

# Both inhibitors on the bus: the portal's is the one asked, with the idle flag.
start_saver portal screensaver
start_demo
saw "portal-inhibit 1 8 playing the show" "playing: not inhibited through the portal"
blank() { [ "$("$probe" --saver)" = on ]; }
for second in 3 6 9; do
  sleep 3
  ! blank || fail "the screen was blank $second s into the show"
done
echo "playing: the screen not blanked 9 s past a 2 s screen saver, the portal's inhibitor asked"

xdotool key space
saw "portal-close 1" "paused: the inhibitor not let go"
for _ in $(seq 150); do blank && break; sleep 0.1; done
blank || fail "paused for 15 s, the screen never blanked"
echo "paused: the screen saver blanked it, the inhibitor let go"

xdotool key space
saw "portal-inhibit 2 8 playing the show" "resumed: not inhibited again"
for _ in $(seq 50); do blank || break; sleep 0.1; done
! blank || fail "resumed: the screen stayed blank"
echo "resumed: the screen back, the inhibitor asked again"

end_demo
released "portal-(close|released) 2"
! grep -q "^inhibit" "$dir/saver.txt" || fail "org.freedesktop.ScreenSaver was asked beside the portal"
no_notice "an inhibitor answered"
echo "ended: nothing held; org.freedesktop.ScreenSaver not asked beside the portal"

# Only org.freedesktop.ScreenSaver (a desktop on X without the portal): that one is asked.
start_saver screensaver
start_demo
saw "inhibit 1 tarsipel" "ScreenSaver alone, playing: not inhibited"
xdotool key space
saw "uninhibit 1" "ScreenSaver alone, paused: the inhibitor not let go"
xdotool key space
saw "inhibit 2 tarsipel" "ScreenSaver alone, resumed: not inhibited again"
end_demo
released "(uninhibit|released) 2"
no_notice "an inhibitor answered"
echo "org.freedesktop.ScreenSaver alone: asked, let go on pause, asked again, nothing held at the end"

# Neither on the bus: on X the screen saver is enough and nothing is said; in a Wayland session
# (where it is only Xwayland's) one line says the screen may blank.
kill "$saver_pid"; wait "$saver_pid" 2>/dev/null; saver_pid=
start_demo WAYLAND_DISPLAY= XDG_SESSION_TYPE=x11
end_demo
no_notice "on X with its screen saver"
start_demo WAYLAND_DISPLAY=wayland-0
end_demo
[ "$(grep -c "screen may blank" "$dir/err.txt")" = 1 ] ||
  fail "a Wayland session with no inhibitor: not one line that the screen may blank: $(cat "$dir/err.txt")"
echo "no inhibitor: on X nothing said; in a Wayland session: $(grep "screen may blank" "$dir/err.txt")"
