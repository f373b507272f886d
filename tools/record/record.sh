#!/usr/bin/env bash
# demo-record: the show recorded in parts, on this machine's cores or on several machines,
# joined into one video identical to one run of demo-render --video.
#
#   demo-record [--parts N] [--jobs J] [--sshlogin LOGIN]... [--scale N] [--from T0] [--to T1]
#               [--keep] OUT.mp4
#   demo-record --hashes OUT.txt [the same options]
#   demo-record --plan [--parts N] [--jobs J] [--from T0] [--to T1]
#
# The 60 fps frames from T0 to T1 are cut into N parts of nearly equal frame counts. GNU
# parallel runs `demo-render --video PART --no-sound` for each (under xvfb-run where there is
# no display): J at a time here, or on the machines of --sshlogin (parallel's own syntax, for
# example 4/user@host; ':' is this machine), each of which needs this build folder at the same
# path with ffmpeg and xvfb installed. A part starts where the run from 0 is at its first
# frame, so its frames are that run's. A part that would start where that costs hundreds of
# frames of warm-up (demo-render --costly-starts: the greetings' trails) starts at the nearer
# edge of that span instead; cuts that meet there become one. --plan prints the parts. The parts are joined without encoding them again, and
# the soundtrack from T0 to T1 is laid once over the whole. With --hashes the parts write
# demo-render's hash lists instead, joined into one list: the same lines as one run's list.
# Progress of all parts together, with the time left, every two seconds on stderr.
set -euo pipefail
program=demo-record
here=$(cd "$(dirname "$0")" && pwd)
render=$here/demo-render
soundtrack=$here/tarsipel.mp3

usage() {
  cat <<USAGE
usage: $program [--parts N] [--jobs J] [--sshlogin LOGIN]... [--scale N] [--from T0] [--to T1] [--keep] OUT.mp4
       $program --hashes OUT.txt [the same options]
       $program --plan [--parts N] [--jobs J] [--from T0] [--to T1]
Records the show (or T0 to T1, in patterns) in N parts run side by side with GNU parallel,
here (J at a time, default: one per core) or on the machines of --sshlogin (each needs this
build at $here, ffmpeg and xvfb), and joins them into OUT.mp4 with the soundtrack laid once.
  --parts N      parts to cut the frames into (default: 2 per job slot, at least 2)
  --jobs J       parts run at once on each machine (default: its cores)
  --sshlogin L   a machine to run parts on, as GNU parallel takes it; repeat for more
  --scale N      draws at N times 640 x 480 (1 to 4)
  --from, --to   the span in patterns (0 to 54.5)
  --hashes FILE  the frames' hash list instead of a video
  --keep         keeps the parts' folder (OUT.parts)
  --plan         prints the parts (frames and spans) and runs nothing
Needs: ffmpeg, GNU parallel (apt-get install ffmpeg parallel xvfb).
USAGE
}

fail() { echo "$program: $*" >&2; exit 1; }
wrong() { echo "$program: $*" >&2; echo "try: $program --help" >&2; exit 2; }

parts= jobs= scale=1 from=0 to=54.5 out= hashes=0 keep=0 plan=0 logins=()
number() { [[ $2 =~ ^[0-9]+([.][0-9]+)?$ ]] || wrong "$1 takes a number, not '$2'"; }
while [ $# -gt 0 ]; do
  case $1 in
    --help) usage; exit 0 ;;
    --parts|--jobs|--scale|--from|--to|--sshlogin|--hashes)
      [ $# -ge 2 ] || wrong "$1 needs a value"
      case $1 in
        --parts) [[ $2 =~ ^[1-9][0-9]*$ ]] || wrong "--parts takes a count, not '$2'"; parts=$2 ;;
        --jobs) [[ $2 =~ ^[1-9][0-9]*$ ]] || wrong "--jobs takes a count, not '$2'"; jobs=$2 ;;
        --scale) [[ $2 =~ ^[1-4]$ ]] || wrong "--scale takes 1 to 4, not '$2'"; scale=$2 ;;
        --from) number "$1" "$2"; from=$2 ;;
        --to) number "$1" "$2"; to=$2 ;;
        --sshlogin) logins+=("$2") ;;
        --hashes) [ -z "$out" ] || wrong "one output file"; out=$2; hashes=1 ;;
      esac
      shift 2 ;;
    --keep) keep=1; shift ;;
    --plan) plan=1; shift ;;
    -*) wrong "unknown option $1" ;;
    *) [ -z "$out" ] || wrong "one output file"; out=$1; shift ;;
  esac
