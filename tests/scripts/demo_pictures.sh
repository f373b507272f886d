# Bad pictures in the folder --data names, as the person starting the demo sees them: each
# message names the picture by its full path; the
# messages for missing, damaged and undecodable pictures come in the table's order, whatever
# thread decoded what; a picture that is no regular file (a folder, a FIFO, a device, a
# dangling link) is skipped with its reason and never waited on; an undecodable one ends the
# demo with status 1 and nothing after it is reported. Every run has a time limit.
# Usage: demo_pictures.sh DEMO DATA_DIR
set -u
demo=$1 data=$2
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480

dir=$(cd "$(mktemp -d)" && pwd -P)  # as the demo names it, links resolved
mkdir "$dir/data"
cd "$dir"
# A fresh data/ for a case: every picture linked but those named, which the case makes.
fresh_data() {
  rm -rf data/*
  for f in "$data"/*.jpg; do ln -s "$f" "data/$(basename "$f")"; done
  rm -f "$@"
}
# Without sound, from the show's last moment: a run that gets through start-up ends by itself.
run() { SDL_AUDIODRIVER=dummy timeout 60 "$demo" --data "$dir" --mute --window 640x480 --start 54.45 >out.txt 2>err.txt; }

# Missing pictures early and late, one cut short in the middle: its warning between the two
# messages, start-up goes on and the show ends with status 0.
fresh_data data/red4envi.jpg data/qe2rin.jpg data/tarsvihr.jpg
head -c 20000 "$data/qe2rin.jpg" >data/qe2rin.jpg
run
status=$?
expected="can't open $dir/data/red4envi.jpg: No such file or directory
$dir/data/qe2rin.jpg: Premature end of JPEG file
can't open $dir/data/tarsvihr.jpg: No such file or directory"
[ $status = 0 ] || fail "missing and short: status $status: $(cat err.txt)"
[ "$(cat err.txt)" = "$expected" ] || fail "missing and short: stderr '$(cat err.txt)'"
[ ! -s out.txt ] || fail "missing and short: stdout '$(cat out.txt)'"

# Not a JPEG at all: the picture named with the library's message after those before it,
# status 1, and the missing picture after it is never reached.
fresh_data data/red4envi.jpg data/smoketex.jpg data/tarsvihr.jpg
echo "plain text, not a picture" >data/smoketex.jpg
run
status=$?
expected="can't open $dir/data/red4envi.jpg: No such file or directory
$dir/data/smoketex.jpg: Not a JPEG file: starts with 0x70 0x6c"
[ $status = 1 ] || fail "not a JPEG: status $status: $(cat err.txt)"
[ "$(cat err.txt)" = "$expected" ] || fail "not a JPEG: stderr '$(cat err.txt)'"
[ ! -s out.txt ] || fail "not a JPEG: stdout '$(cat out.txt)'"

# Pictures the JPEG library cannot decode: each ends start-up at once with status 1, named.
while IFS='|' read -r what make line; do
  fresh_data data/smoketex.jpg
  eval "$make"
  run
  status=$?
  [ $status = 1 ] || fail "picture $what: status $status (124: it hung): $(cat err.txt)"
  [[ "$(cat err.txt)" == "$dir/"$line ]] || fail "picture $what: stderr '$(cat err.txt)'"
  echo "picture $what: status $status, $(cat err.txt)"
done <<'EOF_TABLE'
empty|: >data/smoketex.jpg|data/smoketex.jpg: Empty input file
1 KB of random bytes|{ printf R; head -c 1023 /dev/urandom; } >data/smoketex.jpg|data/smoketex.jpg: Not a JPEG file: starts with 0x52 0x[0-9a-f]*
1 MB of random bytes|{ printf R; head -c 1048575 /dev/urandom; } >data/smoketex.jpg|data/smoketex.jpg: Not a JPEG file: starts with 0x52 0x[0-9a-f]*
EOF_TABLE

# Pictures that are skipped, one of each kind in one start-up: each named with its reason in
# the table's order, and the show goes on (status 0); none is waited on.
fresh_data data/red2envi.jpg data/red3envi.jpg data/red5envi.jpg data/interfer.jpg data/blueenvi.jpg data/watenvi.jpg
head -c $(( $(stat -c %s "$data/red2envi.jpg") / 2 )) "$data/red2envi.jpg" >data/red2envi.jpg
mkdir data/red3envi.jpg
ln -s no-such.jpg data/red5envi.jpg
ln -s /dev/zero data/interfer.jpg
ln -s /dev/urandom data/blueenvi.jpg
mkfifo data/watenvi.jpg
run
status=$?
expected="$dir/data/red2envi.jpg: Premature end of JPEG file
can't open $dir/data/red3envi.jpg: not a regular file (a folder)
can't open $dir/data/red5envi.jpg: a link to a missing file
can't open $dir/data/interfer.jpg: not a regular file (a device)
can't open $dir/data/blueenvi.jpg: not a regular file (a device)
can't open $dir/data/watenvi.jpg: not a regular file (a FIFO)"
[ $status = 0 ] || fail "skipped pictures: status $status (124: it hung): $(cat err.txt)"
[ "$(cat err.txt)" = "$expected" ] || fail "skipped pictures: stderr '$(cat err.txt)'"
echo "pictures cut in half, a folder, a dangling link, /dev/zero, /dev/urandom, a FIFO: skipped with their reasons, status 0"
if [ "$(id -u)" != 0 ]; then
  fresh_data data/smoketex.jpg
  cp "$data/smoketex.jpg" data/smoketex.jpg && chmod 000 data/smoketex.jpg
  run
  [ "$(cat err.txt)" = "can't open $dir/data/smoketex.jpg: Permission denied" ] || fail "picture unreadable: '$(cat err.txt)'"
else
  echo "picture unreadable: not made (running as root, which reads any file)"
fi
echo "missing, short, undecodable and irregular pictures report in table order with the right status"
