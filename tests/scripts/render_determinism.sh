# The same demo times rendered in two fresh processes give identical pixels.
# Usage: render_determinism.sh DEMO_RENDER TIME...
set -u
render=$1
shift
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480
dir=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$dir"' EXIT
# Each run is one fresh process that renders every time, each after its own warm-up.
for run in 1 2; do
  args=()
  for t in "$@"; do args+=(--time "$t" --out "$dir/$run-$t.png"); done
  "$render" "${args[@]}" 2>/dev/null || fail "render run $run"
done
for t in "$@"; do
  cmp -s "$dir/1-$t.png" "$dir/2-$t.png" || fail "time $t differs between runs"
done
echo "identical frames in two runs at: $*"
