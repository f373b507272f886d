# The same demo time rendered in two fresh processes gives identical pixels.
# Usage: render_determinism.sh DEMO_RENDER TIME...
set -u
render=$1
shift
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480
dir=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$dir"' EXIT
# Each time in a process of its own: a fresh start every time, and short processes.
for run in 1 2; do
  for t in "$@"; do
    "$render" --time "$t" --out "$dir/$run-$t.png" 2>/dev/null || fail "render run $run at $t"
  done
done
for t in "$@"; do
  cmp -s "$dir/1-$t.png" "$dir/2-$t.png" || fail "time $t differs between runs"
done
echo "identical frames in two runs at: $*"
