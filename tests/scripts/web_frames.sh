# The web build's frames against the native ones: at each time, demo-render's frame and
# web-render's differ by a mean of under 3 levels per channel with under 2 % of pixels off by
# more than 24 levels; a second web run hashes the frames the same; and the same frames drawn
# with sphere mapping left out of the web layer fail those limits somewhere (the comparison
# sees a missing GL stage).
# Usage: web_frames.sh DEMO_RENDER WEB_BUILD_DIR TIME...
set -u
render=$1 web=$2
shift 2
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480
dir=$(mktemp -d)
native=() site=() broken=() pairs=() broken_pairs=() times=()
for t in "$@"; do
  native+=(--time "$t" --out "$dir/native-$t.png")
  site+=(--time "$t" --out "$dir/web-$t.png")
  broken+=(--time "$t" --out "$dir/broken-$t.png")
  times+=(--time "$t")
  pairs+=("$dir/native-$t.png" "$dir/web-$t.png")
  broken_pairs+=("$dir/native-$t.png" "$dir/broken-$t.png")
done
"$render" "${native[@]}" 2>"$dir/native.log" || { cat "$dir/native.log"; fail "demo-render"; }
node "$web/web-render.mjs" --hashes "$dir/1.txt" "${site[@]}" 2>"$dir/web.log" || { cat "$dir/web.log"; fail "web-render"; }

# within: reads frame-compare's lines; true when every pair is within the limits.
within() { awk '{ if ($1 >= 3 || $2 >= 2) bad = 1 } END { exit bad }'; }
node "$web/frame-compare.mjs" "${pairs[@]}" >"$dir/compare.txt" || fail "frame-compare"
cat "$dir/compare.txt"
[ "$(wc -l <"$dir/compare.txt")" = $# ] || fail "$(wc -l <"$dir/compare.txt") comparisons for $# times"
# On failure the frames' checksums tell which side moved against another machine's run.
within <"$dir/compare.txt" || { md5sum "$dir"/native-*.png "$dir"/web-*.png; fail "web frames beyond the limits (mean 3 levels, 2 % of pixels)"; }

node "$web/web-render.mjs" --hashes "$dir/2.txt" "${times[@]}" 2>"$dir/web2.log" || { cat "$dir/web2.log"; fail "web-render, second run"; }
[ "$(wc -l <"$dir/1.txt")" = $# ] || fail "$(wc -l <"$dir/1.txt") hash lines for $# times"
cmp -s "$dir/1.txt" "$dir/2.txt" || { paste "$dir/1.txt" "$dir/2.txt"; fail "two web runs hash differently"; }

node "$web/web-render.mjs" --without sphere_map "${broken[@]}" 2>"$dir/web3.log" || { cat "$dir/web3.log"; fail "web-render --without"; }
node "$web/frame-compare.mjs" "${broken_pairs[@]}" >"$dir/broken.txt" || fail "frame-compare"
if within <"$dir/broken.txt"; then
  cat "$dir/broken.txt"
  fail "frames without sphere mapping pass as the native ones"
fi
echo "web frames within the limits, the same in two runs, and a missing stage seen, at: $*"
