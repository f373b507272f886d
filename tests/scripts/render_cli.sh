# demo-render writes 640 x 480 PNG files and refuses bad arguments with one line and status != 0.
# Usage: render_cli.sh DEMO_RENDER
set -u
render=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb 800x600
dir=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$dir"' EXIT

"$render" --time 8.5 --out "$dir/b.png" --time 0.1 --out "$dir/a.png" 2>"$dir/err.txt" || \
  fail "render: $(cat "$dir/err.txt")"
for f in a b; do
  # PNG signature, then the IHDR chunk with width and height as big-endian words.
  head -c 8 "$dir/$f.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "$f.png is not a PNG"
  size=$(od -An -tu1 -j16 -N8 "$dir/$f.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$size" = 640x480 ] || fail "$f.png is $size"
done

# A contact sheet: half-size frames four across, each with a label strip below.
"$render" --sheet "$dir/sheet.png" --time 1 --time 9 --out "$dir/c.png" 2>/dev/null || fail "sheet refused"
size=$(od -An -tu1 -j16 -N8 "$dir/sheet.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
[ "$size" = 640x266 ] || fail "sheet is $size"
[ -s "$dir/c.png" ] || fail "no frame beside the sheet"

bad() {
  "$render" "$@" >"$dir/out.txt" 2>"$dir/err.txt" && fail "accepted: $*"
  [ "$(wc -l <"$dir/err.txt")" = 1 ] || fail "not one line for $*: $(cat "$dir/err.txt")"
}
bad --time 54.6 --out "$dir/x.png"
bad --time -0.1 --out "$dir/x.png"
bad --time abc --out "$dir/x.png"
bad --time nan --out "$dir/x.png"
bad --time 1
bad --time
bad --out "$dir/x.png"
bad
bad --time 1 --out /nonexistent-folder/x.png
bad --frames 3
bad --video "$dir/v.mp4" --time 1 --out "$dir/x.png"
bad --from 1 --to 2
bad --video "$dir/v.mp4" --from 2 --to 1
bad --video /nonexistent-folder/v.mp4
bad --sheet "$dir/s.png"
bad --sheet "$dir/s.png" --video "$dir/v.mp4"
"$render" --time 54.5 --out "$dir/end.png" 2>/dev/null || fail "54.5 refused"
echo "demo-render writes 640x480 PNGs and refuses bad arguments"