done
[ $plan = 1 ] || [ -n "$out" ] || wrong "no output file"
[ $plan = 0 ] || [ -z "$out" ] || wrong "--plan writes no file"
awk -v a="$from" -v b="$to" 'BEGIN { exit !(a < b && b <= 54.5) }' || wrong "--from must be before --to, and --to at most 54.5"
[ -x "$render" ] || fail "no demo-render beside it in $here"
if [ $plan = 0 ]; then
  command -v parallel >/dev/null || fail "needs GNU parallel (apt-get install parallel)"
  [ $hashes = 1 ] || command -v ffmpeg >/dev/null || fail "needs ffmpeg (apt-get install ffmpeg)"
  [ $hashes = 1 ] || [ -r "$soundtrack" ] || fail "no soundtrack $soundtrack"
  out_dir=$(dirname "$out")
  [ -d "$out_dir" ] && [ -w "$out_dir" ] || fail "cannot write $out: no such folder or not writable"
fi

# The run's frames: frame k at k x 139 / 57600 patterns, k / 60 s. The cuts fall halfway
# between two frames, so demo-render's --from and --to give each frame to one part.
step=$(awk 'BEGIN { printf "%.17g", 139 / 960 / 60 }')
read -r first last < <(awk -v a="$from" -v b="$to" -v s="$step" 'BEGIN {
  f = int(a / s); while (f * s < a) f++; while (f > 0 && (f - 1) * s >= a) f--
  l = int(b / s) + 1; while (l * s > b) l--
  print f, l }')
