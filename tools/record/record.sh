#!/usr/bin/env bash
# demo-record: the show recorded in parts, on this machine's cores or on several machines,
# joined into one video identical to one run of demo-render --video.
#
#   demo-record [--parts N] [--jobs J] [--sshlogin LOGIN]... [--scale N] [--from T0] [--to T1]
#               [--keep] [--force] OUT.mp4
#   demo-record --hashes OUT.txt [the same options]
#   demo-record --plan [--parts N] [--jobs J] [--from T0] [--to T1]
#
# The 60 fps frames from T0 to T1 are cut into N parts of nearly equal frame counts. GNU
# parallel runs `demo-render --video PART --no-sound` for each, always under xvfb-run (so every
# part is drawn by the same software renderer, wherever it runs and whatever display the
# desktop has): J at a time here, or on the machines of --sshlogin (parallel's own syntax, for
# example 4/user@host; ':' is this machine), each of which needs this build folder at the same
# path with ffmpeg, xvfb and rsync installed. Each remote machine is tried first: one that
# cannot be reached or lacks those is named and left out. A part writes its file in the job's
# folder (here: the parts' folder; there: the login's home, returned with rsync and removed).
# A part that fails on a machine runs again on another; a part whose file never came back
# (the machine died after drawing it) runs again on the machines left, and each machine that
# lost one is named. A part starts where the run from 0 is at its first frame, so its frames
# are that run's. A part that would start where that costs hundreds of frames of warm-up
# (demo-render --costly-starts: the greetings' trails) starts at the nearer edge of that span
# instead; cuts that meet there become one. --plan prints the parts. The parts are joined
# without encoding them again, and the soundtrack from T0 to T1 is laid once over the whole.
# With --hashes the parts write demo-render's hash lists instead, joined into one list: the
# same lines as one run's list. Progress of all parts together, with the time left, every two
# seconds on stderr. The output is checked before any part starts (a video's name asks for
# .mp4, .mkv or .mov; an existing video is replaced only with --force), and written under a
# temporary name beside it, renamed when complete: SIGINT, SIGTERM or a failure ends every
# part started, here and on the other machines, and leaves the old file or none.
set -euo pipefail
program=demo-record
here=$(cd "$(dirname "$0")" && pwd)
render=$here/demo-render
soundtrack=$here/tarsipel.mp3

usage() {
  cat <<USAGE
usage: $program [--parts N] [--jobs J] [--sshlogin LOGIN]... [--scale N] [--from T0] [--to T1] [--keep] [--force] OUT.mp4
       $program --hashes OUT.txt [the same options]
       $program --plan [--parts N] [--jobs J] [--from T0] [--to T1]
Records the show (or T0 to T1, in patterns) in N parts run side by side with GNU parallel,
here (J at a time, default: one per core) or on the machines of --sshlogin (each needs this
build at $here, ffmpeg, xvfb and rsync), and joins them into OUT.mp4 (.mkv, .mov) with the
soundtrack laid once.
  --parts N      parts to cut the frames into (default: 2 per job slot, at least 2)
  --jobs J       parts run at once on each machine without N/ (default: its cores)
  --sshlogin L   a machine to run parts on, as GNU parallel takes it (N/user@host, : for this
                 one); repeat for more. A part that fails on one runs again on another.
  --scale N      draws at N times 640 x 480 (1 to 4)
  --from, --to   the span in patterns (0 to 54.5)
  --hashes FILE  the frames' hash list instead of a video
  --force        replaces a video that is there
  --keep         keeps the parts' folder (OUT.parts)
  --plan         prints the parts (frames and spans) and runs nothing
Needs: ffmpeg, GNU parallel, xvfb, and rsync with --sshlogin
(apt-get install ffmpeg parallel xvfb xauth rsync).
USAGE
}

fail() { echo "$program: $*" >&2; exit 1; }
wrong() { echo "$program: $*" >&2; echo "try: $program --help" >&2; exit 2; }

