// frame-bench: the web build's frame time per scene in headless Chromium, as scene-bench times
// the native frames: the show's 60 fps frames (every K-th), each drawn, scaled into the canvas
// and waited for; per scene the median and worst in ms and the median of the module's own part
// (its calls, before the wait for the GPU process); and the time from Play to the first frame
// of the page a viewer opens, N loads (#mute: no sound in the measurement; --plays 0: none).
//   node frame-bench.mjs [--site DIR] [--stride K] [--plays N] [--scenes A-B] [--counts]
//                        [--off PART,...] [--without STAGE,...] [--gl swiftshader|system]
// --gl system draws on the machine's own OpenGL (through EGL) in place of SwiftShader: on a
// machine with no GPU, Mesa's llvmpipe, the renderer the native build's frames are timed on.
// --counts adds, per scene, the median per frame of the GL layer's work: the show's draws and
// their vertices, and the WebGL calls made for them (uniform calls, buffer uploads, raster-state
// calls, program switches, texture binds, draws after merging: flushes, copies from the frame).
// --off leaves parts of the layer out to time what they cost (the frames are then wrong):
// uniforms (set only when a program is made current), draws, uploads (and draws), present (the
// scaling into the canvas), fill (draws into a one-pixel viewport: their vertex work is left);
// --without leaves out stages of the layer's programs as web-render's option does.
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { open_show, serve, launch_chromium, stages } from './web-render.mjs';

const args = process.argv.slice(2);
const value = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = value('--site', join(dirname(fileURLToPath(import.meta.url)), 'site'));
const stride = Number(value('--stride', 4)), plays = Number(value('--plays', 3));
const [first_scene, last_scene] = value('--scenes', '1-99').split('-').map(Number);
const gl = value('--gl', 'swiftshader');
if (!['swiftshader', 'system'].includes(gl)) throw new Error(`--gl ${gl}: swiftshader or system`);
// The layer's switches above its stages (platform/web/gl_layer.h's layer_switch).
const parts = { count: 1 << 8, uniforms: 1 << 9, draws: 1 << 10, uploads: 1 << 11, present: 1 << 12, fill: 1 << 13 };
let switches = args.includes('--counts') ? parts.count : 0;
for (const name of value('--off', '').split(',').filter(Boolean)) {
  if (!(name in parts) || name === 'count') throw new Error(`--off ${name}: one of uniforms, draws, uploads, present, fill`);
  switches |= parts[name];
}
// --without STAGE,...: the layer's stages left out, as web-render's option.
for (const name of value('--without', '').split(',').filter(Boolean)) {
  if (!(name in stages)) throw new Error(`--without ${name}: one of ${Object.keys(stages).join(', ')}`);
  switches |= stages[name];
}
const count_names = ['draws', 'vertices', 'uniforms', 'uploads', 'states', 'programs', 'textures', 'flushes', 'copies'];

const show = await open_show(site, gl);
const rows = await show.page.evaluate((stride, switches, first_scene, last_scene) => {
  const out = [];
  let counts = [];
  const log = console.log;
  console.log = (text) => (String(text).startsWith('layer calls:') ? counts.push(text) : log(text));
  show.leave_out(switches);
  for (let scene = first_scene; scene <= Math.min(last_scene, show.scene_count); scene++) {
    const first = show.first_frame(show.scene_start(scene)), end = show.first_frame(show.scene_start(scene + 1));
    show.warm_up(show.frame_time(first));
    const times = [], calls = [], frame_counts = [];
    for (let k = first; k < end; k += stride) {
      const time = show.frame_time(k);
      const begin = performance.now();
      counts = [];
      show.draw(time);
      const drawn = performance.now();
      show.finish();
      if (show.scene_at(time) !== scene) continue;
      times.push(performance.now() - begin);
      calls.push(drawn - begin);
      if (counts.length) frame_counts.push(counts[counts.length - 1].match(/\d+/g).map(Number));
    }
    times.sort((a, b) => a - b);
    calls.sort((a, b) => a - b);
    const medians = frame_counts.length
      ? frame_counts[0].map((_, i) => frame_counts.map((c) => c[i]).sort((a, b) => a - b)[frame_counts.length >> 1]) : [];
    out.push([scene, times.length, times[times.length >> 1], times[times.length - 1], calls[calls.length >> 1], medians]);
  }
  console.log = log;
  show.leave_out(0);
  return out;
}, stride, switches, first_scene, last_scene);
await show.close();
const counting = switches & parts.count;
console.log(`| scene | frames | web median ms | web worst ms | calls median ms |${counting ? ` ${count_names.join(' | ')} |` : ''}`);
for (const [scene, n, median, worst, calls, medians] of rows)
  console.log(`| ${scene} | ${n} | ${median.toFixed(1)} | ${worst.toFixed(1)} | ${calls.toFixed(1)} |${counting ? ` ${medians.join(' | ')} |` : ''}`);
if (!plays) process.exit(0);

// Play to first frame: the page loaded, Play clicked, the clock's first frame.
const server = await serve(site);
const browser = await launch_chromium([], true, gl);
const firsts = [];
for (let i = 0; i < plays; i++) {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html#mute`);
  await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 0, polling: 100 });
  await page.click('#play');
  await page.waitForFunction(() => window.player.first_frame_ms > 0, { timeout: 0, polling: 50 });
  firsts.push(await page.evaluate(() => window.player.first_frame_ms));
  await page.close();
}
await browser.close();
server.close();
console.log(`Play to first frame, ms: ${firsts.map((t) => t.toFixed(1)).join(' ')}`);
