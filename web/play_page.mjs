// play-page: the page played as a viewer plays it, for the picture-against-sound rig
// (tools/av_sync/av_sync.sh --web): Chromium in a window on DISPLAY (kiosk, at the screen's
// size), its sound to whatever PulseAudio server PULSE_SERVER names, the site served on
// 127.0.0.1, the page opened at #start=T and Play clicked. It prints "playing" once the click
// is made and plays until SIGTERM or SIGINT; then it writes TRACE, per animation frame: the
// frame's CLOCK_MONOTONIC time (ns), the show seconds the page's clock takes as heard then, and
// the show seconds it drew for.
//
//   node play-page.mjs --start T --trace FILE [--audio-offset MS] [--site DIR] [--size WxH]
import { writeFile } from 'node:fs/promises';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch_chromium, page_with_errors } from './web-render.mjs';

function fail(message) {
  console.error(`play-page: ${message}`);
  process.exit(2);
}

const o = { site: join(dirname(fileURLToPath(import.meta.url)), 'site'), start: null, trace: null, size: '640x480',
            'audio-offset': '0' };
for (let i = 2; i < process.argv.length; i += 2) {
  const a = process.argv[i], v = process.argv[i + 1];
  if (!['--site', '--start', '--trace', '--size', '--audio-offset'].includes(a) || v === undefined)
    fail('usage: node play-page.mjs --start T --trace FILE [--audio-offset MS] [--site DIR] [--size WxH]');
  o[a.slice(2)] = v;
}
if (o.start === null || o.trace === null) fail('--start and --trace are needed');
const [width, height] = o.size.split('x').map(Number);

// performance.now() of the page against CLOCK_MONOTONIC (node's hrtime): the middle of a round
// trip into the page, a millisecond or so either way on a busy machine.
async function monotonic_origin_ns(page) {
  let best = null;
  for (let i = 0; i < 5; i++) {
    const before = process.hrtime.bigint();
    const now = await page.evaluate(() => performance.now());
    const after = process.hrtime.bigint();
    const trip = after - before;
    if (!best || trip < best.trip) best = { trip, origin: Number((before + after) / 2n) - now * 1e6 };
  }
  return best.origin;
}

const server = await serve(o.site);
const browser = await launch_chromium(['--kiosk', '--window-position=0,0', `--window-size=${width},${height}`,
                                       '--no-first-run', '--disable-infobars'], false);
const closing = async () => { await browser.close(); server.close(); };
try {
  const { page, errors } = await page_with_errors(browser);
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html#start=${o.start}&audio-offset=${o['audio-offset']}`, { timeout: 0 });
  const ok = await page.evaluate(() => window.show_ready.then(() => true, (e) => String(e)));
  if (ok !== true) throw new Error(`the page did not start: ${ok}\n${errors.join('\n')}`);
  // The trace, taken after the player's own frame in each animation frame (its callback was
  // asked for first); room for ten minutes at 60 fps, kept in the page until the end.
  await page.evaluate(async () => {
    const show = await window.show_ready;
    const rows = new Float64Array(3 * 36000);
    let n = 0;
    const ps = show.pattern_seconds;
    window.rig_trace = () => Array.from(rows.subarray(0, n));
    const frame = () => {
      requestAnimationFrame(frame);
      const now = performance.now();
      const player = window.player;
      if (!player || !player.playing || player.paused || !player.music || n >= rows.length) return;
      const heard = player.music.heard(now);
      rows[n++] = now, rows[n++] = heard, rows[n++] = player.time * ps;
    };
    document.getElementById('play').addEventListener('click', () => requestAnimationFrame(frame));
  });
  await page.click('#play');
  console.log('playing');
  await new Promise((resolve) => {
    process.once('SIGTERM', resolve);
    process.once('SIGINT', resolve);
  });
  const origin = await monotonic_origin_ns(page);
  const rows = await page.evaluate(() => window.rig_trace());
  let text = '';
  for (let i = 0; i + 2 < rows.length; i += 3)
    if (rows[i + 1] >= 0) text += `${Math.round(origin + rows[i] * 1e6)} ${rows[i + 1].toFixed(6)} ${rows[i + 2].toFixed(6)}\n`;
  await writeFile(o.trace, text);
  if (errors.length) console.error(`play-page: the page reported:\n${errors.join('\n')}`);
} finally {
  await closing();
}
