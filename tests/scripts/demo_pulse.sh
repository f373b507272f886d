# The demo played into a real sound server: a private PulseAudio, or a private PipeWire
# (through pipewire-pulse with SDL's pulseaudio driver, or through SDL's own pipewire driver),
# with a null sink (no sound card), whose monitor is recorded with the time each piece came in. What the sink played must
# be the soundtrack from the start time on, sample for sample and with no gap, and the demo's
# clock (its DEMO_CLOCK_TRACE) must have followed the server's stream. How close picture and
# sound are in time is measured by tools/av_sync, not here: a loaded machine moves timings.
# Usage: demo_pulse.sh DEMO MUSIC.mp3 DATA_DIR STAMP_PIPE PULSE_CHECK [SERVER]
#   SERVER: pulseaudio (the default), pipewire-pulse or pipewire (the SDL driver)
set -u
demo=$1 music=$2 data=$3 stamp_pipe=$4 pulse_check=$5 server=${6:-pulseaudio}
here=$(dirname "$0")
. "$here/xvfb.sh"
. "$here/../../tools/av_sync/pulse_server.sh"
. "$here/../../tools/av_sync/pipewire_server.sh"
recorder_pid= stamper_pid=
trap 'clean_up; [ -n "$recorder_pid" ] && kill $recorder_pid 2>/dev/null; stop_pulse_server; stop_pipewire_server' EXIT
start_xvfb 640x480

dir=$(mktemp -d)
case $server in
  pulseaudio)
    start_pulse_server "$dir" || fail "cannot start PulseAudio: $(cat "$dir/pulseaudio.log")"
    driver=pulseaudio ;;
  pipewire-pulse | pipewire)
    start_pipewire_server "$dir" || fail "cannot start PipeWire: $(cat "$dir"/*.log)"
    driver=pipewire; [ "$server" = pipewire-pulse ] && driver=pulseaudio ;;
  *) fail "unknown server $server" ;;
esac
cp "$music" "$dir/tarsipel.mp3"
ln -s "$data" "$dir/data"
cd "$dir"

mkfifo recorded.fifo
"$stamp_pipe" recorded.raw stamps.txt <recorded.fifo &
stamper_pid=$!
parec -d out.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=10 >recorded.fifo &
recorder_pid=$!

# From demo time 20, loud from its first sample; six seconds of sound, then the demo is ended.
start=20
SDL_AUDIODRIVER=$driver DEMO_CLOCK_TRACE=trace.txt "$demo" --window 640x480 --start $start >out.txt 2>err.txt &
pid=$!
for tries in $(seq 1200); do
  kill -0 $pid 2>/dev/null || fail "the demo ended early: $(cat out.txt err.txt)"
  [ -s trace.txt ] && awk 'NR == 1 { a = $2 } { b = $2 } END { exit !(b - a >= 6) }' trace.txt && break
  sleep 0.1
done
kill $pid
wait $pid 2>/dev/null
pid=
sleep 0.5  # what the server still held is played and recorded
kill $recorder_pid
wait $recorder_pid 2>/dev/null
recorder_pid=
wait $stamper_pid
[ -s trace.txt ] || fail "the demo traced no frame"
"$pulse_check" "$music" $start recorded.raw stamps.txt trace.txt || fail "see above"
