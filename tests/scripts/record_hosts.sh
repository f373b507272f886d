# demo-record over two machines: this one (':') and a second reached by ssh, played here by an
# sshd of the test's own on 127.0.0.1 (its own host key, port and authorized key; the login is
# this user's). The parts' frames are one run's whichever machine drew them, with a desktop's
# DISPLAY set or not; a machine that dies mid-run is named and its parts run again here;
# SIGTERM ends every part, here and there, and leaves no output.
# Usage: record_hosts.sh DEMO_RENDER DEMO_RECORD
set -u
render=$1 record=$2
. "$(dirname "$0")/xvfb.sh"
start_xvfb 640x480
dir=$(mktemp -d)
sshd_pid=
stop_sshd() { [ -z "$sshd_pid" ] || { kill "$sshd_pid" 2>/dev/null; wait "$sshd_pid" 2>/dev/null; }; sshd_pid=; }
trap 'stop_sshd; clean_up' EXIT

ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key" && ssh-keygen -q -t ed25519 -N '' -f "$dir/key" || fail "ssh-keygen"
cp "$dir/key.pub" "$dir/authorized_keys"
chmod 600 "$dir/authorized_keys"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$dir/sshd_config" <<CONFIG
ListenAddress 127.0.0.1:$port
HostKey $dir/host_key
AuthorizedKeysFile $dir/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PidFile none
CONFIG
cat >"$dir/ssh_config" <<CONFIG
Host box1
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $dir/key
  IdentitiesOnly yes
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  LogLevel ERROR
Host deadbox
  HostName 127.0.0.1
  Port 1
CONFIG
# sshd run as root wants its privilege separation folder.
[ "$(id -u)" != 0 ] || mkdir -p /run/sshd
/usr/sbin/sshd -D -e -f "$dir/sshd_config" 2>"$dir/sshd.log" &
sshd_pid=$!
export PARALLEL_SSH="ssh -F $dir/ssh_config"
for _ in $(seq 100); do $PARALLEL_SSH -o BatchMode=yes box1 true 2>/dev/null && break; sleep 0.2; done
$PARALLEL_SSH -o BatchMode=yes box1 true || fail "no ssh login to the test's sshd: $(tail -3 "$dir/sshd.log")"

# Checked before any part starts: the output's name and a file there, the logins, a machine
# that cannot be reached (named; with none left, nothing runs).
echo old >"$dir/exist.mp4"
while IFS='|' read -r want message args; do
  eval "set -- $args"
  "$record" "$@" 2>"$dir/log"
  status=$?
  [ "$status" = "$want" ] || fail "$args: status $status, not $want: $(cat "$dir/log")"
  grep -qF -- "$message" "$dir/log" || fail "$args: $(head -1 "$dir/log")"
  ! grep -q "frames (" "$dir/log" || fail "$args: parts started"
done <<CASES
2|x.txt: a video's name ends in .mp4, .mkv or .mov|--from 1 --to 1.1 $dir/x.txt
2|exist.mp4 is there already: --force replaces it|--from 1 --to 1.1 $dir/exist.mp4
2|--force goes with a video|--force --hashes $dir/h.txt --from 1 --to 1.1
2|--sshlogin takes [N/][user@]host or :|--sshlogin '1/ssh -p 22 box1' --from 1 --to 1.1 $dir/v.mp4
1|cannot write $dir/no/v.mp4|--from 1 --to 1.1 $dir/no/v.mp4
1|deadbox left out: ssh: connect to host 127.0.0.1 port 1|--sshlogin 1/deadbox --from 1 --to 1.1 $dir/v.mp4
CASES
[ "$(cat "$dir/exist.mp4")" = old ] || fail "exist.mp4 was touched"
[ -z "$(ls -A "$dir" | grep -E '^(v\.mp4|x\.txt|h\.txt|\..*parts)')" ] || fail "left: $(ls -A "$dir")"
echo "the output, the logins and the machines are checked before any part starts"

# leftovers TAG: the processes and files a run left, here or in the login's home, by its tag.
leftovers() {
  pgrep -af -- "$1" | grep -v pgrep
  ls -A "$HOME" | grep -F -- "$1"
}
tag_of() { sed -n 's/.*\(demo-record-[^/ ]*\)\.part_.*/\1/p' "$1" | head -1; }

# Mixed machines, no DISPLAY (a terminal): the list is one run's list.
"$render" --hashes "$dir/one.txt" --from 10 --to 10.1 2>/dev/null || fail "one run"
(unset DISPLAY; "$record" --parts 3 --sshlogin 1/box1 --sshlogin 1/: --hashes "$dir/mixed.txt" --from 10 --to 10.1) \
  2>"$dir/log" || fail "two machines: $(tail -5 "$dir/log")"
