// A tiny static file server for the built page, on 127.0.0.1 only. It
// serves what a real host should: the code, the data and the text files
// compressed (Brotli where the browser takes it, else gzip; the build's
// stored .br and .gz copies where they are as new as the file), with an ETag,
// so that the service worker's check of each file after the first visit is
// a "304 Not Modified" and not a second download.
//   node tools/web/serve.mjs [SITE_DIR] [PORT]     (defaults: build/web/site, 8080)
// Also imported by the browser test: serve(dir, port) resolves to the
// server, whose `sent` counts the bytes and requests it has answered.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};
// PNGs are compressed already.
export const COMPRESSED = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.txt']);

// Each file's bytes per encoding, made once per version of the file.
const encoded = new Map();
function body(file, stat, encoding) {
  const key = `${file}\0${encoding}`;
  const tag = `${stat.size}-${stat.mtimeMs}`;
  const known = encoded.get(key);
  if (known && known.tag === tag) return known.bytes;
  // The build's stored copy (tools/web/precompress.mjs) when it is as new
  // as the file.
  const stored = { br: `${file}.br`, gzip: `${file}.gz` }[encoding];
  if (stored) {
    try {
      if (statSync(stored).mtimeMs >= stat.mtimeMs) {
        const bytes = readFileSync(stored);
        encoded.set(key, { tag, bytes });
        return bytes;
      }
    } catch {}
  }
  const raw = readFileSync(file);
  const bytes =
    encoding === 'br'
      ? brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: 9, [constants.BROTLI_PARAM_SIZE_HINT]: raw.length } })
      : encoding === 'gzip'
        ? gzipSync(raw, { level: 9 })
        : raw;
  encoded.set(key, { tag, bytes });
  return bytes;
}

function pickEncoding(request, file) {
  if (!COMPRESSED.has(extname(file))) return 'identity';
  const accepted = String(request.headers['accept-encoding'] || '');
  if (/\bbr\b/.test(accepted)) return 'br';
  if (/\bgzip\b/.test(accepted)) return 'gzip';
  return 'identity';
}

// Compresses every file before the first request, as a host that stores
// its files precompressed would answer: a first visit waits for no encoder.
function compressAll(dir) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const file = join(dir, entry.name);
    if (entry.isDirectory()) compressAll(file);
    else if (COMPRESSED.has(extname(file))) for (const encoding of ['br', 'gzip']) body(file, statSync(file), encoding);
  }
}

export function serve(dir, port = 0, host = '127.0.0.1') {
  const root = resolve(dir);
  compressAll(root);
  const sent = { bytes: 0, requests: [] };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    // What went over the wire: headers and body as written to the socket.
    const socket = request.socket;
    const before = socket.bytesWritten;
    let encoding = 'identity';
    response.on('finish', () => {
      const bytes = socket.bytesWritten - before;
      sent.bytes += bytes;
      sent.requests.push({ path, status: response.statusCode, bytes, encoding });
    });
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    let stat;
    try {
      stat = statSync(file);
      if (stat.isDirectory()) {
        file = join(file, 'index.html');
        stat = statSync(file);
      }
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    encoding = pickEncoding(request, file);
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}-${encoding}"`;
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      ETag: etag,
      // The service worker keeps the offline copy; the HTTP cache may keep
      // one too but asks before using it.
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
    };
    if (String(request.headers['if-none-match'] || '').split(/\s*,\s*/).includes(etag)) {
      response.writeHead(304, headers).end();
      return;
    }
    const bytes = body(file, stat, encoding);
    if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = bytes.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : bytes);
  });
  server.sent = sent;
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, host, () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build/web/site';
  const port = Number(process.argv[3] || 8080);
  const server = await serve(dir, port);
  console.log(`Neon Road: http://127.0.0.1:${server.address().port}/ (serving ${dir}; Ctrl-C stops)`);
}
