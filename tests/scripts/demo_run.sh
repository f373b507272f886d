# The demo under Xvfb with SDL's dummy audio driver: it starts, fills the screen, ignores keys
# that are none of the viewer's (demo_keys.sh tests those), and Escape ends it with status 0.
# Usage: demo_run.sh DEMO MUSIC.mp3 DATA_DIR WxH SCREEN_PROBE
set -u
demo=$1 music=$2 data=$3 size=$4 probe=$5
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$size"

dir=$(mktemp -d)
cp "$music" "$dir/tarsipel.mp3"
ln -s "$data" "$dir/data"
cd "$dir"
SDL_AUDIODRIVER=dummy "$demo" >out.txt 2>err.txt &
pid=$!

# The window covers the whole screen (it opens before the two-second pause).
width=${size%x*} height=${size#*x}
# (A window that closes while xwininfo lists them makes that listing fail: the next one counts.)
covered=
for tries in $(seq 300); do
  kill -0 $pid 2>/dev/null || fail "demo ended early: $(cat out.txt err.txt)"
  xwininfo -root -children 2>/dev/null | grep -q "${width}x${height}+0+0" && { covered=1; break; }
  sleep 0.1
done
[ -n "$covered" ] || { xwininfo -root -tree; fail "no ${size} window at 0,0"; }

# The picture fills the widest 4:3 box of the screen, centred; outside it (bars) is black.
# The opening frames light pixels near every edge of their frame.
picture_fills 0 0 "$width" "$height" "demo at $size"

# Frames keep coming: the demo uses processor time while running.
frames_go_on "demo at $size"

# Keys go through XTEST to the window under the pointer, as a keyboard's would; the frames
# drawn after them show they were handled (each frame first handles the events waiting).
xdotool mousemove 10 10
xdotool key a A x Z Return End
frames_go_on "a key that is none of the viewer's ended the demo"

escape_ends $pid "demo at $size"
echo "demo at $size: kept running through keys, ended on Escape with status 0"
