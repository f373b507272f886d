// web-render: draws frames of the show's web build offline, in headless Chromium (WebGL 2 on
// SwiftShader, through puppeteer-core), and writes them as PNG files or a hash list. The
// counterpart of demo-render: each frame is the one a 60 fps run from 0 draws at its time (the
// same warm-up before each), and a hash list has demo-render's lines (time, 64-bit FNV-1a of
// the RGB frame).
//
//   node web-render.mjs [--site DIR] --time T --out FILE.png [--time T --out FILE.png ...]
//   node web-render.mjs [--site DIR] --hashes FILE.txt --time T [--time T ...]
//   node web-render.mjs [--site DIR] --hashes FILE.txt --from T0 --to T1
//   node web-render.mjs [--site DIR] --raw DIR --time T [--time T ...]
//
// --site is the web build's folder (default: "site" beside this script); --raw writes each
// frame's bytes as DIR/T.rgb (for measuring against native frames); --without STAGE[,STAGE]
// draws without stages of the GL layer (texture, sphere_map, lighting, fog, round_points,
// border, flat, alpha_test), to see what one adds to a frame.
import { createServer } from 'node:http';
import { readFile, writeFile, mkdir } from 'node:fs/promises';
import { deflateSync } from 'node:zlib';
import { extname, join, normalize, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

// The layer's stages by name, as platform/web/gl_programs.h numbers them.
export const stages = { texture: 1, sphere_map: 2, lighting: 4, fog: 8, round_points: 16, border: 32, flat: 64, alpha_test: 128 };

const usage = `usage: node web-render.mjs [--site DIR] [--without STAGE,...] --time T --out FILE.png [--time T --out FILE.png ...]
       node web-render.mjs [--site DIR] --hashes FILE.txt (--time T ... | --from T0 --to T1)
       node web-render.mjs [--site DIR] --raw DIR --time T [--time T ...]`;

function fail(message, status = 2) {
  console.error(`web-render: ${message}`);
  process.exit(status);
}

function parse(argv) {
  const o = { site: join(dirname(fileURLToPath(import.meta.url)), 'site'), frames: [], hashes: null, raw: null,
              from: null, to: null, without: 0 };
  const time = (v) => {
    const t = Number(v);
    if (v === undefined || v === '' || !Number.isFinite(t) || t < 0 || t > 54.5) fail(`not a demo time (0 to 54.5): ${v}`);
    return t;
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i], v = argv[i + 1];
    if (a === '--help') { console.log(usage); process.exit(0); }
    if (!['--site', '--time', '--out', '--hashes', '--raw', '--from', '--to', '--without'].includes(a)) fail(`unknown option ${a}\n${usage}`);
    if (v === undefined) fail(`${a} needs a value`);
    i++;
    if (a === '--site') o.site = v;
    else if (a === '--time') o.frames.push({ time: time(v), out: null });
    else if (a === '--out') {
      const last = o.frames[o.frames.length - 1];
      if (!last || last.out) fail('--out follows its --time');
      if (!v.endsWith('.png')) fail(`--out ${v}: a file name ending in .png`);
      last.out = v;
    } else if (a === '--hashes') o.hashes = v;
    else if (a === '--raw') o.raw = v;
    else if (a === '--without') {
      for (const name of v.split(',')) {
        if (!(name in stages)) fail(`--without ${name}: one of ${Object.keys(stages).join(', ')}`);
        o.without |= stages[name];
      }
    } else if (a === '--from') o.from = time(v);
    else if (a === '--to') o.to = time(v);
  }
  const range = o.from !== null || o.to !== null;
  if (range && (o.hashes === null || o.frames.length)) fail('--from and --to go with --hashes alone');
  if (range && (o.from === null || o.to === null || o.from >= o.to)) fail('--from T0 --to T1 with T0 before T1');
  if (!range && !o.frames.length) fail(`nothing to render\n${usage}`);
  if (!range && o.hashes === null && o.raw === null && o.frames.some((f) => !f.out)) fail('each --time needs its --out');
  o.frames.sort((a, b) => a.time - b.time);
  return o;
}

// --- PNG -------------------------------------------------------------------------------------

const crc_table = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crc_table[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8), tail = Buffer.alloc(4);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}
// An RGB image, top row first, as an 8-bit PNG.
export function encode_png(rgb, width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8, header[9] = 2;  // 8 bits, RGB
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) rgb.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// --- The site and the browser ------------------------------------------------------------------

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.jpg': 'image/jpeg',
                '.mp3': 'audio/mpeg', '.gz': 'application/gzip' };

