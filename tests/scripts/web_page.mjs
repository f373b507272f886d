// The page a viewer opens, in headless Chromium: it loads with no console error and Play starts
// the sound and the clock, full screen, with the screen kept awake; the clock follows the audio
// context's output (a stand-in output timestamp held, then moved on); Space pauses picture and sound and a key jump moves the
// show; the address's options are read; and what a viewer meets when the show cannot play
// (a file that cannot be fetched, no WebGL 2, too little memory, a bad option) names the
// cause. One browser serves every case.
// Usage: node web_page.mjs WEB_BUILD_DIR
import { readdirSync, readFileSync } from 'node:fs';
import { gunzipSync } from 'node:zlib';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const web = process.argv[2];
const { serve, launch_chromium, page_with_errors } = await import(pathToFileURL(join(web, 'web-render.mjs')).href);
const site = join(web, 'site');
const picture = `data/${readdirSync(join(site, 'data')).sort()[0]}`;
const pattern_seconds = 960 / 139;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const server = await serve(site);
const root = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch_chromium();

// The page at hash, with before run ahead of its scripts, the paths in missing answered 404
// and those in answers answered with the given bytes; resolves once Play can be pressed or the
// page says why not.
async function open_page(hash = '', { before = null, missing = [], answers = {} } = {}) {
  const { page, errors } = await page_with_errors(browser);
  if (before) await page.evaluateOnNewDocument(before);
  if (missing.length || Object.keys(answers).length) {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const path = request.url().slice(root.length);
      if (missing.includes(path)) request.respond({ status: 404, body: '' });
      else if (answers[path]) request.respond({ status: 200, body: answers[path] });
      else request.continue();
    });
  }
  await page.goto(root + 'index.html' + hash);
  await page.waitForFunction(() => !document.getElementById('play').disabled || document.getElementById('message').textContent,
                             { timeout: 120000, polling: 100 });
  return { page, errors, message: await page.$eval('#message', (e) => e.textContent) };
}

// The seconds of the show on screen once the clock has moved past the last reading.
const seconds = (page) => page.evaluate(() => window.player.time * (960 / 139));
async function seconds_after(page, ms) {
  await sleep(ms);
  return seconds(page);
}

