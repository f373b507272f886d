# demo-render writes 640 x 480 PNG files (N times that at --scale N), contact sheets and hash
# lists.
# Usage: render_cli.sh DEMO_RENDER
set -u
render=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb 800x600
dir=$(mktemp -d)
# png_size FILE: WxH from the PNG's IHDR chunk (width and height as big-endian words).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }

# One process: frames out of time order, a contact sheet of them (half-size frames four
# across, each with a label strip below; a --time may go without --out), the last time 54.5.
# What is checked here is the files; render.hashes and render.parts check the frames.
"$render" --sheet "$dir/sheet.png" --time 8.5 --out "$dir/b.png" --time 0.1 --out "$dir/a.png" --time 54.5 \
  2>"$dir/err.txt" || fail "render: $(cat "$dir/err.txt")"
for f in a b; do
  # The PNG signature, then the size.
  head -c 8 "$dir/$f.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "$f.png is not a PNG"
  size=$(png_size "$dir/$f.png")
  [ "$size" = 640x480 ] || fail "$f.png is $size"
done
size=$(png_size "$dir/sheet.png")
[ "$size" = 960x266 ] || fail "sheet is $size"

# At scale 3 the frame, and so the PNG and the sheet's half-size frames, are three times larger
# (at the start, where no frame is played before it).
"$render" --scale 3 --sheet "$dir/sheet3.png" --time 0 --out "$dir/c.png" 2>"$dir/err.txt" ||
  fail "render at scale 3: $(cat "$dir/err.txt")"
size=$(png_size "$dir/c.png")
[ "$size" = 1920x1440 ] || fail "c.png at scale 3 is $size"
size=$(png_size "$dir/sheet3.png")
[ "$size" = 960x746 ] || fail "sheet at scale 3 is $size"

# Its bad arguments are in programs_cli.sh, with the other programs'.
echo "demo-render writes 640x480 PNGs and sheets, and 1920x1440 ones at scale 3"
