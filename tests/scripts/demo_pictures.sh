# Bad pictures, as the person starting the demo sees them: the messages for missing, damaged
# and undecodable pictures come in the table's order, whatever thread decoded what; an
# undecodable one ends the demo with status 1 and nothing after it is reported.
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
  rm -f data/*
  for f in "$data"/*.jpg; do ln -s "$f" "data/$(basename "$f")"; done
  rm -f "$@"
}
run() { SDL_AUDIODRIVER=dummy timeout 60 "$demo" >out.txt 2>err.txt; }

# Missing pictures early and late, one cut short in the middle: its warning between the two
# messages, start-up goes on (no music: the first frame ends the demo with status 0).
fresh_data data/red4envi.jpg data/qe2rin.jpg data/tarsvihr.jpg
head -c 20000 "$data/qe2rin.jpg" >data/qe2rin.jpg
run
status=$?
expected=$'can\'t open data/red4envi.jpg\nPremature end of JPEG file\ncan\'t open data/tarsvihr.jpg'
[ $status = 0 ] || fail "missing and short: status $status: $(cat err.txt)"
[ "$(cat err.txt)" = "$expected" ] || fail "missing and short: stderr '$(cat err.txt)'"
[ ! -s out.txt ] || fail "missing and short: stdout '$(cat out.txt)'"

# Not a JPEG at all: the library's message after those before it, status 1, and the missing
# picture after it is never reached.
fresh_data data/red4envi.jpg data/smoketex.jpg data/tarsvihr.jpg
echo "plain text, not a picture" >data/smoketex.jpg
run
status=$?
expected=$'can\'t open data/red4envi.jpg\nNot a JPEG file: starts with 0x70 0x6c'
[ $status = 1 ] || fail "not a JPEG: status $status: $(cat err.txt)"
[ "$(cat err.txt)" = "$expected" ] || fail "not a JPEG: stderr '$(cat err.txt)'"
[ ! -s out.txt ] || fail "not a JPEG: stdout '$(cat out.txt)'"
echo "missing, short and undecodable pictures report in table order with the right status"