// Serves the site folder on 127.0.0.1 at port (0: a free one); the page fetches its files,
// file: URLs cannot. Resolves to the server, listening.
export function serve(site, port = 0) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^\/+/, '');
    if (path.startsWith('..')) { response.writeHead(403).end(); return; }
    try {
      const body = await readFile(join(site, path || 'index.html'));
      response.writeHead(200, { 'Content-Type': types[extname(path || 'index.html')] || 'application/octet-stream',
                                'Content-Length': body.length }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// Chromium without a display: WebGL 2 on SwiftShader, the same on every machine; args added.
// headless false: a window on the display DISPLAY names, with the same renderer, its page at
// the window's size, without the bar that says it is automated (it would push the page down),
// and left to the caller to close on SIGINT and SIGTERM. gl 'system': WebGL 2 on the machine's
// own OpenGL through EGL instead (here Mesa's llvmpipe, the native build's renderer, which
// Chromium would otherwise pass over for SwiftShader as a software driver).
const gl_flags = { swiftshader: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
                   system: ['--use-angle=gl-egl', '--ignore-gpu-blocklist'] };
export function launch_chromium(args = [], headless = true, gl = 'swiftshader') {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless,
    ...(headless ? {} : { defaultViewport: null, ignoreDefaultArgs: ['--enable-automation'],
                            handleSIGINT: false, handleSIGTERM: false }),
    protocolTimeout: 3600 * 1000,  // a long range of frames is one call into the page
    args: ['--no-sandbox', ...gl_flags[gl], '--disable-dev-shm-usage',
           '--window-size=640,480', ...args],
  });
}

// A new page of browser with its console errors and uncaught exceptions collected in errors.
export async function page_with_errors(browser) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  return { page, errors };
}

// The site's page opened to draw frames on request (index.html?still), its module started.
export async function open_show(site, gl = 'swiftshader') {
  const server = await serve(site);
  const browser = await launch_chromium([], true, gl);
  const { page, errors } = await page_with_errors(browser);
  // A loaded machine can take minutes to start the module: no time limit on the page's load.
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html?still`, { timeout: 0 });
  const ok = await page.evaluate(() => window.show_ready.then(() => true, (e) => String(e)));
  if (ok !== true) {
    await browser.close();
    server.close();
    throw new Error(`the page did not start: ${ok}\n${errors.join('\n')}`);
  }
  return {
    page, errors,
    close: async () => { await browser.close(); server.close(); },
  };
}

// Warms up to time and draws the frame there; its bytes (when wanted) and hash.
async function frame_at(page, time, want_bytes) {
  const r = await page.evaluate((time, want_bytes) => {
    show.warm_up(time);
    const error = show.draw(time);
    const bytes = show.read();
    let text = '';
    if (want_bytes) for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { error, hash: show.hash(), data: want_bytes ? btoa(text) : '', width: show.width, height: show.height };
  }, time, want_bytes);
  return { ...r, rgb: want_bytes ? Buffer.from(r.data, 'base64') : null };
}

function line(time, hash) { return `${time.toFixed(6)} ${hash}\n`; }

async function main() {
  const o = parse(process.argv.slice(2));
  const show = await open_show(o.site);
  try {
    if (o.without) await show.page.evaluate((mask) => show.leave_out(mask), o.without);
    let list = '';
    if (o.from !== null) {
      const lines = await show.page.evaluate((from, to) => {
        let first = show.first_frame(from), last = show.first_frame(to);
        if (show.frame_time(last) > to) last--;
        show.warm_up(show.frame_time(first));
        const out = [];
        for (let k = first; k <= last; k++) {
          const time = show.frame_time(k);
          show.draw(time);
          show.read();
          out.push([time, show.hash()]);
        }
        return out;
      }, o.from, o.to);
      for (const [time, hash] of lines) list += line(time, hash);
      console.error(`web-render: ${lines.length} frames`);
    }
    if (o.raw) await mkdir(o.raw, { recursive: true });
    for (const [i, f] of o.frames.entries()) {
      const r = await frame_at(show.page, f.time, Boolean(f.out || o.raw));
      if (r.error) console.error(`web-render: time ${f.time}: GL error ${r.error}`);
      list += line(f.time, r.hash);
      if (f.out) await writeFile(f.out, encode_png(r.rgb, r.width, r.height));
      if (o.raw) await writeFile(join(o.raw, `${f.time}.rgb`), r.rgb);
      console.error(`web-render: ${i + 1}/${o.frames.length} time ${f.time.toFixed(4)}${f.out ? ` -> ${f.out}` : ''}`);
    }
    if (o.hashes !== null) {
      await writeFile(o.hashes, list);
      console.error(`web-render: wrote ${o.hashes}`);
    }
    if (show.errors.length) console.error(`web-render: the page reported:\n${show.errors.join('\n')}`);
  } finally {
    await show.close();
  }
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  main().catch((error) => fail(error.message, 1));
}
