// The page's player: the start screen with the loading of the program, the pictures and the
// soundtrack, Play (the click the browser needs for sound, and full screen), the show at the
// page's size with its music through Web Audio, the keys and address options of the Linux
// player, and the end screen. The clock follows what the browser plays, as the Linux clock
// follows the device: the audio context's output timestamp, moved on by the time since it was
// taken (a little at most: a stalled output stops the picture), eased by the Linux player's own
// follower; each animation frame is drawn for when it will be seen, the follower's time led by
// what the last frames took from their clock read to their drawing done (fences). The
// timestamp's context time is already what the output plays at its performance time: Chromium
// puts it the output latency (outputLatency) behind currentTime, so that latency is not taken
// off again.
'use strict';

// The output timestamp of the audio context: the one place the clock reads it, which a test
// replaces (window.output_timestamp_stand_in, set before the page's scripts run) to stall the sound.
function read_output_timestamp(context) {
  return (window.output_timestamp_stand_in || ((c) => c.getOutputTimestamp()))(context);
}

// How far past its last output timestamp the sound is taken to have run on, seconds: the
// browser renews it every 10 to 20 ms; a longer silence is a stalled output, and the picture
// waits for it.
const most_interpolation = 0.06;
// How far the picture may be from the sound before it goes to it at once (a stall, a jump).
const sound_tolerance = 0.1;

const element = (id) => document.getElementById(id);
const megabytes = (bytes) => (bytes / 1e6).toFixed(1);

// Tells the viewer something on the start screen (a failure, or why Play waits).
function show_message(text) {
  element('start').hidden = false;
  element('end').hidden = true;
  element('message').textContent = text;
  element('play').hidden = true;
}

// A progress row of the start screen: bytes so far and of all, and its bar.
function progress_row(name) {
  return (received, total) => {
    element(`${name}-bytes`).textContent = total ? `${megabytes(received)} of ${megabytes(total)} MB` : `${megabytes(received)} MB`;
    const bar = element(`${name}-bar`);
    bar.max = total || 1;
    bar.value = total ? received : 0;
  };
}

// The soundtrack decoded whole, at the file's own rate, by an offline context: no audio
// context is made before the Play click.
async function load_soundtrack(on_bytes) {
  const bytes = await fetch_bytes('tarsipel.mp3', on_bytes);
  try {
    return await new OfflineAudioContext(2, 1, 44100).decodeAudioData(bytes.buffer);
  } catch (error) {
    if (error instanceof RangeError) throw error;
    throw new show_failure(`cannot decode ${new URL('tarsipel.mp3', location.href).href}: ${error.message}`);
  }
}

// The music through Web Audio: a source from a show time at a time, paused by suspending the
// context, silenced by its gain; heard(now) is the show's seconds heard at performance.now()
// time now (ms), less the audio offset, or -1 while the output has not reached them.
function web_audio_music(buffer, audio_offset) {
  const context = new AudioContext({ latencyHint: 'interactive' });
  const gain = context.createGain();
  gain.connect(context.destination);
  let source = null, offset = 0, started_at = 0;
  return {
    context,
    start(seconds) {
      if (source) source.stop(), source.disconnect();
      source = new AudioBufferSourceNode(context, { buffer });
      source.connect(gain);
      offset = seconds, started_at = context.currentTime;
      source.start(started_at, Math.min(seconds, buffer.duration));
    },
    pause: () => context.suspend(),
    resume: () => context.resume(),
    stop() {
      if (source) source.stop(), source.disconnect(), source = null;
      context.suspend();
    },
    silence(on) { gain.gain.value = on ? 0 : 1; },
    heard(now) {
      const stamp = read_output_timestamp(context);
      if (!source || !stamp || !stamp.performanceTime) return -1;
      const run_on = Math.min(Math.max((now - stamp.performanceTime) / 1000, 0), most_interpolation);
      const at = stamp.contextTime + run_on;
      return at < started_at ? -1 : offset + (at - started_at) - audio_offset;
    },
  };
}

// When the frames drawn are done: a fence after each frame's drawing, looked at in the
// animation frames after it. The time from a frame's clock read to the animation frame that
// finds its fence passed is that frame's lead: one frame where the GPU keeps up, two or three
// where the browser's GPU process runs behind (software GL), which a lead of one frame would
// leave late.
function frame_fences(canvas) {
  const gl = canvas.getContext('webgl2');  // the module's own context
  const most_pending = 32;                  // a fence never passed (a lost context) is let go
  const pending = [];
  const forget = (fence) => gl.deleteSync(fence.sync);
  return {
    // A frame drawn from the clock read at read_ms (performance.now()).
    drawn(read_ms) {
      const sync = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
      if (!sync) return;  // a lost context
      pending.push({ sync, read_ms });
      if (pending.length > most_pending) forget(pending.shift());
    },
    // The leads of the frames found done by now_ms, to note(seconds), oldest first.
    done(now_ms, note) {
      while (pending.length && gl.getSyncParameter(pending[0].sync, gl.SYNC_STATUS) === gl.SIGNALED) {
        const fence = pending.shift();
        forget(fence);
        note((now_ms - fence.read_ms) / 1000);
      }
    },
    // A start, jump or resumption: the frames before it lead nothing.
    restart() {
      pending.forEach(forget);
      pending.length = 0;
    },
  };
}