frames=$((last - first + 1))
[ "$frames" -ge 1 ] || wrong "no frame between --from and --to"
slots=${jobs:-$(nproc)}
[ ${#logins[@]} -eq 0 ] || slots=$((slots * ${#logins[@]}))
parts=${parts:-$((slots * 2))}
[ "$parts" -le "$frames" ] || parts=$frames

read -r costly_from costly_to < <("$render" --costly-starts) && [ -n "$costly_to" ] \
  || fail "demo-render --costly-starts gave no span"
# One line per part: its number, its --from and --to, its frame count. The cuts fall every
# n / p frames; one that would start a part inside the costly span (after its first frame,
# which starts afresh, up to the first frame past its end) moves to the nearer of those two
# frames that lies inside the recording.
cuts=$(awk -v f="$first" -v n="$frames" -v p="$parts" -v s="$step" -v a="$from" -v b="$to" \
  -v cf="$costly_from" -v ct="$costly_to" '
  function after(x,  k) { k = int(x / s); while (k * s <= x) k++; while (k > 0 && (k - 1) * s > x) k--; return k }
  BEGIN {
    e0 = after(cf); e1 = after(ct); end = f + n; m = 0; cut[m++] = f
    for (i = 1; i < p; i++) {
      c = f + int(i * n / p)
      if (c > e0 && c < e1) {
        down = e0 > f ? c - e0 : -1; up = e1 < end ? e1 - c : -1
        if (down >= 0 && (up < 0 || down <= up)) c = e0
        else if (up >= 0) c = e1
      }
      if (c > cut[m - 1]) cut[m++] = c
    }
    cut[m] = end
    for (i = 0; i < m; i++) {
      lo = cut[i]; hi = cut[i + 1] - 1
      printf "%d %s %s %d\n", i + 1, (i == 0 ? a : sprintf("%.9f", (lo - 0.5) * s)),
        (i == m - 1 ? b : sprintf("%.9f", (hi + 0.5) * s)), hi - lo + 1 }}')
parts=$(wc -l <<<"$cuts")
if [ $plan = 1 ]; then
  echo "$program: $frames frames ($first to $last) in $parts parts, none starting between $costly_from and $costly_to (long warm-ups)"
  while read -r part lo hi count; do
    printf 'part %d: --from %s --to %s, %d frames\n' "$part" "$lo" "$hi" "$count"
  done <<<"$cuts"
  exit 0
fi

work=$out.parts
rm -rf "$work"
mkdir -p "$work"
[ $keep = 1 ] || trap 'rm -rf "$work"' EXIT
ext=mp4
[ $hashes = 1 ] && ext=txt
echo "$cuts" >"$work/cuts"

display=
[ -n "${DISPLAY:-}" ] || display="xvfb-run -a -s '-screen 0 640x480x24'"
# demo-render finds its data from the build folder; the part goes to the job's folder.
if [ $hashes = 1 ]; then what="--hashes \"\$w/part_{1}.$ext\""; else what="--video \"\$w/part_{1}.$ext\" --no-sound"; fi
command="w=\$PWD; cd '$here' && $display ./demo-render $what --scale $scale --from {2} --to {3} 2>&1"
remote=()
if [ ${#logins[@]} -gt 0 ]; then
  for l in "${logins[@]}"; do remote+=(--sshlogin "$l"); done
  remote+=(--workdir ... --return "part_{1}.$ext" --cleanup)
fi
[ -n "$jobs" ] && remote+=(--jobs "$jobs")

echo "$program: $frames frames ($first to $last) in $parts parts, $slots at a time" >&2
start=$(date +%s)
# Each part's progress lines (demo-render: frame D/T ...) come tagged with its number; the
# sum over all parts and the time left at the rate so far go out every two seconds.
report() {
  local -A done=()
  local last_shown=0 line part rest sum now left
  while IFS= read -r line; do
    part=${line%%$'\t'*} rest=${line#*$'\t'}
    if [[ $rest =~ ^demo-render:\ frame\ ([0-9]+)/ ]]; then
      done[$part]=${BASH_REMATCH[1]}
    else
      echo "part $part: $rest" >&2
      continue
    fi
    now=$(date +%s)
    [ $((now - last_shown)) -ge 2 ] || continue
    last_shown=$now sum=0
    for d in "${done[@]}"; do sum=$((sum + d)); done
    left=$(( sum > 0 ? (now - start) * (frames - sum) / sum : 0 ))
    printf '%s: frame %d/%d (%d%%), %d:%02d elapsed, %d:%02d left\n' "$program" $sum $frames \
      $((100 * sum / frames)) $(((now - start) / 60)) $(((now - start) % 60)) $((left / 60)) $((left % 60)) >&2
  done
}
status=0
(cd "$work" && parallel --colsep ' ' --line-buffer --tagstring '{1}' --halt now,fail=1 "${remote[@]}" \
  "$command" :::: cuts) | report || status=$?
[ $status = 0 ] || fail "a part failed (the parts are in $work)"
for p in $(seq 1 "$parts"); do [ -s "$work/part_$p.$ext" ] || fail "part $p is missing"; done

if [ $hashes = 1 ]; then
  for p in $(seq 1 "$parts"); do cat "$work/part_$p.$ext"; done >"$out"
  [ "$(wc -l <"$out")" = "$frames" ] || fail "the parts hold $(wc -l <"$out") lines, not $frames"
else
  for p in $(seq 1 "$parts"); do echo "file 'part_$p.mp4'"; done >"$work/list"
  offset=$(awk -v f="$first" 'BEGIN { printf "%.6f", f / 60 }')
  length=$(awk -v n="$frames" 'BEGIN { printf "%.6f", n / 60 }')
  ffmpeg -loglevel error -y -f concat -safe 0 -i "$work/list" -ss "$offset" -t "$length" -i "$soundtrack" \
    -map 0:v -map 1:a -c:v copy -c:a aac -b:a 192k -t "$length" -movflags +faststart -- "$out" \
    || fail "ffmpeg could not join the parts"
  count=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 -- "$out")
  [ "$count" = "$frames" ] || fail "$out holds $count frames, not $frames"
fi
took=$(($(date +%s) - start))
echo "$program: $out: $frames frames from $parts parts in $((took / 60)):$(printf %02d $((took % 60)))" >&2
