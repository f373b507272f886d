# The demo's failures, as the person starting it sees them: a broken soundtrack (in the folder
# --data names) is one line on stderr naming the file with the reason and a hint to use
# --mute, and status 1, before any window opens; no display is a line of its own and status 1.
# No sound device is no failure: one line naming the driver tried and why, and the show plays.
# Nothing hangs: every run has a time limit.
# Usage: demo_failures.sh DEMO DATA_DIR MUSIC.mp3
set -u
demo=$1 data=$2 music=$3
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480

dir=$(cd "$(mktemp -d)" && pwd -P)  # as the demo names it, links resolved
ln -s "$data" "$dir/data"
cd "$dir"

# The sound fails before the window opens: xev reports every window made on the screen
# (CreateNotify on the root), and none may come from a failing start.
xev -root -event substructure -event property >events.txt &
xev_pid=$!
marks=0
# synced: sets a property of its own on the root, again each second, until xev has printed it
# (up to 60 s): then it has printed every window made before. The first one also waits until
# xev listens.
synced() {
  local name=_TEST_MARK_$(( ++marks ))
  for _ in $(seq 60); do
    xprop -root -f $name 32c -set $name 1
    for _ in $(seq 10); do
      grep -q "($name)" events.txt && return
      sleep 0.1
    done
  done
  fail "xev printed no events in 60 s"
}
windows_made() { grep -c '^CreateNotify' events.txt; }
synced

hint='; --mute plays the show without sound'
# run_failing WHAT PATTERN [ENV...]: the demo ends within 60 s with status 1 before its window
# opens, prints nothing on stdout and exactly one line on stderr, which matches PATTERN
# (grep -E) and ends in the hint.
run_failing() {
  local what=$1 pattern=$2 status windows
  shift 2
  windows=$(windows_made)
  env "$@" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} timeout 60 "$demo" --data "$dir" >out.txt 2>err.txt
  status=$?
  synced
  [ $status = 1 ] || fail "$what: status $status (124: it hung): $(cat out.txt err.txt)"
  [ "$(windows_made)" = "$windows" ] || fail "$what: a window opened before it failed"
  [ ! -s out.txt ] || fail "$what: stdout '$(cat out.txt)'"
  [ "$(wc -l <err.txt)" = 1 ] || fail "$what: stderr '$(cat err.txt)'"
  grep -qE -- "$pattern" err.txt && grep -qF -- "$hint" err.txt || fail "$what: said '$(cat err.txt)'"
  echo "$what: $(cat err.txt)"
}

# Each row: the case, how the soundtrack is made, the message it must give.
half=$(( $(stat -c %s "$music") / 2 ))
while IFS='|' read -r what make pattern; do
  rm -rf tarsipel.mp3
  eval "$make"
  run_failing "soundtrack $what" "^Error\([0-9]+\): soundtrack $dir/tarsipel\.mp3: $pattern"
done <<'EOF_TABLE'
missing|:|can't open it: No such file or directory
empty|: >tarsipel.mp3|can't decode it: the file is empty
1 KB of random bytes|head -c 1024 /dev/urandom >tarsipel.mp3|(can't decode it: .+|it lasts [0-9.]+ s, shorter than the show's 376\.40 s)
a folder|mkdir tarsipel.mp3|can't open it: not a regular file \(a folder\)
a dangling link|ln -s no-such-file.mp3 tarsipel.mp3|can't open it: a link to a missing file
/dev/zero|ln -s /dev/zero tarsipel.mp3|can't open it: not a regular file \(a device\)
/dev/urandom|ln -s /dev/urandom tarsipel.mp3|can't open it: not a regular file \(a device\)
a FIFO|mkfifo tarsipel.mp3|can't open it: not a regular file \(a FIFO\)
1 MB of random bytes|head -c 1048576 /dev/urandom >tarsipel.mp3|(can't decode it: .+|it lasts [0-9.]+ s, shorter than the show's 376\.40 s)
a WAV file|printf 'RIFF\x24\x10\x00\x00WAVEfmt ' >tarsipel.mp3; head -c 1048576 "$music" >>tarsipel.mp3|can't decode it: not an MP3 file: it is a WAV file
cut in half|head -c $half "$music" >tarsipel.mp3|it lasts 1[0-9][0-9]\.[0-9]+ s, shorter than the show's 376\.40 s
EOF_TABLE

