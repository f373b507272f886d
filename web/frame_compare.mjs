// frame-compare: how far web frames are from native ones. For each pair of PNGs (native, web)
// of the same size: the mean difference per channel, in levels, and the share of pixels whose
// largest channel difference is above 24 levels. With --sheet, the pairs side by side at half
// size, native on the left, as one PNG.
//
//   node frame-compare.mjs [--sheet SHEET.png] NATIVE.png WEB.png [NATIVE.png WEB.png ...]
//
// Prints one line per pair: "MEAN SHARE_PERCENT NATIVE WEB".
import { readFileSync, writeFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { encode_png } from './web-render.mjs';

// An 8-bit RGB or RGBA PNG, not interlaced, as RGB bytes top row first.
export function decode_png(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('ascii', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0), height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error('not 8-bit RGB');
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data)), stride = width * channels;
  const rows = Buffer.alloc(stride * height), rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0, b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const e = a + b - c, da = Math.abs(e - a), db = Math.abs(e - b), dc = Math.abs(e - c);
        p = da <= db && da <= dc ? a : db <= dc ? b : c;
      }
      rows[y * stride + x] = (line[x] + p) & 255;
    }
  }
  for (let i = 0; i < width * height; i++) rows.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

// Mean difference per channel (levels) and the share of pixels off by more than 24 levels.
export function compare(a, b) {
  if (a.length !== b.length) throw new Error('frames of different sizes');
  let sum = 0, off = 0;
  for (let i = 0; i < a.length; i += 3) {
    const r = Math.abs(a[i] - b[i]), g = Math.abs(a[i + 1] - b[i + 1]), u = Math.abs(a[i + 2] - b[i + 2]);
    sum += r + g + u;
    if (Math.max(r, g, u) > 24) off++;
  }
  return { mean: sum / a.length, share: off / (a.length / 3) };
}

function shrunk(image) {
  const w = image.width >> 1, h = image.height >> 1, out = Buffer.alloc(w * h * 3);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++)
      for (let c = 0; c < 3; c++) {
        const at = (dx, dy) => image.rgb[((2 * y + dy) * image.width + 2 * x + dx) * 3 + c];
        out[(y * w + x) * 3 + c] = (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) >> 2;
      }
  return { width: w, height: h, rgb: out };
}

// Two pairs to a row, each native then web, with a gap of 8 pixels between pairs.
function sheet(pairs) {
  const w = pairs[0][0].width >> 1, h = pairs[0][0].height >> 1, gap = 8, rows = Math.ceil(pairs.length / 2);
  const width = 4 * w + gap, height = rows * (h + gap) - gap, out = Buffer.alloc(width * height * 3, 40);
  pairs.forEach((pair, i) => {
    pair.forEach((image, k) => {
      const small = shrunk(image), x0 = (i % 2) * (2 * w + gap) + k * w, y0 = Math.floor(i / 2) * (h + gap);
      for (let y = 0; y < h; y++) small.rgb.copy(out, ((y0 + y) * width + x0) * 3, y * w * 3, (y + 1) * w * 3);
    });
  });
  return encode_png(out, width, height);
}

function main(argv) {
  let sheet_out = null;
  if (argv[0] === '--sheet') sheet_out = argv[1], argv = argv.slice(2);
  if (argv.length === 0 || argv.length % 2) {
    console.error('usage: node frame-compare.mjs [--sheet SHEET.png] NATIVE.png WEB.png [...]');
    process.exit(2);
  }
  const pairs = [];
  for (let i = 0; i < argv.length; i += 2) {
    const a = decode_png(readFileSync(argv[i])), b = decode_png(readFileSync(argv[i + 1]));
    const { mean, share } = compare(a.rgb, b.rgb);
    console.log(`${mean.toFixed(3)} ${(share * 100).toFixed(3)} ${argv[i]} ${argv[i + 1]}`);
    pairs.push([a, b]);
  }
  if (sheet_out) writeFileSync(sheet_out, sheet(pairs));
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) main(process.argv.slice(2));