// #mute: no sound at all; the page's own counter is the clock.
function counter_music() {
  let offset = 0, since = null;
  const heard = (now) => since === null ? offset : offset + (now - since) / 1000;
  return {
    context: null,
    start(seconds) { offset = seconds, since = performance.now(); },
    pause() { offset = heard(performance.now()), since = null; },
    resume() { since = performance.now(); },
    stop() { this.pause(); },
    silence() {},
    heard,
  };
}

// The address's options: #start=1:30, #mute, #audio-offset=150, #scale=2 (or auto), joined by &.
function address_options() {
  const options = new URLSearchParams(location.hash.slice(1));
  for (const name of options.keys())
    if (!['start', 'mute', 'audio-offset', 'scale'].includes(name))
      throw new show_failure(`#${name}: the page knows #start=T, #mute, #audio-offset=MS and #scale=N`);
  return options;
}

function m_ss(seconds) {
  const whole = Math.max(0, Math.floor(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

// Frames per second, mean and longest frame, renewed every half second, as the Linux readout.
function frame_rate() {
  let last = -1, summed = 0, longest = 0, frames = 0, text = '';
  return {
    restart() { last = -1; },
    count(now) {
      if (last >= 0) summed += now - last, longest = Math.max(longest, now - last), frames++;
      last = now;
      if (summed >= 500) {
        text = `${(frames * 1000 / summed).toFixed(1)} fps  ${(summed / frames).toFixed(1)} ms  max ${longest.toFixed(1)} ms`;
        summed = longest = frames = 0;
      }
      return text;
    },
  };
}

async function start_player() {
  const options = address_options();
  const muted = options.has('mute');
  const canvas = element('canvas');
  // The canvas at the page's size in device pixels; the frame is scaled into it.
  const fit_canvas = () => {
    canvas.width = Math.max(1, Math.round(canvas.clientWidth * devicePixelRatio));
    canvas.height = Math.max(1, Math.round(canvas.clientHeight * devicePixelRatio));
  };
  fit_canvas();
  // The pictures first: the soundtrack comes while the first frame is drawn behind the screen.
  const soundtrack = muted ? null : load_soundtrack(progress_row('soundtrack'));
  if (muted) element('soundtrack-bytes').textContent = 'not loaded (#mute)';
  if (soundtrack) soundtrack.catch(() => {});  // its failure is taken below, once the show is up
  const show = await start_show({ on_program_bytes: progress_row('program'), on_bytes: progress_row('pictures'),
                                  scale_text: options.get('scale') || '1' });
  const start = options.has('start') ? show.take_time('start', options.get('start')) : 0;
  const audio_offset = options.has('audio-offset') ? show.take_audio_offset('audio-offset', options.get('audio-offset')) / 1000 : 0;
  const ps = show.pattern_seconds;
  show.resize(canvas.width, canvas.height);
  show.warm_up(start);
  show.draw(start);
  const buffer = soundtrack ? await soundtrack : null;

  const state = { time: start, paused: false, playing: false, ended: false, silenced: false, music: null,
                  played_at: 0, first_frame_ms: 0, lead: 0 };
  window.player = state;  // for the tests and a look from the console
  let pending = null;     // a jump asked for: { time, with_sound }, made at the next frame
  let last_led = 0;       // the seconds the last frame was drawn for: a lead that shrinks never takes time back
  let last_followed = 0;  // the sound followed at the last frame, seconds
  let wake_lock = null;
  const rate = frame_rate();
  const fences = frame_fences(canvas);

  const keep_awake = async (on) => {
    try {
      if (on && !wake_lock && navigator.wakeLock && document.visibilityState === 'visible') {
        wake_lock = await navigator.wakeLock.request('screen');
        wake_lock.addEventListener('release', () => { wake_lock = null; });
      } else if (!on && wake_lock) {
        await wake_lock.release();
      }
    } catch (error) {
      console.warn(`the screen may sleep: ${error.message}`);
    }
  };
  const clock_from = (time) => {
    show.clock_start(time * ps);
    fences.restart();
    last_led = last_followed = time * ps;
    state.lead = 0;
    rate.restart();
  };
  const toggle_full_screen = () => {
    const done = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
    if (done) done.catch((error) => console.warn(`full screen: ${error.message}`));
  };
  const update_notes = () => {
    element('pause-mark').hidden = !state.paused || !state.playing;
    update_readout();
  };

  const begin = (time) => {
    state.ended = false;
    state.playing = true;
    state.paused = false;
    state.time = time;
    element('start').hidden = element('end').hidden = true;
    state.music.start(time * ps);
    state.music.resume();
    state.music.silence(state.silenced);
    clock_from(time);
    keep_awake(true);
    update_notes();
  };
  const finish = () => {
    state.playing = false;
    state.ended = true;
    state.music.stop();
    keep_awake(false);
    update_notes();
    element('end').hidden = false;
  };
  const toggle_pause = () => {
    state.paused = !state.paused;
    keep_awake(!state.paused);
    if (state.paused) state.music.pause();
    else state.music.resume(), clock_from(state.time);
    update_notes();
  };
  const jump_base = () => pending ? pending.time : state.time;
  const jump = (time) => { pending = { time: Math.min(Math.max(time, 0), show.show_end), with_sound: true }; };
  // Page Up this soon after a scene's start goes to the scene before (the Linux player's).
  const previous_grace = 0.25;
  const scene_of = (time) => time >= show.show_end ? show.scene_count + 1 : show.scene_at(time);
  const previous_scene = (time) => {
    const start = show.scene_start(scene_of(time));
    return time - start < previous_grace ? show.scene_start(scene_of(time) - 1) : start;
  };

  const frame = () => {
    if (!state.playing) return;
    requestAnimationFrame(frame);
    const now = performance.now();
    if (pending) {
      const { time, with_sound } = pending;
      pending = null;
      if (time >= show.show_end) return finish();
      show.warm_up_jump(time);
      if (with_sound) state.music.start(time * ps);
      clock_from(time);
      state.time = time;
      show.draw(time);
      return;
    }
    if (state.paused) return;
    // The frames found done by now: their waits from clock read to done lead the frames after.
    fences.done(now, show.note_frame_lead);
    // The sound heard now, followed, then led: the sound is not read at the time the frame
    // will be seen, where the timestamp's run-on (most_interpolation) would cut a longer lead short.
    const followed = show.clock_follow(now / 1000, state.music.heard(now), sound_tolerance);
    // The lead grows by no more than the sound moved since the last frame: a held output holds
    // the picture even while the lead is still building up (it takes 15 frames to settle).
    state.lead = Math.min(show.frame_lead(), state.lead + Math.max(followed - last_followed, 0));
    last_followed = followed;
    const seconds = last_led = Math.max(followed + state.lead, last_led);
    const time = seconds / ps;
    if (time >= show.show_end) return finish();
    state.time = time;
    show.draw(time);
    fences.drawn(now);
    if (!state.first_frame_ms) state.first_frame_ms = performance.now() - state.played_at;
    fps = rate.count(now);
    update_readout();
  };
  let fps = '';
  const update_readout = () => {
    const readout = element('readout');
    if (readout.hidden) return;
    const time = state.time, scene = show.scene_at(time);
    readout.textContent = [fps, `${show.width}x${show.height}`, `${m_ss(time * ps)} / ${m_ss(show.show_end * ps)}`,
      `time ${time.toFixed(3)}`, `scene ${scene} ${show.scene_name(scene)}`, state.paused ? 'paused' : '',
      state.silenced ? 'sound off' : ''].filter(Boolean).join('  ');
  };

  const play = () => {
    // Within the click: the browser lets sound start and the page go full screen only here.
    state.played_at = performance.now();
    state.first_frame_ms = 0;  // from the click to the first frame drawn by the clock
    if (!state.music) state.music = buffer ? web_audio_music(buffer, audio_offset) : counter_music();
    if (!document.fullscreenElement) toggle_full_screen();
    const from = state.ended ? 0 : start;
    if (state.ended) show.warm_up(0);
    begin(from);
    requestAnimationFrame(frame);
  };
  element('play').addEventListener('click', play);
  element('again').addEventListener('click', play);

  const keys = {
    ' ': toggle_pause,
    ArrowLeft: () => jump(jump_base() - 1),
    ArrowRight: () => jump(jump_base() + 1),
    PageUp: () => jump(previous_scene(jump_base())),
    PageDown: () => jump(show.scene_start(scene_of(jump_base()) + 1)),
    Home: () => jump(0),
    f: toggle_full_screen,
    m: () => { if (!muted) state.silenced = !state.silenced, state.music.silence(state.silenced); },
    Tab: () => { element('readout').hidden = !element('readout').hidden; update_readout(); },
    '?': () => { element('keys').hidden = !element('keys').hidden; },
  };
  keys.F = keys.f, keys.M = keys.m, keys.h = keys.H = keys['?'];
  document.addEventListener('keydown', (event) => {
    const act = keys[event.key];
    if (!act || !state.playing || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();  // Space would scroll, Tab move the focus
    act();
  });
  canvas.addEventListener('dblclick', () => { if (state.playing) toggle_full_screen(); });
  window.addEventListener('resize', () => {
    fit_canvas();
    show.resize(canvas.width, canvas.height);
    show.present();
  });
  // A hidden tab draws no frames while the music plays on: shown again, the picture is warmed
  // up to where the sound is and follows it from there. The screen lock went with the tab.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'visible' || !state.playing) return;
    if (!state.paused) {
      const heard = state.music.heard(performance.now());
      if (heard >= 0) pending = { time: Math.min(heard / ps, show.show_end), with_sound: false };
      keep_awake(true);
    }
  });

  element('play').disabled = false;
  element('play').focus();
  return show;
}