# Started from a menu (stderr no terminal), the failure is also shown in a window, classed
# tarsipel, until a key closes it.
rm -rf tarsipel.mp3
env -u TARSIPEL_NO_FAILURE_WINDOW SDL_AUDIODRIVER=dummy timeout 60 "$demo" --data "$dir" >out.txt 2>err.txt &
pid=$!
window=$(find_window --onlyvisible --name '^tarsipel: cannot play$')
[ -n "$window" ] || fail "failure window: none shown: $(cat err.txt)"
# Of the show's class, as its own window, which desktops group it with.
for _ in $(seq 50); do
  xprop -id "$window" WM_CLASS | grep -q '"tarsipel", "tarsipel"' && break
  sleep 0.1
done
xprop -id "$window" WM_CLASS | grep -q '"tarsipel", "tarsipel"' || fail "failure window: $(xprop -id "$window" WM_CLASS)"
xdotool mousemove --window "$window" 40 40 sleep 0.2 key q
wait_gone "$pid" 15 || fail "failure window: a key did not close it"
wait "$pid"
status=$?
pid=
[ $status = 1 ] && grep -q "^Error([0-9]*): soundtrack $dir/tarsipel.mp3: can't open it" err.txt ||
  fail "failure window: status $status: $(cat err.txt)"
echo "failure window: shown, classed tarsipel, closed by a key, status 1"

# Unreadable: root reads a file whatever its mode, so the case is only made for other users.
rm -rf tarsipel.mp3
cp "$music" tarsipel.mp3
if [ "$(id -u)" != 0 ]; then
  chmod 000 tarsipel.mp3
  run_failing "soundtrack unreadable" "^Error\([0-9]+\): soundtrack $dir/tarsipel\.mp3: can't open it: Permission denied"
  chmod 644 tarsipel.mp3
else
  echo "soundtrack unreadable: not made (running as root, which reads any file)"
fi

# A good soundtrack and no sound device (a driver that is not there, or one that cannot open
# its device): one line naming the driver with SDL's reason, none of the sound libraries' own
# lines, and the show plays to its end without sound, status 0.
for driver in no-such-driver alsa; do
  SDL_AUDIODRIVER=$driver timeout 90 "$demo" --data "$dir" --window 640x480 --start 54.45 >out.txt 2>err.txt
  status=$?
  [ $status = 0 ] || fail "no sound device ($driver): status $status: $(cat out.txt err.txt)"
  [ ! -s out.txt ] && [ "$(wc -l <err.txt)" = 1 ] || fail "no sound device ($driver): printed '$(cat out.txt err.txt)'"
  grep -qE "^no sound: the sound device can't be opened \(SDL audio driver $driver\): .+; the show plays without it\$" err.txt ||
    fail "no sound device ($driver): said '$(cat err.txt)'"
  echo "no sound device ($driver): $(cat err.txt)"
done

kill $xev_pid

# --mute needs neither: a show started at its very end runs on the clock and ends by itself.
rm tarsipel.mp3
SDL_AUDIODRIVER=no-such-driver timeout 90 "$demo" --data "$dir" --mute --window 640x480 --start 54.45 >out.txt 2>err.txt
status=$?
[ $status = 0 ] && [ ! -s out.txt ] && [ ! -s err.txt ] || fail "--mute without soundtrack: status $status: $(cat out.txt err.txt)"

# No display (none set, or one that is not there): one line of its own, status 1.
for display in unset :9876; do
  if [ $display = unset ]; then
    env -u DISPLAY SDL_AUDIODRIVER=dummy timeout 20 "$demo" >out.txt 2>err.txt
  else
    DISPLAY=$display SDL_AUDIODRIVER=dummy timeout 20 "$demo" >out.txt 2>err.txt
  fi
  status=$?
  [ $status = 1 ] || fail "no display ($display): status $status"
  [ ! -s out.txt ] || fail "no display ($display): printed $(cat out.txt)"
  [ "$(cat err.txt)" = "demo: no display found: run it from a graphical session, or with xvfb-run $demo" ] ||
    fail "no display ($display): said '$(cat err.txt)'"
done
echo "broken soundtracks end with their line and status 1, no display with 1; no sound device plays on"
