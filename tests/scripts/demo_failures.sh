# The demo's quiet and loud failures: no music file, no sound device, no display.
# Usage: demo_failures.sh DEMO DATA_DIR
set -u
demo=$1 data=$2
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480

dir=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$dir"' EXIT
ln -s "$data" "$dir/data"
cd "$dir"

# No music file: textures load, two seconds pass, the first frame ends it, nothing printed.
start=$(date +%s.%N)
SDL_AUDIODRIVER=dummy timeout 20 "$demo" >out.txt 2>err.txt
status=$?
elapsed=$(echo "$(date +%s.%N) - $start" | bc)
[ $status = 0 ] || fail "no music: status $status"
[ ! -s out.txt ] && [ ! -s err.txt ] || fail "no music: printed $(cat out.txt err.txt)"
[ "$(echo "$elapsed >= 2" | bc)" = 1 ] || fail "no music: ended after $elapsed s, before the pause"

# A corrupt music file is the same as none.
head -c 20000 /dev/urandom >tarsipel.mp3
SDL_AUDIODRIVER=dummy timeout 20 "$demo" >out.txt 2>err.txt
status=$?
[ $status = 0 ] || fail "corrupt music: status $status"
[ ! -s out.txt ] || fail "corrupt music: printed $(cat out.txt)"

# No sound device: the message with the error code, status 0.
SDL_AUDIODRIVER=no-such-driver timeout 20 "$demo" >out.txt 2>err.txt
status=$?
[ $status = 0 ] || fail "no device: status $status"
grep -qx 'Error([0-9-]*): Can.t initialize sound device' out.txt || fail "no device: printed '$(cat out.txt)'"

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
echo "no music, corrupt music and no device end cleanly with status 0, no display with 1"
