# The command lines of the demo, demo-render and scene-bench, read by one reader: --help on
# stdout with status 0, --version, and every bad value refused in one line on stderr with
# status 2 (a file that cannot be written: 1) before any window opens; without a display each
# says so in one line (in a Wayland session, that it has no Xwayland). Runs with no display and no sound driver: opening either fails loudly.
# Usage: programs_cli.sh DEMO DEMO_RENDER SCENE_BENCH VERSION (from the build folder)
set -u
demo=$1 render=$2 bench=$3 version=$4
. "$(dirname "$0")/xvfb.sh"
dir=$(mktemp -d)

: >"$dir/old.mp4"  # a video that is there already
mkdir "$dir/folder.png"
failed=0
# Each row: program | arguments | status | stream (out or err) | text the stream must hold.
# A refusal on err must be one line and leave stdout empty.
while IFS='|' read -r program args want stream text; do
  [ -z "$program" ] && continue
  case $program in demo) path=$demo ;; demo-render) path=$render ;; scene-bench) path=$bench ;; esac
  args=${args//@/$dir}
  eval "set -- $args"
  env -u DISPLAY SDL_AUDIODRIVER=no-such-driver timeout 20 "$path" "$@" >"$dir/out.txt" 2>"$dir/err.txt"
  status=$?
  problem=
  [ "$status" = "$want" ] || problem="status $status"
  grep -qF -- "$text" "$dir/$stream.txt" || problem="$problem, no '$text' on std$stream"
  if [ "$stream" = err ]; then
    [ "$(wc -l <"$dir/err.txt")" = 1 ] || problem="$problem, not one line"
    [ ! -s "$dir/out.txt" ] || problem="$problem, stdout not empty"
  else
    [ ! -s "$dir/err.txt" ] || problem="$problem, stderr not empty"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: $program $args: $problem: $(cat "$dir/out.txt" "$dir/err.txt")"
    failed=1
  fi
done <<EOF
demo|--help|0|out|Usage: demo [--window [WxH]]
demo|--mute --help --bogus|0|out|  --start T
demo|--version|0|out|demo (tarsipel) $version
demo|--bogus|2|err|unknown option --bogus
demo|--window 800x600 --start 60|2|err|bad value for --start: '60'
demo|--window 0x600|2|err|'0x600'
demo|--start|2|err|--start needs a value
demo|-display :0 --mute --extra|2|err|unknown option --extra
demo|--mute -display|2|err|demo: -display needs a value: -display NAME; see demo --help
demo|--help|0|out|  --no-vsync
demo|--no-vsync=1|2|err|--no-vsync takes no value
demo|--mute=yes|2|err|--mute takes no value
demo|--help=me|2|err|--help takes no value
demo|--mute|1|err|demo: no display found
demo|--help|0|out|  --scale N
demo|--scale 5|2|err|bad value for --scale: '5' (a whole number, 1 to 4, or auto)
demo|--scale 0|2|err|'0'
demo|--scale automatic|2|err|'automatic'
demo|--scale auto --mute|1|err|demo: no display found
demo|-h|0|out|Usage: demo [--window [WxH]]
demo|song.mp3|2|err|unexpected argument 'song.mp3'
demo|--start 1:30 --mute|1|err|demo: no display found
demo|--start 95s --mute|1|err|demo: no display found
demo|--start 6:17|2|err|bad value for --start: '6:17'
demo|--data /nonexistent-folder --mute|2|err|bad value for --data: '/nonexistent-folder' (a folder that holds data/ or tarsipel.mp3)
demo-render|--help|0|out|Usage: demo-render --time T --out FILE.png
demo-render|--help|0|out|  --hashes FILE.txt
demo-render|--time 1 --out @/x.png -geometry|2|err|demo-render: -geometry needs a value
demo-render|--version|0|out|demo-render (tarsipel) $version
demo-render|--time 54.6 --out @/x.png|2|err|bad value for --time: '54.6'
demo-render|--time -0.1 --out @/x.png|2|err|'-0.1'
demo-render|--time abc --out @/x.png|2|err|'abc' (patterns 0 to 54.5, m:ss up to 6:16.4, or seconds as 95s)
demo-render|--time nan --out @/x.png|2|err|'nan'
demo-render|--time 0x10 --out @/x.png|2|err|'0x10'
demo-render|--time inf --out @/x.png|2|err|'inf'
demo-render|--time 1|2|err|--time 1 without --out
demo-render|--time|2|err|--time needs a value
demo-render|--out @/x.png|2|err|--out $dir/x.png has no --time
demo-render|--out @/x.png --time 1|1|err|demo-render: no display found
demo-render|--time 1 --out @/a.png --out @/b.png|2|err|--out $dir/b.png has no --time
demo-render|--out @/a.png --out @/b.png --time 1|2|err|one --out for each --time
demo-render|--time 1 --out @/x.jpg|2|err|bad value for --out: '$dir/x.jpg' (a file name ending in .png)
demo-render|--time 1 --sheet @/s.jpeg|2|err|(a file name ending in .png)
demo-render|--time 1 --out @/.png|2|err|(a file name ending in .png)
demo-render|--video @/v.avi|2|err|bad value for --video: '$dir/v.avi' (a file name ending in .mp4, .mkv or .mov)
demo-render|--video @/old.mp4|2|err|$dir/old.mp4 is there already: --force replaces it
demo-render|--video @/old.mp4 --force|1|err|demo-render: no display found
demo-render|--video @/new.mkv|1|err|demo-render: no display found
demo-render|--hashes @/h.txt --force|2|err|--force goes with --video
demo-render|--time 1 --out @/folder.png|1|err|cannot write $dir/folder.png: not a regular file
demo-render|--time 1 --out ''|2|err|bad value for --out: ''
demo-render|--video ''|2|err|bad value for --video: ''
demo-render|--sheet '' --time 1|2|err|bad value for --sheet: ''
demo-render||2|err|nothing to render
demo-render|--time 1 --out /nonexistent-folder/x.png|1|err|cannot write /nonexistent-folder/x.png
demo-render|--frames 3|2|err|unknown option --frames
demo-render|--time 1 frame.png|2|err|unexpected argument 'frame.png'
demo-render|--video @/v.mp4 --time 1 --out @/x.png|2|err|--video and --hashes go alone
demo-render|--from 1 --to 2|2|err|--from and --to go with --video
demo-render|--hashes @/h.txt --video x.mp4|2|err|one --video or --hashes at a time
demo-render|--hashes @/h.txt --time 1 --out @/x.png|2|err|--hashes writes no PNG: its --time goes without --out
demo-render|--hashes @/h.txt --time 1 --from 2|2|err|--hashes takes --time, or --from and --to
demo-render|--video @/v.mp4 --from 2 --to 1|2|err|--from must be before --to
demo-render|--no-sound --hashes @/h.txt|2|err|--no-sound goes with --video
demo-render|--video /nonexistent-folder/v.mp4|1|err|cannot write /nonexistent-folder/v.mp4
demo-render|--sheet @/s.png|2|err|--sheet needs at least one --time
demo-render|--costly-starts|0|out|22.000000000 23.144791667
demo-render|--costly-starts --hashes @/h.txt|2|err|--costly-starts goes alone
demo-render|--sheet @/s.png --video @/v.mp4|2|err|--video and --hashes go alone
demo-render|--time 1 --out @/x.png|1|err|demo-render: no display found
demo-render|--help|0|out|  --scale N
demo-render|--scale auto --time 1 --out @/x.png|2|err|bad value for --scale: 'auto' (a whole number, 1 to 4)
demo-render|--scale 2.5 --time 1 --out @/x.png|2|err|'2.5'
scene-bench|--help|0|out|Usage: scene-bench [--scene N]
scene-bench|--version|0|out|scene-bench (tarsipel) $version
scene-bench|--scene 0|2|err|bad value for --scene: '0' (a whole number, 1 to 18)
scene-bench|--scene 19|2|err|'19'
scene-bench|--scene abc|2|err|'abc'
scene-bench|--scene -3|2|err|'-3'
scene-bench|--stride 2x|2|err|bad value for --stride: '2x'
scene-bench|--stride 0|2|err|'0'
scene-bench|--stride 99999999999|2|err|'99999999999'
scene-bench|--size 640|2|err|bad value for --size: '640'
scene-bench|--size 32x32|2|err|'32x32'
scene-bench|--plot|2|err|--plot needs a value
scene-bench|--table=|2|err|bad value for --table: ''
scene-bench|--scenes 3|2|err|unknown option --scenes
scene-bench|--stride 16|1|err|scene-bench: no display found
scene-bench|--help|0|out|  --scale N
scene-bench|--scale 9|2|err|bad value for --scale: '9' (a whole number, 1 to 4)
scene-bench|--plot /nonexistent-folder/p.png|1|err|scene-bench: cannot write /nonexistent-folder/p.png: no such folder
scene-bench|--plot @/p.jpg|2|err|bad value for --plot: '$dir/p.jpg' (a file name ending in .png)
scene-bench|--table @/old.mp4/t.md|1|err|scene-bench: cannot write $dir/old.mp4/t.md: not in a folder
EOF

# In a Wayland session without Xwayland (WAYLAND_DISPLAY and no DISPLAY) the line says so; the
# plain no-display line does not.
env -u DISPLAY WAYLAND_DISPLAY=wayland-0 SDL_AUDIODRIVER=no-such-driver timeout 20 "$demo" --mute \
  >"$dir/out.txt" 2>"$dir/err.txt"
status=$?
[ $status = 1 ] && [ "$(wc -l <"$dir/err.txt")" = 1 ] && grep -qF "demo: no display found: this Wayland session has no Xwayland" "$dir/err.txt" ||
  { echo "FAIL: no Xwayland: status $status: $(cat "$dir/out.txt" "$dir/err.txt")"; failed=1; }
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=no-such-driver timeout 20 "$demo" --mute >"$dir/out.txt" 2>"$dir/err.txt"
grep -q Wayland "$dir/err.txt" && { echo "FAIL: no display, no Wayland: $(cat "$dir/err.txt")"; failed=1; }

# scene-bench's --size must fit the screen, else the window would be cut to it: refused
# before any frame is timed.
start_xvfb 640x480
timeout 60 "$bench" --size 800x600 >"$dir/out.txt" 2>"$dir/err.txt"
status=$?
[ $status = 2 ] && [ "$(cat "$dir/err.txt")" = "scene-bench: a 800x600 window does not fit the 640x480 screen: give a smaller --size" ] &&
  [ ! -s "$dir/out.txt" ] || { echo "FAIL: scene-bench --size 800x600 on 640x480: status $status: $(cat "$dir/out.txt" "$dir/err.txt")"; failed=1; }

# scene-bench's help explains every column its table prints.
env -u DISPLAY "$bench" --help >"$dir/help.txt"
for column in frames first_ms median_ms p99_ms worst_ms fps fragments screens floor_ms ratio cpu_ms \
              cpu_floor cpu_ratio triangles px_tri size_floor size_ratio; do
  grep -qw -- "$column" "$dir/help.txt" || { echo "FAIL: scene-bench --help does not explain $column"; failed=1; }
done
[ $failed = 0 ] || exit 1
echo "help, version, bad values and no display: as they should be for all three programs"
