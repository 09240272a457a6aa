// Writes each compressible file of the built site beside itself compressed,
// as FILE.br (Brotli at its best) and FILE.gz (gzip -9), for a host that
// serves stored files (nginx's gzip_static and brotli_static, a CDN's
// upload) instead of compressing each answer. Run by the build after the
// page is finished (cmake/NeonWeb.cmake); tools/web/serve.mjs sends these
// copies when they are as new as their file.
//   node tools/web/precompress.mjs SITE_DIR
import { readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { COMPRESSED } from './serve.mjs';

function compressUnder(dir) {
  let written = 0;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const file = join(dir, entry.name);
    if (entry.isDirectory()) {
      written += compressUnder(file);
      continue;
    }
    if (!COMPRESSED.has(extname(file))) continue;
    const raw = readFileSync(file);
    const made = statSync(file).mtimeMs;
    const copies = {
      br: () => brotliCompressSync(raw, {
        params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: raw.length },
      }),
      gz: () => gzipSync(raw, { level: 9 }),
    };
    for (const [suffix, compress] of Object.entries(copies)) {
      const copy = `${file}.${suffix}`;
      let fresh = false;
      try {
        fresh = statSync(copy).mtimeMs >= made;
      } catch {}
      if (fresh) continue;
      writeFileSync(copy, compress());
      written += 1;
    }
  }
  return written;
}

const site = process.argv[2];
if (!site) {
  console.error('usage: node tools/web/precompress.mjs SITE_DIR');
  process.exit(2);
}
compressUnder(site);
