# demo-render --video says how its encoder ended when the video fails: an ffmpeg that aborts
# (as glibc does on a corrupted heap, printing its line on the stderr both programs share) is
# told apart from one that refuses with an exit status, and from a fault of demo-render's own.
# Usage: render_encoder.sh DEMO_RENDER
set -u
render=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480
dir=$(mktemp -d)
mkdir "$dir/bin"
# A stand-in ffmpeg, found first on PATH: takes about three frames, then ends as $END says.
cat >"$dir/bin/ffmpeg" <<'FAKE'
#!/bin/sh
head -c 3000000 >/dev/null
if [ "$END" = abort ]; then kill -ABRT $$; fi
exit 3
FAKE
chmod +x "$dir/bin/ffmpeg"

while IFS='|' read -r end says; do
  END=$end PATH="$dir/bin:$PATH" "$render" --video "$dir/v.mp4" --no-sound --from 12 --to 12.2 2>"$dir/err.txt"
  status=$?
  [ "$status" = 1 ] || fail "ffmpeg that ends by $end: status $status: $(cat "$dir/err.txt")"
  grep -qF "demo-render: ffmpeg failed writing $dir/v.mp4 ($says)" "$dir/err.txt" ||
    fail "ffmpeg that ends by $end: $(grep -v ' frame ' "$dir/err.txt")"
  echo "ffmpeg that ends by $end: $(grep 'failed writing' "$dir/err.txt")"
done <<'CASES'
abort|ffmpeg killed by signal 6, Aborted
exit|ffmpeg's exit status 3
CASES
