# demo-render writes 640 x 480 PNG files and refuses bad arguments with one line and status != 0.
# Usage: render_cli.sh DEMO_RENDER
set -u
render=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb 800x600
dir=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$dir"' EXIT

# One process: frames out of time order, a contact sheet of them (half-size frames four
# across, each with a label strip below; a --time may go without --out), the last time 54.5.
"$render" --sheet "$dir/sheet.png" --time 8.5 --out "$dir/b.png" --time 0.1 --out "$dir/a.png" --time 54.5 \
  2>"$dir/err.txt" || fail "render: $(cat "$dir/err.txt")"
for f in a b; do
  # PNG signature, then the IHDR chunk with width and height as big-endian words.
  head -c 8 "$dir/$f.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "$f.png is not a PNG"
  size=$(od -An -tu1 -j16 -N8 "$dir/$f.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$size" = 640x480 ] || fail "$f.png is $size"
done
size=$(od -An -tu1 -j16 -N8 "$dir/sheet.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
[ "$size" = 960x266 ] || fail "sheet is $size"

# bad STATUS TEXT ARGS...: refused with that status and one line that holds TEXT. Argument
# errors give 2, files that cannot be written 1.
bad() {
  local want=$1 text=$2
  shift 2
  "$render" "$@" >"$dir/out.txt" 2>"$dir/err.txt"
  local status=$?
  [ $status = "$want" ] || fail "status $status, not $want, for: $*"
  [ "$(wc -l <"$dir/err.txt")" = 1 ] || fail "not one line for $*: $(cat "$dir/err.txt")"
  grep -qF -- "$text" "$dir/err.txt" || fail "no '$text' for $*: $(cat "$dir/err.txt")"
}
bad 2 'time outside 0 to 54.5: 54.6' --time 54.6 --out "$dir/x.png"
bad 2 'time outside 0 to 54.5: -0.1' --time -0.1 --out "$dir/x.png"
bad 2 'not a time: abc' --time abc --out "$dir/x.png"
bad 2 'not a time: nan' --time nan --out "$dir/x.png"
bad 2 'not a time: 0x10' --time 0x10 --out "$dir/x.png"
bad 2 'not a time: inf' --time inf --out "$dir/x.png"
bad 2 '--time without --out' --time 1
bad 2 'missing value after --time' --time
bad 2 '--out without --time' --out "$dir/x.png"
bad 2 'empty file name after --out' --time 1 --out ''
bad 2 'empty file name after --video' --video ''
bad 2 'empty file name after --sheet' --sheet '' --time 1
bad 2 'nothing to render'
bad 1 'cannot write /nonexistent-folder/x.png' --time 1 --out /nonexistent-folder/x.png
bad 2 'unknown argument --frames' --frames 3
bad 2 'unknown argument --frames' --frames
bad 2 'unknown argument frame.png' --time 1 frame.png
bad 2 '--video and --hashes go alone' --video "$dir/v.mp4" --time 1 --out "$dir/x.png"
bad 2 '--from and --to go with --video' --from 1 --to 2
bad 2 'one --video or --hashes at a time: x.mp4' --hashes "$dir/h.txt" --video x.mp4
bad 2 '--from must be before --to' --video "$dir/v.mp4" --from 2 --to 1
bad 1 'cannot write /nonexistent-folder/v.mp4' --video /nonexistent-folder/v.mp4
bad 2 '--sheet needs at least one --time' --sheet "$dir/s.png"
bad 2 '--video and --hashes go alone' --sheet "$dir/s.png" --video "$dir/v.mp4"
echo "demo-render writes 640x480 PNGs and refuses bad arguments"
