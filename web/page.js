// The page: loads the show's module, fetches the pictures beside it into the module's file
// system (their bytes counted on the start screen), starts the show, and offers its frame
// function to the player (player.js) and the offline renderer (window.show). Opened with
// "?still", it only waits to be told which frames to draw.
'use strict';

// What stops the show before it plays, said to the viewer as it is.
class show_failure extends Error {}

// The bytes of a file beside the page; on_bytes(received, total) as they come (total 0 when
// the server does not say). A file that cannot be fetched is named with its address.
async function fetch_bytes(path, on_bytes = () => {}) {
  const address = new URL(path, location.href).href;
  let response;
  try {
    response = await fetch(path);
  } catch (error) {
    throw new show_failure(`cannot fetch ${address}: ${error.message}`);
  }
  if (!response.ok) throw new show_failure(`cannot fetch ${address}: ${response.status} ${response.statusText}`.trim());
  const total = Number(response.headers.get('Content-Length')) || 0;
  const parts = [];
  let received = 0;
  const reader = response.body.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    received += value.length;
    on_bytes(received, total);
  }
  const bytes = new Uint8Array(received);
  let at = 0;
  for (const part of parts) bytes.set(part, at), at += part.length;
  return bytes;
}

// A failure in the browser's words turned into the viewer's: memory and WebGL 2 named.
function failure_text(error) {
  if (error instanceof show_failure) return error.message;
  const text = String(error && error.message || error);
  if (error instanceof RangeError || /memory|allocat|\bOOM\b/i.test(text))
    return `there is too little memory for the show here (it needs some 300 MB: the soundtrack decoded is ` +
           `133 MB, the show's own memory at least 128 MB); close other tabs and load the page again (${text})`;
  return text;
}

// The program, as the site keeps it: gzipped, so any static server sends a third of its bytes
// with no set-up of its own. A server that adds its own Content-Encoding for .gz files hands the
// page the bytes already unpacked, which start with wasm's magic instead of gzip's.
async function fetch_program(on_bytes) {
  const path = 'tarsipel.wasm.gz';
  const bytes = await fetch_bytes(path, on_bytes);
  if (bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
  try {
    const unpacked = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(unpacked).arrayBuffer());
  } catch (error) {
    throw new show_failure(`cannot unpack ${new URL(path, location.href).href}: ${error.message}`);
  }
}

function webgl2_missing() {
  return !document.createElement('canvas').getContext('webgl2');
}

// The module started with its pictures: the frame function and the page's player functions.
// on_program_bytes and on_bytes (received, total) count the program and the pictures; scale is
// the frame's (1 to 4).
async function start_show({ on_program_bytes = () => {}, on_bytes = () => {}, scale_text = '1' } = {}) {
  if (webgl2_missing())
    throw new show_failure('this browser gives no WebGL 2, which the show draws with: try a current ' +
                           'Firefox, Chromium or Safari, with hardware acceleration turned on');
  const canvas = document.getElementById('canvas');
  let aborted = null;
  const module = await load_tarsipel({
    canvas,
    wasmBinary: await fetch_program(on_program_bytes),
    print: (text) => console.log(text),
    printErr: (text) => { aborted = text; console.error(text); },
  });
  const text = (at) => module.UTF8ToString(at);
  const with_text = (value, f) => {
    const bytes = new TextEncoder().encode(value + '\0');
    const at = module._malloc(bytes.length);
    module.HEAPU8.set(bytes, at);
    try { return f(at); } finally { module._free(at); }
  };
  // The address's options through the Linux program's readers: the value, or a failure
  // naming the option and what it should be.
  const take = (name, value, f) => {
    if (!with_text(value, f)) throw new show_failure(`#${name}=${value}: ${text(module._web_option_message())}`);
    return module._web_option_value();
  };
  const scale = take('scale', scale_text, (at) => module._web_take_scale(at, screen.width * devicePixelRatio,
                                                                         screen.height * devicePixelRatio));
  module._web_set_scale(scale);

  module.FS.mkdir('data');
  const count = module._web_picture_count();
  const paths = [];
  for (let i = 0; i < count; i++) paths.push(text(module._web_picture_path(i)));
  const sizes = paths.map(() => [0, 0]);
  const progress = () => on_bytes(sizes.reduce((s, [r]) => s + r, 0), sizes.reduce((s, [r, t]) => s + Math.max(r, t), 0));
  await Promise.all(paths.map(async (path, i) => {
    const bytes = await fetch_bytes(path, (received, total) => { sizes[i] = [received, total]; progress(); });
    module.FS.writeFile(path, bytes);
  }));
  const status = module._web_start();
  if (status !== 0) throw new show_failure(`the show did not start: ${aborted || `status ${status}`}`);
  const width = module._web_frame_width(), height = module._web_frame_height();
  return {
    width,
    height,
    scale,
    frame_time: (k) => module._web_frame_time(k),
    first_frame: (time) => module._web_first_frame(time),
    warm_up: (time) => module._web_warm_up(time),
    warm_up_jump: (time) => module._web_warm_up_jump(time),
    // Stages of the GL layer to draw without (platform/web/gl_programs.h's bits).
    leave_out: (mask) => module._web_leave_out_stages(mask),
    draw: (time) => module._web_draw(time),
    finish: () => module._web_finish(),
    // The frame read back: width x height x 3 bytes, top row first, and its hash.
    read: () => {
      const at = module._web_read_frame();
      return module.HEAPU8.slice(at, at + width * height * 3);
    },
    hash: () => text(module._web_frame_hash()),
    // The depth of a box of the frame, bottom row first, as glReadPixels gives it.
    depth: (x, y, w, h) => {
      const at = module._web_read_depth(x, y, w, h) >> 2;
      return Array.from(module.HEAPF32.subarray(at, at + w * h));
    },
    // For the player.
    take_time: (name, value) => take(name, value, module._web_take_time),
    take_audio_offset: (name, value) => take(name, value, module._web_take_audio_offset),
    resize: (w, h) => module._web_resize(w, h),
    present: () => module._web_present(),
    show_end: module._web_show_end(),
    pattern_seconds: module._web_pattern_seconds(),
    scene_at: (time) => module._web_scene_at(time),
    scene_start: (n) => module._web_scene_start(n),
    scene_count: module._web_scene_count(),
    scene_name: (n) => text(module._web_scene_name(n)),
    clock_start: (seconds) => module._web_clock_start(seconds),
    clock_follow: (counter, sound, tolerance) => module._web_clock_follow(counter, sound, tolerance),
    note_frame_lead: (seconds) => module._web_note_frame_lead(seconds),
    frame_lead: () => module._web_frame_lead(),
  };
}

if (new URLSearchParams(location.search).has('still')) {
  document.body.classList.add('still');
  document.getElementById('start').hidden = true;
  window.show_ready = start_show().then((show) => (window.show = show));
} else {
  window.show_ready = start_player().catch((error) => {
    show_message(`The show cannot play here: ${failure_text(error)}`);
    console.warn(error);
    throw error;
  });
  window.show_ready.catch(() => {});  // said on the page; no unhandled rejection besides
}
