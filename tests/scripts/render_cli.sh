# demo-render writes 640 x 480 PNG files, contact sheets and hash lists.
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

# Frame hashes: one line per 60 fps frame from T0 to T1, the same in two runs (scene 9's
# trails carry from frame to frame, so the run is one sequence), different frame to frame.
for run in 1 2; do
  "$render" --hashes "$dir/h$run.txt" --from 22.5 --to 22.55 2>/dev/null || fail "hashes refused"
done
[ "$(wc -l <"$dir/h1.txt")" = 21 ] || fail "$(wc -l <"$dir/h1.txt") hash lines, not 21"
cmp -s "$dir/h1.txt" "$dir/h2.txt" || fail "two runs hash differently"
[ "$(cut -d' ' -f2 "$dir/h1.txt" | sort -u | wc -l)" -gt 10 ] || fail "the frames hash alike"
head -1 "$dir/h1.txt" | grep -qE '^22\.500000 [0-9a-f]{16}$' || fail "hash line: $(head -1 "$dir/h1.txt")"

# Its bad arguments are in programs_cli.sh, with the other programs'.
"$render" --time 54.5 --out "$dir/end.png" 2>/dev/null || fail "54.5 refused"
echo "demo-render writes 640x480 PNGs, sheets and hash lists"
