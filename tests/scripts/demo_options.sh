# The demo's options, run as a person would run them: --window opens a window of its size,
# titled and classed tarsipel and carrying its icon, whose picture keeps 4:3 when resized, and Escape ends it;
# --mute opens no sound device, needs no music file and ends at 54.5 on the clock alone;
# Escape works in the start-up pause.
# Usage: demo_options.sh DEMO MUSIC.mp3 DATA_DIR SCREEN_PROBE
set -u
demo=$1 music=$2 data=$3 probe=$4
. "$(dirname "$0")/xvfb.sh"

dir=$(mktemp -d)
ln -s "$data" "$dir/data"
cd "$dir"

# --help, --version and bad options are in programs_cli.sh, with the other programs'.

start_xvfb 1024x768

cp "$music" tarsipel.mp3
SDL_AUDIODRIVER=dummy "$demo" --window 800x600 >out.txt 2>err.txt &
pid=$!
window=$(find_window --name '^tarsipel$')
[ -n "$window" ] || fail "--window: no window named tarsipel"
# The class follows the title by a moment.
for try in $(seq 50); do
  xprop -id "$window" WM_CLASS | grep -q '"tarsipel", "tarsipel"' && break
  sleep 0.1
done
xprop -id "$window" WM_CLASS | grep -q '"tarsipel", "tarsipel"' || fail "--window: $(xprop -id "$window" WM_CLASS)"
# The window's icon, at the sizes window managers and task switchers draw.
icon_sizes=$(xprop -id "$window" _NET_WM_ICON | grep -oE 'Icon \([0-9]+ x [0-9]+\)' | tr -dc '0-9x\n' | paste -sd ' ')
[ "$icon_sizes" = "16x16 24x24 32x32 48x48 64x64 128x128" ] ||
  fail "--window: the icon's sizes are '$icon_sizes': $(xprop -id "$window" _NET_WM_ICON | head -3)"
info=$(xwininfo -id "$window")
wx=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info"); wy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
ww=$(awk '/Width:/ {print $2}' <<<"$info"); wh=$(awk '/Height:/ {print $2}' <<<"$info")
[ "${ww}x$wh" = 800x600 ] || fail "--window 800x600 opened ${ww}x$wh"
picture_fills "$wx" "$wy" 800 600 "800x600 window"

# Resized to a wide window: bars left and right, the picture 533 x 400 in the middle.
xdotool windowsize "$window" 800 400
picture_fills "$wx" "$wy" 800 400 "resized to 800x400"
xdotool windowsize "$window" 500 700
picture_fills "$wx" "$wy" 500 700 "resized to 500x700"

kill -0 $pid 2>/dev/null || fail "--window: ended early: $(cat out.txt err.txt)"
xdotool mousemove $(( wx + 10 )) $(( wy + 10 ))
escape_ends $pid --window

# --mute near the end, without a music file or a sound driver: the show runs on the clock
# and ends by itself at 54.5, 0.3 pattern (2.07 s) after the two-second pause.
rm tarsipel.mp3
begin=$(date +%s.%N)
SDL_AUDIODRIVER=no-such-driver timeout 100 "$demo" --mute --window 640x480 --start 54.2 >out.txt 2>err.txt &
pid=$!
wait $pid
status=$?
elapsed=$(echo "$(date +%s.%N) - $begin" | bc)
[ "$status" = 0 ] || fail "--mute: status $status: $(cat out.txt err.txt)"
[ ! -s out.txt ] && [ ! -s err.txt ] || fail "--mute: printed $(cat out.txt err.txt)"
[ "$(echo "$elapsed >= 4.07" | bc)" = 1 ] || fail "--mute: ended after $elapsed s, before 54.5"
# Escape pressed as soon as the window opens, in start-up: keys are handled in the pause
# before the show, and the demo ends there with status 0.
cp "$music" tarsipel.mp3
SDL_AUDIODRIVER=dummy timeout 30 "$demo" --window 640x480 >out.txt 2>err.txt &
pid=$!
window=$(find_window --name '^tarsipel$')
[ -n "$window" ] || fail "pause: no window named tarsipel"
info=$(xwininfo -id "$window")
xdotool mousemove $(( $(awk '/Absolute upper-left X/ {print $4}' <<<"$info") + 10 )) \
  $(( $(awk '/Absolute upper-left Y/ {print $4}' <<<"$info") + 10 ))
# On a loaded machine start-up can take longer than escape_ends waits: give it a minute.
xdotool key Escape
wait_gone $pid 60 || fail "Escape in the start-up pause did not end the demo"
wait $pid
status=$?
[ "$status" = 0 ] && [ ! -s out.txt ] || fail "Escape in the start-up pause: status $status: $(cat out.txt err.txt)"

echo "--window with its title and class, resizing and Escape, --mute to the end ($elapsed s), Escape in the pause all as they should be"
