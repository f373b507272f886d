# The viewer's keys, sent through XTEST to the real demo in a window, with the soundtrack on
# SDL's disk driver. The demo's key trace (DEMO_KEY_TRACE) gives each frame after a key: its
# demo time, scene and whether paused. Checked: keys in the start-up pause are dropped; Space
# holds the clock and the picture and writes silence until resumed; a table of jumps, made
# while paused so their times are exact; held keys add up; a jump's first frame is the frame
# demo-render draws for its time, and the Tab readout never enters it; F switches to full
# screen and back with the picture's 4:3 kept, and so does a double-click; M fades the sound
# out while the show goes on and back in; ? shows the keys over the window, and a pause mark
# stands in the window's bar while paused, never in the frame; Q ends the show; with no sound
# device a notice shows in the first seconds, then goes; a jump past the end ends the show.
# The window is 760 x 480: the frame's 640 x 480 between bars of 60 pixels, where the pause
# mark stands.
# Usage: demo_keys.sh DEMO DEMO_RENDER MUSIC.mp3 DATA_DIR SCREEN_PROBE
set -u
demo=$1 render=$2 music=$3 data=$4 probe=$5
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1024x768

dir=$(mktemp -d)
ln -s "$music" "$dir/tarsipel.mp3"
ln -s "$data" "$dir/data"
cd "$dir"

# The frames demo-render draws at the times the table jumps to, made while the demo runs.
for t in 0 16 22; do
  "$render" --hashes "render_$t.txt" --time $t >/dev/null 2>&1 &
done

# start_demo ARGS...: the demo in a 760 x 480 window, its trace in trace.txt and its sound in
# sound.raw (or on $driver), the pointer over it (keys go to the window under it); sets pid,
# window, wx, wy (the frame's corner in the window at wx + 60).
start_demo() {
  : >trace.txt
  DEMO_KEY_TRACE=$dir/trace.txt SDL_AUDIODRIVER=${driver:-disk} SDL_DISKAUDIOFILE=$dir/sound.raw \
    "$demo" --window 760x480 "$@" >out.txt 2>err.txt &
  pid=$!
  window=$(find_window --onlyvisible --name '^tarsipel$')
  [ -n "$window" ] || fail "no window named tarsipel"
  xdotool windowmove --sync "$window" 0 0  # GLUT leaves it at -1,-1, partly off the screen
  locate_window
  xdotool mousemove $(( wx + 380 )) $(( wy + 240 ))
}
locate_window() {
  local info; info=$(xwininfo -id "$window")
  wx=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info"); wy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
}
# wait_size W H: the window gets that size within 30 s.
wait_size() {
  for _ in $(seq 300); do
    xwininfo -id "$window" | grep -q "Width: $1\$" && xwininfo -id "$window" | grep -q "Height: $2\$" && return
    sleep 0.1
  done
  fail "the window is not $1x$2: $(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' ')"
}

lines() { wc -l <trace.txt; }
# handled_since LINES: how many keys the frames traced after the first LINES lines handled.
handled_since() { tail -n +$(( $1 + 1 )) trace.txt | awk '{n += $3} END {print n + 0}'; }
field() { awk -v k="$1" '{for (i = 1; i < NF; i++) if ($i == k) v = $(i + 1)} END {print v}' <<<"$2"; }