parts= jobs= scale=1 from=0 to=54.5 out= hashes=0 keep=0 plan=0 force=0 logins=()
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
        --sshlogin) [[ $2 =~ ^([1-9][0-9]*/)?[^/[:space:]]+$ ]] || wrong "--sshlogin takes [N/][user@]host or :, not '$2'"
          logins+=("$2") ;;
        --hashes) [ -z "$out" ] || wrong "one output file"; out=$2; hashes=1 ;;
      esac
      shift 2 ;;
    --keep) keep=1; shift ;;
    --force) force=1; shift ;;
    --plan) plan=1; shift ;;
    -*) wrong "unknown option $1" ;;
    *) [ -z "$out" ] || wrong "one output file"; out=$1; shift ;;
  esac
done
[ $plan = 1 ] || [ -n "$out" ] || wrong "no output file"
[ $plan = 0 ] || [ -z "$out" ] || wrong "--plan writes no file"
awk -v a="$from" -v b="$to" 'BEGIN { exit !(a < b && b <= 54.5) }' || wrong "--from must be before --to, and --to at most 54.5"
[ $force = 0 ] || [ $hashes = 0 ] || wrong "--force goes with a video"
[ -x "$render" ] || fail "no demo-render beside it in $here"
if [ $plan = 0 ]; then
  # ffmpeg picks the container by the name: these hold H.264 with AAC sound, as demo-render's.
  [ $hashes = 1 ] || [[ ${out,,} =~ [^/][.](mp4|mkv|mov)$ ]] || wrong "$out: a video's name ends in .mp4, .mkv or .mov"
  [ ! -d "$out" ] || fail "cannot write $out: a folder"
  [ $hashes = 1 ] || [ $force = 1 ] || [ ! -e "$out" ] || wrong "$out is there already: --force replaces it"
  command -v parallel >/dev/null || fail "needs GNU parallel (apt-get install parallel)"
  command -v xvfb-run >/dev/null || fail "needs xvfb-run (apt-get install xvfb xauth)"
  [ $hashes = 1 ] || command -v ffmpeg >/dev/null || fail "needs ffmpeg (apt-get install ffmpeg)"
  [ $hashes = 1 ] || [ -r "$soundtrack" ] || fail "no soundtrack $soundtrack"
  out_dir=$(dirname "$out")
  [ -d "$out_dir" ] && [ -w "$out_dir" ] || fail "cannot write $out: no such folder or not writable"
  [ ! -e "$out" ] || [ -w "$out" ] || fail "cannot write $out: not writable"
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
# Parts at once: N for N/host, else --jobs, else the cores here (and, not known here, a remote
# machine's own: counted as 2 for the default count of parts).
[ ${#logins[@]} -gt 0 ] || logins=(:)
slots=0 unknown=()
for l in "${logins[@]}"; do
  if [[ $l =~ ^([0-9]+)/ ]]; then slots=$((slots + BASH_REMATCH[1]))
  elif [ -n "$jobs" ]; then slots=$((slots + jobs))
  elif [ "$l" = : ]; then slots=$((slots + $(nproc)))
  else unknown+=("$l"); fi
done
parts=${parts:-$(((slots + 2 * ${#unknown[@]}) * 2))}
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

# The machines, as parallel names them in its job log (without N/); a remote one is tried
# first: it must let us log in without a password and have this build, xvfb-run, rsync and
# (for a video) ffmpeg. One that fails is named and left out.
host_of() { echo "${1#*/}"; }
ssh_command=${PARALLEL_SSH:-ssh}
hosts=()
for l in "${logins[@]}"; do
  h=$(host_of "$l")
  if [ "$h" != : ]; then
    need="test -x '$render' || { echo 'no $render'; exit 1; }; for c in xvfb-run rsync$([ $hashes = 1 ] || echo ' ffmpeg'); do command -v \$c >/dev/null || { echo \"no \$c\"; exit 1; }; done"
    # shellcheck disable=SC2086
    if ! why=$($ssh_command -o BatchMode=yes -o ConnectTimeout=20 "$h" "$need" 2>&1 </dev/null); then
      echo "$program: $h left out: ${why:-cannot log in}" | head -1 >&2
      continue
    fi
  fi
  hosts+=("$l")
done
[ ${#hosts[@]} -gt 0 ] || fail "no machine left to run the parts on"

# The parts' folder is new and hidden beside the output; --keep shows it as OUT.parts at the end.
out_name=$(basename "$out")
work=$(cd "$(mktemp -d "$out_dir/.$out_name.parts-XXXXXX")" && pwd)
ext=mp4
[ $hashes = 1 ] && ext=txt
temp_out=$out_dir/.${out_name%.*}.partial-$$.${out_name##*.}
[[ $out_name == *.* ]] || temp_out=$out_dir/.$out_name.partial-$$
# Each part's file carries the run's name, unique in a remote login's home where it is written.
tag=demo-record-$(hostname)-$$
runner= reporter= status=0 start_dir=$PWD
finish() {
  rm -f "$temp_out"
  if [ $keep = 1 ] && [ -d "$work" ]; then
    local kept=$out.parts
    [ -e "$kept" ] || mv "$work" "$kept" || kept=$work
    [ -e "$kept" ] || kept=$work
    echo "$program: the parts are in $kept" >&2
  else
    rm -rf "$work"
  fi
}
trap finish EXIT
exec 3>&1 4>&2
# stop SIGNAL: ends every process the run started (GNU parallel's whole session: the parts here,
# and the ssh sessions, whose ending ends the parts there), then the script as the signal asks.
stop() {
  trap '' INT TERM HUP
  set +e  # what is gone already is no failure here
  exec 1>&3 2>&4  # a signal can come while parallel's output goes to the progress pipe
  cd "$start_dir"  # the paths given are from there
  if [ -n "$runner" ]; then
    kill -TERM -- -"$runner" 2>/dev/null
    for _ in $(seq 100); do kill -0 -- -"$runner" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- -"$runner" 2>/dev/null
  fi
  [ -z "$reporter" ] || kill "$reporter" 2>/dev/null
  wait 2>/dev/null
  # Parts made there but not yet sent back, and any a killed part left, go too.
  local l h
  for l in "${hosts[@]}"; do
    h=$(host_of "$l")
    [ "$h" = : ] || timeout 20 $ssh_command -o BatchMode=yes -o ConnectTimeout=10 "$h" "rm -f $tag.part_* .$tag.part_*" \
      </dev/null >/dev/null 2>&1 &
  done
  wait
  echo "$program: stopped by SIG$1: $out not written" >&2
  finish
  trap - EXIT "$1"
  kill -"$1" $$
}
for sig in INT TERM HUP; do trap "stop $sig" $sig; done
# run COMMAND...: in a session of its own in the background, so stop can end all it started,
# waited for here (a signal's trap runs at once during wait, not at the command's end).
run() {
  setsid "$@" &
  runner=$!
  status=0
  wait $runner || status=$?
  runner=
}

echo "$cuts" >"$work/cuts"
if [ $hashes = 1 ]; then what="--hashes \"\$w/$tag.part_{1}.$ext\""; else what="--video \"\$w/$tag.part_{1}.$ext\" --no-sound --force"; fi
command="w=\$PWD; cd '$here' && xvfb-run -a -s '-screen 0 640x480x24' ./demo-render $what --scale $scale --from {2} --to {3} 2>&1"

shown="$slots at a time"
[ ${#unknown[@]} -eq 0 ] || shown="$shown, and one per core on ${unknown[*]}"
[ $slots -gt 0 ] || shown="one per core on ${unknown[*]}"
echo "$program: $frames frames ($first to $last) in $parts parts, $shown" >&2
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
name() { [ "$1" = : ] && echo "this machine" || echo "$1"; }

# Rounds: every part not yet here runs once, on the machines that have lost none (the job log
# says where each ran). A machine that lost a part (failed it, or its file never came back) is
# named and left out of the next round, unless none would be left: then all are tried again
# (a part can fail by chance, as when two Xvfb servers start at once).
mkfifo "$work/progress"
todo=$(seq 1 "$parts")
rounds=$((${#hosts[@]} + 1))
for round in $(seq 1 $rounds); do
  grep -E "^($(paste -sd'|' <<<"$todo")) " "$work/cuts" >"$work/todo"
  args=(--colsep ' ' --line-buffer --tagstring '{1}' --joblog "$work/log.$round")
  remote=0
  for l in "${hosts[@]}"; do
    args+=(--sshlogin "$l")
    [ "$(host_of "$l")" = : ] || remote=1
  done
  [ $remote = 0 ] || args+=(--return "$tag.part_{1}.$ext" --cleanup)
  [ -z "$jobs" ] || args+=(--jobs "$jobs")
  report <"$work/progress" &
  reporter=$!
  cd "$work"
  run parallel "${args[@]}" "$command" :::: todo >progress 2>&1
  cd "$OLDPWD"
  wait $reporter
  reporter=
  # The job log's lines: the part (its line in todo), the machine, the status and the signal.
  attempts=$(awk -F '\t' 'NR == FNR { part[NR] = $1; next } FNR > 1 { print part[$1], $2, $7, $8 }' \
    FS=' ' "$work/todo" FS='\t' "$work/log.$round")
  failed=$(awk '$3 != 0 || $4 != 0' <<<"$attempts")
  todo=$(for p in $todo; do [ -s "$work/$tag.part_$p.$ext" ] || echo "$p"; done)
  lost=()
  while read -r p h code sig; do
    [ -n "$p" ] || continue
    echo "$program: part $p failed on $(name "$h") ($([ "$sig" = 0 ] && echo "status $code" || echo "signal $sig"))" >&2
    lost+=("$h")
  done <<<"$failed"
  for p in $todo; do
    h=$(awk -v p="$p" '$1 == p && $3 == 0 && $4 == 0 { h = $2 } END { print h }' <<<"$attempts")
    [ -z "$h" ] || { echo "$program: part $p did not come back from $(name "$h")" >&2; lost+=("$h"); }
  done
  [ -n "$todo" ] && [ "$round" -lt $rounds ] || break
  left=()
  for l in "${hosts[@]}"; do
    printf '%s\n' "${lost[@]}" | grep -qxF -- "$(host_of "$l")" || left+=("$l")
  done
  [ ${#left[@]} -eq 0 ] || hosts=("${left[@]}")
  echo "$program: parts $(echo $todo) run again on $(for l in "${hosts[@]}"; do name "$(host_of "$l")"; done | paste -sd, | sed 's/,/, /g')" >&2
done
[ -z "$todo" ] || fail "parts $(echo $todo) were not made in $round rounds"

if [ $hashes = 1 ]; then
  for p in $(seq 1 "$parts"); do cat "$work/$tag.part_$p.$ext"; done >"$temp_out"
  [ "$(wc -l <"$temp_out")" = "$frames" ] || fail "the parts hold $(wc -l <"$temp_out") lines, not $frames"
else
  for p in $(seq 1 "$parts"); do echo "file '$tag.part_$p.mp4'"; done >"$work/list"
  offset=$(awk -v f="$first" 'BEGIN { printf "%.6f", f / 60 }')
  length=$(awk -v n="$frames" 'BEGIN { printf "%.6f", n / 60 }')
  run ffmpeg -nostdin -loglevel error -y -f concat -safe 0 -i "$work/list" -ss "$offset" -t "$length" -i "$soundtrack" \
    -map 0:v -map 1:a -c:v copy -c:a aac -b:a 192k -t "$length" -movflags +faststart -- "$temp_out"
  [ $status = 0 ] || fail "ffmpeg could not join the parts"
  count=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 -- "$temp_out")
  [ "$count" = "$frames" ] || fail "the joined video holds $count frames, not $frames"
fi
mv -f -- "$temp_out" "$out" || fail "cannot write $out"
took=$(($(date +%s) - start))
echo "$program: $out: $frames frames from $parts parts in $((took / 60)):$(printf %02d $((took % 60)))" >&2
