# The show in parts: a part that starts inside a scene draws the frames of the run that
# played through its start, so the parts' lists joined are one run's list (cuts inside the
# smoke chamber's noise, scene 7's easing grid, just after the greetings begin their trails
# and the box swarm's flicker); two video parts joined hold every frame once and the
# soundtrack over the whole span, with nothing missing at the join. No cut is planned where a
# part's warm-up would be long.
# Usage: render_parts.sh DEMO_RENDER DEMO_RECORD
set -u
render=$1 record=$2
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480
dir=$(mktemp -d)

# The cut plan keeps parts from starting inside the greetings' lasting trails, whose warm-up
# draws hundreds of frames: a cut there moves to the nearer edge of the span (the scene's first
# frame, 9117, or the first past the trails, 9591), and cuts that meet become one.
plan() {
  "$record" --plan "$@" >"$dir/plan" 2>&1 || fail "--plan $*: $(cat "$dir/plan")"
}
plan --parts 4 --from 20 --to 26
grep -q '2487 frames (8288 to 10774) in 4 parts' "$dir/plan" || fail "plan: $(head -1 "$dir/plan")"
grep -q '^part 3: --from 23.143741319 ' "$dir/plan" || fail "the cut at 9531 (23.0) did not move to 9591: $(cat "$dir/plan")"
plan --parts 6 --from 21 --to 24
grep -q 'in 5 parts' "$dir/plan" || fail "plan: $(cat "$dir/plan")"
awk '/^part/ { n += $(NF - 1) } END { exit n != 1243 }' "$dir/plan" || fail "the parts do not hold the 1243 frames: $(cat "$dir/plan")"
grep -q '^part 3: --from 21.999887153 .*, 474 frames' "$dir/plan" || fail "the cuts at 9117 and 9324 did not meet: $(cat "$dir/plan")"
echo "the cut plan moves cuts out of the greetings' trails: $(sed -n 4p "$dir/plan")"

# span T0 T1: one run's list, then the same span in two parts joined by demo-record.
span() {
  "$render" --hashes "$dir/one.txt" --from "$1" --to "$2" 2>/dev/null || fail "one run $1 to $2"
  "$record" --parts 2 --jobs 2 --hashes "$dir/parts.txt" --from "$1" --to "$2" 2>"$dir/log" \
    || fail "parts $1 to $2: $(tail -3 "$dir/log")"
  cmp -s "$dir/one.txt" "$dir/parts.txt" || fail "parts $1 to $2 differ from one run: $(diff "$dir/one.txt" "$dir/parts.txt" | head -4)"
  echo "$1 to $2: $(wc -l <"$dir/one.txt") frames, the same in two parts"
}
span 7.49 7.56    # the noise draws from 7.5
span 18.1 18.17   # scene 7's intro ends at 18.125, the grid eases after
span 21.98 22.06  # the trails keep scene 8's last frame
span 47.99 48.05  # the flicker draws from 48

# The video: 29 frames in two parts, the soundtrack from the first frame's time.
"$record" --parts 2 --jobs 2 --from 48 --to 48.07 "$dir/joined.mp4" 2>"$dir/log" || fail "video parts: $(tail -3 "$dir/log")"
grep -q 'joined.mp4: 29 frames from 2 parts' "$dir/log" || fail "$(tail -1 "$dir/log")"
frames=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$dir/joined.mp4")
[ "$frames" = 29 ] || fail "$frames frames, not 29"
# 29 frames last 483 ms; AAC ends on a whole 1024-sample block, at most 23 ms on.
seconds=$(ffprobe -v error -select_streams a:0 -show_entries stream=duration -of csv=p=0 "$dir/joined.mp4")
awk -v s="$seconds" 'BEGIN { exit !(s >= 0.46 && s <= 0.51) }' || fail "sound lasts $seconds s, not 0.483"

# The sound around the join (frame 14 of 29, 233 ms in) against the soundtrack at the same
# time of the show (frame 19891 of the run is 48.0 patterns, 331.5 s), both decoded from their
# start: over each 10 ms from 183 to 283 ms their loudness agrees within a fifth, so no gap,
# and no click louder than the music.
samples() { ffmpeg -loglevel error ${2:+-ss "$2"} -t 0.4 -i "$1" -ac 1 -ar 44100 -f s16le - | od -An -v -td2 | tr -s ' ' '\n' | grep -v '^$'; }
samples "$dir/joined.mp4" >"$dir/joined.pcm"
samples tarsipel.mp3 "$(awk 'BEGIN { printf "%.6f", 19891 / 60 }')" >"$dir/source.pcm"
paste "$dir/joined.pcm" "$dir/source.pcm" |
  awk 'NR > 8070 && NR <= 12480 { j += $1 * $1; s += $2 * $2; n++
         if (n == 441) { rj = sqrt(j / n); rs = sqrt(s / n); w++
           if (rs > 300 && (rj < 0.8 * rs || rj > 1.25 * rs)) { printf "window %d: %.0f against %.0f\n", w, rj, rs; bad++ }
           if (rs > 300) loud++
           j = s = n = 0 } }
       END { if (bad || loud < 8) { print bad + 0, "of", w, "windows differ,", loud + 0, "loud"; exit 1 } }' >"$dir/sound" ||
  fail "the sound at the join: $(cat "$dir/sound")"
echo "two video parts: 29 frames, $seconds s of sound, the join as loud as the soundtrack"
