# The same demo times rendered in two fresh processes give identical pixels: their hash lists
# (demo-render --hashes with --time, each frame after its warm-up)
# are the same, line for line. The frames are not all alike.
# Usage: render_determinism.sh DEMO_RENDER TIME...
set -u
render=$1
shift
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480
dir=$(mktemp -d)
args=()
for t in "$@"; do args+=(--time "$t"); done
for run in 1 2; do
  "$render" --hashes "$dir/$run.txt" "${args[@]}" 2>/dev/null || fail "render run $run"
done
[ "$(wc -l <"$dir/1.txt")" = $# ] || fail "$(wc -l <"$dir/1.txt") hash lines for $# times"
while read -r time first && read -r _ second <&3; do
  [ "$first" = "$second" ] || fail "time $time differs between runs"
done <"$dir/1.txt" 3<"$dir/2.txt"
[ "$(cut -d' ' -f2 "$dir/1.txt" | sort -u | wc -l)" -gt $(( $# / 2 )) ] || fail "the frames hash alike"
echo "identical frames in two runs at: $*"
