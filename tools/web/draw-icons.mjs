// Draws the web app's icons: a neon road running to a glowing portal on the
// horizon under a night sky, in the game's magenta and cyan.
//   node tools/web/draw-icons.mjs OUT_DIR
// writes icon-192.png, icon-512.png and icon-maskable-512.png (the maskable
// one keeps its picture inside the central circle that launchers may cut).
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// RGBA, 8 bits a channel.
function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;
  header[9] = 6;
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) {
    rows[y * (size * 4 + 1)] = 0;
    rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const mix = (a, b, t) => a + (b - a) * t;
const clamp01 = (v) => Math.min(1, Math.max(0, v));
const glow = (distance, width) => Math.exp(-(distance * distance) / (width * width));
const MAGENTA = [1.0, 0.31, 0.85];
const CYAN = [0.0, 0.9, 1.0];

// The picture in unit coordinates: u across, v down, both 0..1; `zoom` < 1
// shrinks it about the centre (for the maskable icon's safe zone).
function shade(u, v, zoom) {
  u = 0.5 + (u - 0.5) / zoom;
  v = 0.5 + (v - 0.5) / zoom;
  const horizon = 0.56;
  // Sky: deep violet to near black at the top.
  const sky = clamp01((horizon - v) / horizon);
  let r = mix(0.19, 0.03, sky), g = mix(0.05, 0.02, sky), b = mix(0.32, 0.07, sky);
  // The portal: a ring on the horizon with a soft halo.
  const dx = u - 0.5, dy = v - (horizon - 0.1);
  const d = Math.hypot(dx, dy);
  const ring = glow(d - 0.17, 0.018) + 0.35 * glow(d - 0.17, 0.08);
  const inside = d < 0.17 ? 0.25 * (1 - d / 0.17) : 0;
  r += ring * MAGENTA[0] + inside * 0.6;
  g += ring * MAGENTA[1] + inside * 0.2;
  b += ring * MAGENTA[2] + inside * 0.9;
  if (v > horizon) {
    // Ground: dark, with a grid that recedes to the horizon.
    const depth = (v - horizon) / (1 - horizon); // 0 at the horizon, 1 at the bottom
    const z = 1 / Math.max(depth, 0.02);
    r = 0.04; g = 0.02; b = 0.08;
    const lineZ = glow(Math.abs(((z * 0.55) % 1) - 0.5) - 0.5, 0.06 * z) * depth;
    const x = (u - 0.5) * z;
    const lineX = glow(Math.abs(((x * 1.2 + 0.5) % 1 + 1) % 1 - 0.5) - 0.5, 0.03 * z) * depth;
    const grid = 0.45 * Math.max(lineZ, lineX);
    r += grid * 0.55; g += grid * 0.12; b += grid * 0.8;
    // The road: a band narrowing to the portal, cyan edges, magenta dashes.
    const half = 0.03 + 0.42 * depth;
    const across = Math.abs(u - 0.5) / half;
    if (across < 1) {
      r = mix(0.06, 0.1, depth); g = mix(0.03, 0.05, depth); b = mix(0.12, 0.2, depth);
      const dash = ((z * 1.1) % 1) < 0.5 ? 1 : 0;
      const centre = glow(across, 0.06) * dash;
      r += centre * MAGENTA[0]; g += centre * MAGENTA[1]; b += centre * MAGENTA[2];
    }
    const edge = glow(across - 1, 0.05 / Math.max(depth, 0.15));
    r += edge * CYAN[0]; g += edge * CYAN[1]; b += edge * CYAN[2];
  }
  return [clamp01(r), clamp01(g), clamp01(b)];
}

function draw(size, zoom) {
  const rgba = Buffer.alloc(size * size * 4);
  const samples = 4;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      let r = 0, g = 0, b = 0;
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const c = shade((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size, zoom);
          r += c[0]; g += c[1]; b += c[2];
        }
      }
      const n = samples * samples;
      const i = (y * size + x) * 4;
      rgba[i] = Math.round((255 * r) / n);
      rgba[i + 1] = Math.round((255 * g) / n);
      rgba[i + 2] = Math.round((255 * b) / n);
      rgba[i + 3] = 255;
    }
  }
  return png(size, rgba);
}

const out = process.argv[2];
if (!out) {
  console.error('usage: node tools/web/draw-icons.mjs OUT_DIR');
  process.exit(2);
}
mkdirSync(out, { recursive: true });
writeFileSync(join(out, 'icon-192.png'), draw(192, 1));
writeFileSync(join(out, 'icon-512.png'), draw(512, 1));
writeFileSync(join(out, 'icon-maskable-512.png'), draw(512, 0.8));
