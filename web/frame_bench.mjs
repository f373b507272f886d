// frame-bench: the web build's frame time per scene in headless Chromium, as scene-bench times
// the native frames: the show's 60 fps frames (every K-th), each drawn, scaled into the canvas
// and waited for, per scene the median and worst in ms; and the time from Play to the first
// frame of the page a viewer opens (#mute: no sound in the measurement).
//   node frame-bench.mjs [--site DIR] [--stride K] [--plays N]
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { open_show, serve, launch_chromium } from './web-render.mjs';

const args = process.argv.slice(2);
const value = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = value('--site', join(dirname(fileURLToPath(import.meta.url)), 'site'));
const stride = Number(value('--stride', 4)), plays = Number(value('--plays', 3));

const show = await open_show(site);
const rows = await show.page.evaluate((stride) => {
  const out = [];
  for (let scene = 1; scene <= show.scene_count; scene++) {
    const first = show.first_frame(show.scene_start(scene)), end = show.first_frame(show.scene_start(scene + 1));
    show.warm_up(show.frame_time(first));
    const times = [];
    for (let k = first; k < end; k += stride) {
      const time = show.frame_time(k);
      const begin = performance.now();
      show.draw(time);
      show.finish();
      if (show.scene_at(time) === scene) times.push(performance.now() - begin);
    }
    times.sort((a, b) => a - b);
    out.push([scene, times.length, times[times.length >> 1], times[times.length - 1]]);
  }
  return out;
}, stride);
await show.close();
console.log('| scene | frames | web median ms | web worst ms |');
for (const [scene, n, median, worst] of rows) console.log(`| ${scene} | ${n} | ${median.toFixed(1)} | ${worst.toFixed(1)} |`);

// Play to first frame: the page loaded, Play clicked, the clock's first frame.
const server = await serve(site);
const browser = await launch_chromium();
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