cmp -s "$dir/one.txt" "$dir/mixed.txt" || fail "two machines' list differs from one run's"
grep -q "^part .*: demo-render: wrote $HOME/demo-record-" "$dir/log" || fail "no part ran on box1: $(cat "$dir/log")"
grep -q "2 at a time" "$dir/log" || fail "$(head -1 "$dir/log")"
[ -z "$(leftovers "$(tag_of "$dir/log")")" ] || fail "left behind: $(leftovers "$(tag_of "$dir/log")")"
echo "this machine and box1: $(wc -l <"$dir/one.txt") frames, one run's list"

# Mixed machines from a desktop (DISPLAY set): the same video as the parts all drawn here.
"$record" --parts 2 --jobs 2 --from 48 --to 48.07 "$dir/here.mp4" 2>"$dir/log" || fail "video here: $(tail -3 "$dir/log")"
"$record" --parts 2 --sshlogin 1/box1 --sshlogin 1/: --from 48 --to 48.07 "$dir/mixed.mp4" 2>"$dir/log" \
  || fail "video on two machines with DISPLAY set: $(tail -5 "$dir/log")"
grep -q "^part .*: demo-render: wrote $HOME/demo-record-" "$dir/log" || fail "no video part ran on box1: $(cat "$dir/log")"
packets() { ffmpeg -loglevel error -i "$1" -map 0:v -c copy -f framemd5 - | grep -v '^#'; }
[ "$(packets "$dir/here.mp4")" = "$(packets "$dir/mixed.mp4")" ] || fail "the video from two machines differs from the one made here"
echo "a video from this machine and box1 with DISPLAY set: the same frames as one made here"

# wait_remote_part: a part is drawing on box1 (its file goes to the login's home).
wait_remote_part() {
  for _ in $(seq 900); do
    pgrep -f "demo-render --.* $HOME/demo-record-" >/dev/null && return
    kill -0 "$1" 2>/dev/null || fail "$2: demo-record ended first: $(tail -5 "$dir/log")"
    sleep 0.1
  done
  fail "$2: no part started on box1 within 90 s"
}
# descendants PID: every process below PID.
descendants() { local c; for c in $(pgrep -P "$1"); do echo "$c"; descendants "$c"; done; }

# box1 dies mid-run (its sshd and everything under it killed): named, its parts made here.
"$record" --parts 4 --sshlogin 1/box1 --sshlogin 1/: --hashes "$dir/died.txt" --from 10 --to 10.1 2>"$dir/log" &
record_pid=$!
wait_remote_part $record_pid "box1 dying"
kill -KILL $sshd_pid $(descendants $sshd_pid) 2>/dev/null
wait $sshd_pid 2>/dev/null
sshd_pid=
wait $record_pid || fail "box1 died: status $?: $(tail -5 "$dir/log")"
grep -qE "part [0-9]+ (failed on|did not come back from) box1" "$dir/log" || fail "box1 not named: $(cat "$dir/log")"
cmp -s "$dir/one.txt" "$dir/died.txt" || fail "the list with box1 dead differs from one run's"
rm -f "$HOME"/demo-record-* "$HOME"/.demo-record-*  # what the dead machine could not clean up
echo "box1 died mid-run: $(grep -E 'box1|run again' "$dir/log" | paste -sd';')"

# SIGTERM while parts draw here and on box1: every part ends, no output, nothing left.
/usr/sbin/sshd -D -e -f "$dir/sshd_config" 2>>"$dir/sshd.log" &
sshd_pid=$!
for _ in $(seq 100); do $PARALLEL_SSH -o BatchMode=yes box1 true 2>/dev/null && break; sleep 0.2; done
"$record" --parts 2 --sshlogin 1/box1 --sshlogin 1/: --from 10 --to 11 "$dir/stopped.mp4" 2>"$dir/log" &
record_pid=$!
wait_remote_part $record_pid "SIGTERM"
tag=$(pgrep -af "demo-render --.* $HOME/demo-record-" | sed -n 's/.*\(demo-record-[^/ ]*\)\.part_.*/\1/p' | head -1)
kill -TERM $record_pid
wait_gone $record_pid 30 || fail "SIGTERM: demo-record still runs"
wait $record_pid
status=$?
[ $status -gt 128 ] || fail "SIGTERM: status $status"
[ -z "$(ls -A "$dir" | grep stopped)" ] || fail "SIGTERM left: $(ls -A "$dir" | grep stopped)"
sleep 2  # the other machine's side notices its session is gone
[ -z "$(leftovers "$tag")" ] || fail "SIGTERM left behind: $(leftovers "$tag")"
grep -q "stopped by SIGTERM" "$dir/log" || fail "SIGTERM: $(tail -2 "$dir/log")"
echo "SIGTERM while parts drew here and on box1: all ended, nothing written or left"
