# demo-render --hashes: one line per frame of the 60 fps run from 0 between T0 and T1, the
# same in two runs (scene 9's trails carry from frame to frame, so the run is one sequence),
# different frame to frame.
# Usage: render_hashes.sh DEMO_RENDER
set -u
render=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480
dir=$(mktemp -d)

for run in 1 2; do
  "$render" --hashes "$dir/h$run.txt" --from 23.4 --to 23.45 2>/dev/null || fail "hashes refused"
done
[ "$(wc -l <"$dir/h1.txt")" = 21 ] || fail "$(wc -l <"$dir/h1.txt") hash lines, not 21"
cmp -s "$dir/h1.txt" "$dir/h2.txt" || fail "two runs hash differently"
[ "$(cut -d' ' -f2 "$dir/h1.txt" | sort -u | wc -l)" -gt 10 ] || fail "the frames hash alike"
head -1 "$dir/h1.txt" | grep -qE '^23\.400747 [0-9a-f]{16}$' || fail "hash line: $(head -1 "$dir/h1.txt")"
echo "two runs hash the same 21 frames"