# key KEYS...: sends the keys and waits until frames have been traced after all of them (each
# line counts the keys handled before its frame); sets line, time, scene, paused. Under load
# a jump may take seconds: up to 120 s. If the keys are not handled, the message says whether
# the demo drew meanwhile (its processor time) and where the keys went.
cpu_ticks() { awk '{print $14 + $15}' /proc/$pid/stat 2>/dev/null; }
key() {
  local before handled=0 ticks; before=$(lines) ticks=$(cpu_ticks)
  xdotool key --delay 40 "$@"
  for _ in $(seq 1200); do
    handled=$(handled_since "$before")
    [ "$handled" -ge $# ] && break
    # (A status above 128 is a signal's: 128 + its number.)
    kill -0 $pid 2>/dev/null || { wait $pid; fail "the demo ended after $*: status $? $(cat out.txt err.txt)"; }
    sleep 0.1
  done
  [ "$handled" -ge $# ] || fail "$handled keys of $* were handled; the last frame traced: $(tail -n 1 trace.txt);" \
    "the pointer (keys go to the window under it): $(xdotool getmouselocation 2>&1); the demo's window: $window;" \
    "the focus: $(xdotool getwindowfocus 2>&1); the demo's processor time meanwhile: $(( $(cpu_ticks) - ticks )) ticks"
  line=$(tail -n 1 trace.txt)
  time=$(field time "$line") scene=$(field scene "$line") paused=$(field paused "$line")
}

near() { [ "$(echo "d = $1 - ($2); d < $3 && d > -($3)" | bc -l)" = 1 ]; }

# nonzero FROM TO: how many bytes of sound.raw in [FROM, TO) are not zero.
nonzero() { tail -c +$(( $1 + 1 )) sound.raw | head -c $(( $2 - $1 )) | tr -d '\0' | wc -c; }
size() { stat -c %s sound.raw; }
# sound_stop_time BYTES: the demo time at which the sound stopped, for a stream played without
# a jump from 14.3: its first sound in sound.raw is at 14.3 and its last before BYTES (looked
# for in the megabyte before) where it stopped. 4 bytes a sample frame, 44100 a second.
sound_stop_time() {
  local first last base=$(( $1 > 1048576 ? $1 - 1048576 : 0 ))
  first=$(LC_ALL=C cmp sound.raw /dev/zero 2>/dev/null | sed -n 's/.*differ: [a-z]* \([0-9]*\),.*/\1/p')
  last=$(tail -c +$(( base + 1 )) sound.raw | head -c $(( $1 - base )) | od -An -v -tu4 -w4 |
    awk -v base=$base '$1 != 0 {n = NR} END {print base + 4 * n}')
  [ -n "$first" ] || fail "no sound in sound.raw"
  echo "14.3 + ($last - $first + 1) / 4 / 44100 * 139 / 960" | bc -l
}
# grown BYTES: true once sound.raw has grown by BYTES from now (the disk driver writes at the
# device's pace, paused or not), false if not within 30 s.
grown() {
  local from; from=$(size)
  for _ in $(seq 300); do
    [ "$(size)" -ge $(( from + $1 )) ] && return
    sleep 0.1
  done
  return 1
}

# silent_after WHAT: past the buffers the device had queued and the fade (eight 4096-byte
# buffers allowed), the disk driver writes only silence: half a second of it (88200 bytes) is
# checked; sets from and to.
silent_after() {
  grown 32768 || fail "the sound device stopped after $1 ($(size) bytes)"
  from=$(size)
  grown 88200 || fail "the sound device stopped after $1 ($(size) bytes)"
  to=$(size)
  [ "$(nonzero "$from" "$to")" = 0 ] || fail "sound after $1: $(nonzero "$from" "$to") non-zero bytes of $(( to - from ))"
}
# sound_returns WHAT: sound again (a thousand non-zero bytes) within 30 s.
sound_returns() {
  local back; back=$(size)
  for _ in $(seq 300); do
    [ "$(nonzero "$back" "$(size)")" -gt 1000 ] && return
    sleep 0.1
  done
  fail "no sound within 30 s of $1"
}

# The window's pixels as a hash, against demo-render's frame at time T: equal (or different)
# within 10 s, while the server catches up with the last swap (slow on a loaded machine).
window_hash() { "$probe" --hash $(( wx + 60 )) "$wy" 640 480; }
render_hash() {
  for _ in $(seq 600); do
    [ -s "render_$1.txt" ] && break
    sleep 0.1
  done
  awk '{print $2}' "render_$1.txt"
}
expect_frame() {  # T equal|different WHAT
  local want; want=$(render_hash "$1")
  [ -n "$want" ] || fail "demo-render drew no frame at $1"
  for _ in $(seq 100); do
    local got; got=$(window_hash)
    if [ "$2" = equal ] && [ "$got" = "$want" ]; then return; fi
    if [ "$2" = different ] && [ "$got" != "$want" ]; then return; fi
    sleep 0.1
  done
  fail "$3: the window is $got, demo-render's frame at $1 is $want (wanted $2)"
}

# wait_start: the show's first frame is traced (start-up takes its two-second pause and more).
wait_start() {
  for _ in $(seq 600); do
    [ "$(lines)" -gt 0 ] && return
    kill -0 $pid 2>/dev/null || { wait $pid; fail "the demo ended in its start-up: status $? $(cat out.txt err.txt)"; }
    sleep 0.1
  done
  fail "no first frame within 60 s"
}

# Keys pressed in the start-up, before the first frame, are dropped: the show starts at its
# time (not at 0), playing, in its window. A loaded machine may be late with the first frame;
# if the keys came after it, they acted, and the demo is started again (three tries).
for try in 1 2 3; do
  start_demo --start 14.3
  xdotool key space Home f
  [ "$(lines)" = 0 ] && break
  [ $try = 3 ] && fail "the keys came after the first frame three times: start-up not checked"
  echo "(the keys came after the first frame: started again)"
  kill $pid; wait $pid
done
wait_start
key Tab
[ "$paused" = 0 ] && [ "$(echo "$time >= 14.3" | bc)" = 1 ] || fail "keys in the start-up acted: $line"
[ "$(lines)" = 2 ] || fail "keys in the start-up were traced: $(cat trace.txt)"
wait_size 760 480
key Tab

# Space: the clock, the picture and the sound hold.
key space
[ "$paused" = 1 ] || fail "space did not pause: $line"
held=$time
silent_after "the pause"
key Tab
[ "$time" = "$held" ] && [ "$paused" = 1 ] || fail "the clock moved while paused: $held, then $line"
key Tab
echo "paused at $held: the same time after $(( to - from )) bytes of silence written"

# Resumed, the picture goes on from where the sound stopped: a little after the held frame,
# by the time the frame took and the key waited (seconds on a loaded machine). sound.raw tells
# where: the stream started at 14.3 with the file's first sound (give or take the 9 ms the
# track is quiet there), and stopped with its last sound before the silence.
stopped=$(sound_stop_time "$from")
key space
[ "$paused" = 0 ] && near "$time" "$stopped" 0.03 && [ "$(echo "$time >= $held" | bc)" = 1 ] ||
  fail "space did not resume where the sound stopped ($stopped; held at $held): $line"
sound_returns "resuming"
echo "resumed at $time (the sound stopped at $stopped), sound again"

# M: the sound fades out while the clock goes on (after the buffers queued, only silence is
# written), and M again brings it back.
key m
t=$time
silent_after M
key Tab
[ "$paused" = 0 ] && [ "$(echo "$time > $t" | bc)" = 1 ] || fail "the show did not go on after M: $t, then $line"
key Tab m
sound_returns "the second M"
echo "M: silence while the show went on from $t, then sound again"

# The jumps, paused: each lands on its time exactly. A row: keys, the time (an expression in
# t, the time before) and the scene. Page Up goes to the start of the scene on screen, or
# within a quarter pattern of it to the scene before; keys in a row add up.
key space
[ "$paused" = 1 ] || fail "space did not pause: $line"
while IFS='|' read -r keys want want_scene; do
  t=$time
  key $keys </dev/null
  expected=$(echo "t = $t; $want" | bc -l)
  want_scene=${want_scene// /}
  near "$time" "$expected" 0.0005 && [ "$scene" = "$want_scene" ] && [ "$paused" = 1 ] || \
    fail "$keys from $t: wanted $expected in scene $want_scene, got $line"
  printf '%-40s -> %8.4f scene %2s (%s ms)\n' "$keys from $t" "$time" "$scene" "$(field jump_ms "$line")"
done <<'EOF'
Home                    | 0       | 1
Next Next Next Next Next| 16      | 6
Right                   | t + 1   | 6
Prior                   | 16      | 6
Prior                   | 14      | 5
Left                    | t - 1   | 4
Prior                   | 11.5    | 4
Next                    | 14      | 5
Next                    | 16      | 6
Right Right Right Right | t + 4   | 8
Right                   | t + 1   | 8
Next                    | 22      | 9
Next                    | 32      | 10
Next                    | 36      | 11
Prior                   | 32      | 10
Prior                   | 22      | 9
Home                    | 0       | 1
Left                    | 0       | 1
Prior                   | 0       | 1
Next                    | 8       | 2
EOF

# A key held down repeats (the server repeats it after a delay): Right held until the demo has
# handled it twice (up to 30 s) jumps whole patterns, more than one. The Tab sent after it is
# handled after every repeat: its frame shows where they ended. Held from 0 at four repeats a
# second: on a loaded machine the demo may take seconds to handle the first ones, and at the
# server's own 25 a second the repeats piling up meanwhile ran past the show's end, which ends
# the show as it should.
key Home
t=$time
xset r rate 250 4
before=$(lines)
xdotool keydown Right
for _ in $(seq 300); do
  [ "$(handled_since "$before")" -ge 2 ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
xdotool keyup Right
kill -0 $pid 2>/dev/null || { wait $pid; fail "the demo ended while Right was held from $t: status $? (past the show's end?) $(tail -n 1 trace.txt)"; }
before=$(lines)
xdotool key Tab
for _ in $(seq 600); do
  line=$(tail -n +$(( before + 1 )) trace.txt | grep '^tab ' | tail -n 1)
  [ -n "$line" ] && break
  kill -0 $pid 2>/dev/null || { wait $pid; fail "the demo ended after the held Right: status $?"; }
  sleep 0.1
done
[ -n "$line" ] || fail "the Tab after the held Right was not handled"
time=$(field time "$line")
steps=$(echo "$time - $t" | bc -l)
[ "$(echo "$steps >= 2 && $steps == ${steps%%.*}" | bc -l)" = 1 ] || \
  fail "Right held from $t: wanted two or more whole patterns on, got $line"
key Tab
echo "Right held: from $t to $time"

# A jump's first frame is demo-render's frame at its time: at 0, at 16 (scene 6 wears the
# frame before's mirror copy) and at 22 (the frame before's matrices carry over).
key Home
expect_frame 0 equal "Home"
key Next Next Next Next Next
[ "$time" = 16.0000 ] || fail "not at 16: $line"
expect_frame 16 equal "Page Down to 16"
# The readout is drawn over the window, not into the frame: hiding it again shows the frame.
key Tab
expect_frame 16 different "with the readout"
key Tab
expect_frame 16 equal "the readout hidden again"
# The keys' list (?) goes over the window, not into the frame; the pause mark stands in the
# right bar while paused (the bar is black again once playing).
key question
expect_frame 16 different "with the keys shown"
key question
expect_frame 16 equal "the keys hidden again"
bar() { "$probe" --hash $(( wx + 700 )) "$wy" 60 60; }
marked=$(bar)
key space
[ "$paused" = 0 ] || fail "space did not resume: $line"
for _ in $(seq 20); do [ "$(bar)" != "$marked" ] && break; sleep 0.1; done
[ "$(bar)" != "$marked" ] || fail "the pause mark stayed after resuming"
key space
[ "$paused" = 1 ] || fail "space did not pause: $line"
for _ in $(seq 20); do [ "$(bar)" = "$marked" ] && break; sleep 0.1; done
[ "$(bar)" = "$marked" ] || fail "no pause mark in the window's bar while paused"
echo "? showed the keys over the window; the pause mark stood in the bar while paused"
key Next Next Next
[ "$time" = 22.0000 ] || fail "not at 22: $line"
expect_frame 22 equal "Page Down to 22"
echo "first frames after jumps to 0, 16 and 22 equal demo-render's"

# Every scene start, in order: what each jump cost, for the record.
key Home
costs=
while [ "$time" != 54.5000 ] && [ "$scene" != 18 ]; do
  key Next
  costs="$costs $scene:$(field jump_ms "$line")"
done
echo "jump to each scene's start (scene:ms):$costs"

# F: full screen, the picture 4:3 in the middle of the 1024 x 768 screen; F11: the window
# again, played on (the pause mark would stand in the bar). Scene 6's room lights every edge
# of its frame.
key Prior Prior Prior Prior Prior Prior Prior Prior Prior Prior Prior Prior
[ "$time" = 16.0000 ] || fail "not at 16: $line"
key f
wait_size 1024 768
picture_fills 0 0 1024 768 "full screen after F"
key space  # playing: no pause mark in the bar, which the picture must not spill into
key F11
wait_size 760 480
locate_window
picture_fills "$wx" "$wy" 760 480 "the window after F11"
# A double-click switches too: full screen, then the window again.
xdotool mousemove $(( wx + 380 )) $(( wy + 240 )) click --repeat 2 --delay 80 1
wait_size 1024 768
xdotool mousemove 512 384 click --repeat 2 --delay 80 1
wait_size 760 480
echo "F, F11 and double-clicks switched between full screen and the window"
xdotool key q
wait_gone $pid 10 || fail "Q did not end the demo"
wait $pid
status=$?
[ "$status" = 0 ] || fail "Q: status $status"
pid=

# A jump past the end ends the show, as its end does: status 0, nothing printed.
start_demo --start 53.6
wait_start
key space
[ "$paused" = 1 ] || fail "space did not pause: $line"
xdotool key Right
wait_gone $pid 30 || fail "Right at $time did not end the show"
wait $pid
status=$?
# (SDL's disk driver says on stderr where it writes.)
[ "$status" = 0 ] && [ ! -s out.txt ] && ! grep -qv '^CRITICAL: ' err.txt || \
  fail "the end after a jump: status $status $(cat out.txt err.txt)"
pid=
echo "a jump past the end ended the show with status 0"

# No sound device: one line on stderr, and a notice over the window in the first seconds, gone
# after them. Paused, the held frame is shown again when asked (Tab twice): with the notice
# while it stands, and without it later.
driver=no-such-driver start_demo --start 16
wait_start
started=$(date +%s)  # the notice's seconds count from the first frame
key space
[ "$paused" = 1 ] || fail "no sound: space did not pause: $line"
key Tab Tab
with_notice=$(window_hash) shown_after=$(( $(date +%s) - started ))
sleep 9
key Tab Tab
if [ "$shown_after" -lt 6 ]; then
  [ "$(window_hash)" != "$with_notice" ] || fail "no sound: no notice in the first seconds, or it did not go"
else
  echo "(no sound: the first frame came $shown_after s after the start: the notice not checked)"
fi
grep -q "^no sound: the sound device can't be opened (SDL audio driver no-such-driver): " err.txt ||
  fail "no sound: said '$(cat err.txt)'"
xdotool key Escape
wait_gone $pid 10 || fail "no sound: Escape did not end the demo"
pid=
echo "no sound device: its line, and a notice that goes after the first seconds"