try {
  // Every timestamp passes through a stand-in the test can hold or move on; the full-screen
  // requests and a stand-in Screen Wake Lock note what the page asks for in window.asked.
  const stand_in = () => {
    window.output_timestamp_stand_in = (context) => {
      const real = context.getOutputTimestamp();
      if (window.held === undefined) return real;
      return { contextTime: window.held.contextTime + window.moved_on, performanceTime: window.held.performanceTime };
    };
    window.asked = [];
    const request = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...rest) {
      window.asked.push('full screen');
      return request.apply(this, rest);
    };
    Object.defineProperty(navigator, 'wakeLock', { value: { request: async (type) => {
      const lock = new EventTarget();
      lock.release = async () => {
        window.asked.push('lock released');
        lock.dispatchEvent(new Event('release'));
      };
      window.asked.push(`lock ${type}`);
      return lock;
    } } });
    // A GPU that runs behind: each frame's fence passes only at the (window.fence_polls + 1)th look.
    const sync_status = WebGL2RenderingContext.prototype.getSyncParameter;
    const looks = new WeakMap();
    WebGL2RenderingContext.prototype.getSyncParameter = function (sync, name) {
      looks.set(sync, (looks.get(sync) || 0) + 1);
      return looks.get(sync) <= (window.fence_polls || 0) ? this.UNSIGNALED : sync_status.call(this, sync, name);
    };
  };
  const asked = (page) => page.evaluate(() => window.asked.join(', '));
  // The failures after the playing pages, all at once: they need no animation frames, which a
  // page behind another does not get.
  const failing = () => Promise.all([
    open_page('', { missing: [picture] }),
    open_page('', { missing: ['tarsipel.mp3'] }),
    open_page('', { missing: ['tarsipel.wasm.gz'] }),
    // A server that unpacks .gz files itself (Content-Encoding: gzip) hands over wasm bytes.
    open_page('', { answers: { 'tarsipel.wasm.gz': gunzipSync(readFileSync(join(site, 'tarsipel.wasm.gz'))) } }),
    open_page('', { before: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return kind === 'webgl2' ? null : get.call(this, kind, ...rest); };
    } }),
    open_page('', { before: () => {
      OfflineAudioContext.prototype.decodeAudioData = () => Promise.reject(new RangeError('Array buffer allocation failed'));
    } }),
    open_page('#scale=9'),
    open_page('#volume=3'),
    open_page('#audio-offset=2500'),
    open_page('#start=7:00'),
  ]);

  const { page, errors, message } = await open_page('', { before: stand_in });
  check(message === '', `the page loads to Play (message: "${message}")`);
  const bytes = await page.evaluate(() => ['program', 'pictures', 'soundtrack']
    .map((row) => document.getElementById(`${row}-bytes`).textContent).join(' / '));
  check(/^1\.\d of 1\.\d MB \/ 2\.\d of 2\.\d MB \/ 9\.\d of 9\.\d MB$/.test(bytes), `the start screen counts the bytes loaded: ${bytes}`);
  check(await page.evaluate(() => !window.player.playing && !window.player.music), 'nothing plays before the click');
  await page.click('#play');
  await page.waitForFunction(() => window.player.time > 0.05, { timeout: 30000 });
  check(await page.evaluate(() => window.player.music.context.state) === 'running', 'Play starts the audio context');
  check(await page.$eval('#start', (e) => e.hidden), 'Play takes the start screen away');
  const played = await asked(page);
  check(played === 'full screen, lock screen' && await page.evaluate(() => document.fullscreenElement !== null),
        `Play goes full screen and keeps the screen awake (${played})`);

  // The output held: the picture stops within the run-on and tolerance; moved on by 2 s and
  // held there, the picture follows at once and stops there.
  await page.evaluate(() => { window.held = window.player.music.context.getOutputTimestamp(); window.moved_on = 0; });
  const held_at = await seconds_after(page, 200);
  const held_later = await seconds_after(page, 1200);
  check(held_later - held_at < 0.3, `a held output holds the picture: ${(held_later - held_at).toFixed(3)} s on in 1.2 s`);
  await page.evaluate(() => { window.moved_on = 2; });
  // Frames take up to some hundred ms each on a loaded machine: wait for the picture to move.
  await page.waitForFunction((at) => window.player.time * (960 / 139) > at + 1.7, { timeout: 30000, polling: 50 }, held_later)
    .catch(() => {});
  // ... and stay there, the output being held at its new place.
  const moved = await seconds_after(page, 1000);
  check(moved - held_later > 1.7 && moved - held_later < 2.3, `the output moved on 2 s, the picture ${(moved - held_later).toFixed(3)} s`);
  await page.evaluate(() => { window.held = undefined; });
  const real = await seconds_after(page, 300);
  check(real >= moved, 'the picture never goes back when the output does');

  // Space pauses picture and sound, and again plays on from the held frame.
  await page.keyboard.press(' ');
  const paused = await seconds_after(page, 300);
  const paused_later = await seconds_after(page, 800);
  check(await page.evaluate(() => window.player.paused && window.player.music.context.state) === 'suspended' &&
        paused_later === paused, `Space pauses the picture (${paused} then ${paused_later}) and the sound`);
  check(await page.$eval('#pause-mark', (e) => !e.hidden), 'the pause mark is shown');
  check(await asked(page) === `${played}, lock released`, `paused, the screen may sleep (${await asked(page)})`);
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction((at) => window.player.time * (960 / 139) !== at, { timeout: 30000, polling: 50 }, paused)
    .catch(() => {});
  const jumped = await seconds(page);
  check(Math.abs(jumped - paused - pattern_seconds) < 0.05, `Right while paused moves one pattern: ${(jumped - paused).toFixed(3)} s`);
  await page.keyboard.press(' ');
  await page.waitForFunction((at) => window.player.time * (960 / 139) > at + 0.2, { timeout: 30000 }, jumped);
  check(await page.evaluate(() => window.player.music.context.state) === 'running', 'Space again plays on');
  check(await asked(page) === `${played}, lock released, lock screen`, `playing again keeps the screen awake (${await asked(page)})`);

  // Frames whose drawing is done four animation frames late are led by five frames or so (the
  // lead is the median of the last 15, so 2 s of frames go by before it is measured).
  await page.evaluate(() => { window.fence_polls = 4; });
  await sleep(2000);
  const behind = await page.evaluate(async () => {
    let frames = 0;
    const count = () => { frames++; if (frames < 20) requestAnimationFrame(count); };
    const begin = performance.now();
    requestAnimationFrame(count);
    while (frames < 20) await new Promise((resolve) => setTimeout(resolve, 20));
    return { frame: (performance.now() - begin) / 20, lead: window.player.lead * 1000 };
  });
  await page.evaluate(() => { window.fence_polls = 0; });
  check(behind.lead > Math.min(3.5 * behind.frame, 450), `a GPU four frames behind leads the frames by ${behind.lead.toFixed(0)} ms ` +
        `(frames of ${behind.frame.toFixed(0)} ms)`);

  // Hidden behind another tab for a while (no animation frames, the music plays on), then
  // shown again: the picture is back with the sound.
  const other = await browser.newPage();
  await sleep(1500);
  const hidden = await page.evaluate(() => document.visibilityState);
  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible', { polling: 100 });
  // Back within 0.3 s of the sound once the warm-up and a frame or two are done.
  const apart = await page.evaluate(async () => {
    const apart = () => window.player.time * (960 / 139) - window.player.music.heard(performance.now());
    for (let waited = 0; waited < 20000 && Math.abs(apart()) >= 0.3; waited += 50)
      await new Promise((resolve) => setTimeout(resolve, 50));
    return apart();
  });
  check(hidden === 'hidden' && Math.abs(apart) < 0.3, `shown again, the picture is with the sound: ${apart.toFixed(3)} s apart (${hidden})`);
  await other.close();
  check(errors.length === 0, `no console error: ${errors.join(' | ')}`);
  await page.close();

  // #start and #mute: the show starts at 1:30 on the page's own clock, no audio context made.
  {
    const { page, errors } = await open_page('#start=1:30&mute');
    const before = await seconds(page);
    await page.click('#play');
    await page.waitForFunction(() => window.player.time * (960 / 139) > 90.2, { timeout: 30000, polling: 100 });
    check(Math.abs(before - 90) < 1e-9 && await page.evaluate(() => window.player.music.context) === null,
          `#start=1:30&mute starts at 90 s (${before.toFixed(3)} s) and plays on without sound`);
    // Near the end: the end screen, and Play again starts from the beginning.
    await page.evaluate(() => { location.hash = '#start=54.45&mute'; });
    await page.reload();
    await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 120000, polling: 100 });
    await page.click('#play');
    await page.waitForFunction(() => !document.getElementById('end').hidden, { timeout: 30000, polling: 100 });
    check(await page.evaluate(() => window.player.ended && !window.player.playing), 'the show ends on the end screen');
    await page.click('#again');
    await page.waitForFunction(() => window.player.playing && window.player.time > 0, { timeout: 30000, polling: 100 });
    const again = await seconds(page);
    check(again < 5 && await page.$eval('#end', (e) => e.hidden), `Play again plays from the start: ${again.toFixed(3)} s`);
    check(errors.length === 0, `no console error with #mute: ${errors.join(' | ')}`);
    await page.close();
  }

  const said = (await failing()).map((r) => r.message);
  const cases = [
    [said[0], `cannot fetch ${root}${picture}: 404`, 'a missing picture'],
    [said[1], `cannot fetch ${root}tarsipel.mp3: 404`, 'a missing soundtrack'],
    [said[2], `cannot fetch ${root}tarsipel.wasm.gz: 404`, 'a missing program'],
    [said[4], 'no WebGL 2', 'no WebGL 2'],
    [said[5], 'too little memory', 'too little memory for the soundtrack'],
    [said[6], '#scale=9: ', 'a scale out of range'],
    [said[7], '#volume: the page knows', 'an unknown option'],
    [said[8], '#audio-offset=2500: ', 'an audio offset out of range'],
    [said[9], '#start=7:00: ', 'a start past the end'],
  ];
  for (const [text, wanted, what] of cases) check(text.includes(wanted), `${what} is named: "${text}"`);
  check(said[3] === '', `a program the server sent unpacked loads to Play (message: "${said[3]}")`);
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} failed` : 'the page plays, follows its sound, pauses and names its failures');
process.exit(failures ? 1 : 0);
