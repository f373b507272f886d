# Bad pictures, as the person starting the demo sees them: each message names the picture; the
# messages for missing, damaged and undecodable pictures come in the table's order, whatever
# thread decoded what; a picture that is no regular file (a folder, a FIFO, a device, a
# dangling link) is skipped with its reason and never waited on; an undecodable one ends the
# demo with status 1 and nothing after it is reported. Every run has a time limit.
# Usage: demo_pictures.sh DEMO DATA_DIR
set -u
demo=$1 data=$2
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480

dir=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$dir"' EXIT
mkdir "$dir/data"
cd "$dir"
# A fresh data/ for a case: every picture linked but those named, which the case makes.
fresh_data() {
  rm -rf data/*
  for f in "$data"/*.jpg; do ln -s "$f" "data/$(basename "$f")"; done
  rm -f "$@"
}
# Without sound, from the show's last moment: a run that gets through start-up ends by itself.
run() { SDL_AUDIODRIVER=dummy timeout 60 "$demo" --mute --window 640x480 --start 54.45 >out.txt 2>err.txt; }

# Missing pictures early and late, one cut short in the middle: its warning between the two
# messages, start-up goes on and the show ends with status 0.
fresh_data data/red4envi.jpg data/qe2rin.jpg data/tarsvihr.jpg
head -c 20000 "$data/qe2rin.jpg" >data/qe2rin.jpg
run
status=$?
expected=$'can\'t open data/red4envi.jpg\ndata/qe2rin.jpg: Premature end of JPEG file\ncan\'t open data/tarsvihr.jpg'
[ $status = 0 ] || fail "missing and short: status $status: $(cat err.txt)"
[ "$(cat err.txt)" = "$expected" ] || fail "missing and short: stderr '$(cat err.txt)'"
[ ! -s out.txt ] || fail "missing and short: stdout '$(cat out.txt)'"

# Not a JPEG at all: the picture named with the library's message after those before it,
# status 1, and the missing picture after it is never reached.
fresh_data data/red4envi.jpg data/smoketex.jpg data/tarsvihr.jpg
echo "plain text, not a picture" >data/smoketex.jpg
run
status=$?
expected=$'can\'t open data/red4envi.jpg\ndata/smoketex.jpg: Not a JPEG file: starts with 0x70 0x6c'
[ $status = 1 ] || fail "not a JPEG: status $status: $(cat err.txt)"
[ "$(cat err.txt)" = "$expected" ] || fail "not a JPEG: stderr '$(cat err.txt)'"
[ ! -s out.txt ] || fail "not a JPEG: stdout '$(cat out.txt)'"

# One broken picture each: how it is made, the status, the line that names it (a pattern).
half=$(( $(stat -c %s "$data/smoketex.jpg") / 2 ))
while IFS='|' read -r what make want line; do
  fresh_data data/smoketex.jpg
  eval "$make"
  run
  status=$?
  [ $status = "$want" ] || fail "picture $what: status $status (124: it hung): $(cat err.txt)"
  [[ "$(cat err.txt)" == $line ]] || fail "picture $what: stderr '$(cat err.txt)'"
  echo "picture $what: status $status, $(cat err.txt)"
done <<'EOF_TABLE'
empty|: >data/smoketex.jpg|1|data/smoketex.jpg: Empty input file
1 KB of random bytes|{ printf R; head -c 1023 /dev/urandom; } >data/smoketex.jpg|1|data/smoketex.jpg: Not a JPEG file: starts with 0x52 0x[0-9a-f]*
1 MB of random bytes|{ printf R; head -c 1048575 /dev/urandom; } >data/smoketex.jpg|1|data/smoketex.jpg: Not a JPEG file: starts with 0x52 0x[0-9a-f]*
cut in half|head -c $half "$data/smoketex.jpg" >data/smoketex.jpg|0|data/smoketex.jpg: Premature end of JPEG file
a folder|mkdir data/smoketex.jpg|0|can't open data/smoketex.jpg: not a regular file (a folder)
a dangling link|ln -s no-such.jpg data/smoketex.jpg|0|can't open data/smoketex.jpg: a link to a missing file
/dev/zero|ln -s /dev/zero data/smoketex.jpg|0|can't open data/smoketex.jpg: not a regular file (a device)
/dev/urandom|ln -s /dev/urandom data/smoketex.jpg|0|can't open data/smoketex.jpg: not a regular file (a device)
a FIFO|mkfifo data/smoketex.jpg|0|can't open data/smoketex.jpg: not a regular file (a FIFO)
EOF_TABLE
if [ "$(id -u)" != 0 ]; then
  fresh_data data/smoketex.jpg
  cp "$data/smoketex.jpg" data/smoketex.jpg && chmod 000 data/smoketex.jpg
  run
  [ "$(cat err.txt)" = "can't open data/smoketex.jpg: Permission denied" ] || fail "picture unreadable: '$(cat err.txt)'"
else
  echo "picture unreadable: not made (running as root, which reads any file)"
fi
echo "missing, short, undecodable and irregular pictures report in table order with the right status"
