# demo-render's files appear under their names only when complete: a video interrupted by
# Ctrl-C (SIGINT to the process group, ffmpeg too) or SIGTERM, or cut short by a full disk (a
# file size limit), leaves the file that was there before, or none, and no temporary file or
# encoder behind; the same for a hash list its own writes fill the disk with.
# Usage: render_outputs.sh DEMO_RENDER
set -u
render=$1
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480
dir=$(mktemp -d)
out=$dir/out

# only_old WHAT OLD FILE: FILE holds OLD (or, with OLD empty, is not there), the folder holds
# nothing else, and no ffmpeg writes into it.
only_old() {
  local what=$1 old=$2 file=$3 extra
  if [ -n "$old" ]; then
    [ "$(cat "$file" 2>/dev/null)" = "$old" ] || fail "$what: $file was not kept as it was"
  else
    [ ! -e "$file" ] || fail "$what: $(basename "$file") was left ($(stat -c %s "$file") bytes)"
  fi
  extra=$(ls -A "$out" | grep -vx "$(basename "$file")")
  [ -z "$extra" ] || fail "$what: left in the folder: $extra"
  ! pgrep -f "ffmpeg.*$out/" >/dev/null || fail "$what: an ffmpeg still runs: $(pgrep -af "ffmpeg.*$out/")"
}

# Interrupted once the encoder has written part of the video. SIGINT goes to the whole process
# group, as Ctrl-C sends it (ffmpeg, left alone, would finish a short file); SIGTERM to
# demo-render alone.
for c in "INT group old" "TERM one old" "INT group -" "TERM one -"; do
  read -r sig whom old <<<"$c"
  [ "$old" = - ] && old=
  rm -rf "$out" && mkdir "$out"
  [ -n "$old" ] && echo "$old" >"$out/v.mp4"
  # Job control: the run in a process group of its own, with SIGINT not ignored as a script's
  # background commands otherwise have it.
  set -m
  "$render" --video "$out/v.mp4" --force --from 1 --to 3 2>"$dir/log" &
  render_pid=$!
  set +m
  for _ in $(seq 600); do
    [ -n "$(find "$out" -name '.v*' -size +0 2>/dev/null)" ] && break
    kill -0 $render_pid 2>/dev/null || fail "SIG$sig: demo-render ended first: $(tail -2 "$dir/log")"
    sleep 0.1
  done
  [ -n "$(find "$out" -name '.v*' -size +0)" ] || fail "SIG$sig: no video begun within 60 s"
  if [ "$whom" = group ]; then kill -"$sig" -- -$render_pid; else kill -"$sig" $render_pid; fi
  wait_gone $render_pid 20 || fail "SIG$sig: demo-render still runs"
  wait $render_pid
  status=$?
  [ $status -gt 128 ] || fail "SIG$sig: status $status, not ended by the signal"
  only_old "SIG$sig to the $whom${old:+ over an old file}" "$old" "$out/v.mp4"
done
echo "an interrupted video leaves the old file or none, and no temporary file or encoder"

# A full disk: writes past 10 kB fail (EFBIG). The encoder fails, or demo-render's own writes
# to the hash list do (its 83 lines are 2.2 kB: a limit of 1 kB).
full_disk() {
  local what=$1 old=$2 file=$3 limit=$4
  shift 4
  rm -rf "$out" && mkdir "$out"
  [ -n "$old" ] && echo "$old" >"$file"
  # The log goes through a pipe, to a reader outside the limit.
  (ulimit -f "$limit" && exec "$render" "$@") 2>&1 | tail -n 5 >"$dir/log"
  status=${PIPESTATUS[0]}
  [ $status = 1 ] || fail "$what: status $status: $(tail -2 "$dir/log")"
  grep -q "demo-render: .*$(basename "$file")" "$dir/log" || fail "$what: the file is not named: $(tail -2 "$dir/log")"
  only_old "$what" "$old" "$file"
}
full_disk "a full disk, a new video" "" "$out/v.mp4" 10 --video "$out/v.mp4" --from 1 --to 3
full_disk "a full disk over an old video" old "$out/v.mp4" 10 --video "$out/v.mp4" --force --from 1 --to 3
full_disk "a full disk, a hash list" old "$out/h.txt" 1 --hashes "$out/h.txt" --from 1 --to 1.2
grep -q "cannot write $out/h.txt: File too large" "$dir/log" || fail "the hash list's failure: $(tail -2 "$dir/log")"
echo "a full disk leaves the old video or hash list, or none, and no temporary file"
