// What the browser test and the browser bench both do with the page:
// find Chromium, read the game's state, tap its controls by touch, wait for
// a state, and small sums over the site's files and frame times.
import { accessSync, constants, readdirSync } from 'node:fs';
import { delimiter, join } from 'node:path';

// WebGL 2 on SwiftShader, and nothing reaching for the network.
export const CHROMIUM_FLAGS = [
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
  '--ignore-gpu-blocklist',
  // This machine's network is closed: no background connections.
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  '--no-first-run',
];

// $CHROMIUM, else Chromium on the PATH. `binaryFirst`: Debian's binary
// itself where its wrapper script stands in front of it (Lighthouse's
// launcher waits for the binary's own output).
export function findChromium({ binaryFirst = false } = {}) {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  const onPath = (process.env.PATH || '').split(delimiter)
    .flatMap((dir) => ['chromium', 'chromium-browser'].map((name) => join(dir, name)));
  for (const candidate of [...(binaryFirst ? ['/usr/lib/chromium/chromium'] : []), ...onPath]) {
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error("no chromium on PATH (install Debian's chromium, or set CHROMIUM)");
}

export function percentile(sorted, p) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

export function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? filesUnder(join(dir, entry.name)) : [join(dir, entry.name)],
  );
}

export const state = (page) => page.evaluate(() => (window.neon && window.neon.state ? window.neon.state() : null));

export async function touch(cdp, type, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
}

export async function tap(cdp, x, y) {
  await touch(cdp, 'touchStart', x, y);
  await touch(cdp, 'touchEnd', x, y);
}

// Taps the game's control `name` where it stands in a page of `viewport`'s
// CSS size; false when the game does not offer it.
export async function tapControl(page, cdp, name, viewport) {
  const s = await state(page);
  const c = s && s.controls && s.controls[name];
  if (!c) return false;
  const scale = viewport.width / s.width;
  await tap(cdp, c[0] * scale, c[1] * scale);
  return true;
}

// Waits until the game offers `test` (a control's name) or `test` holds
// for its state; the state then, or null after `timeout` ms.
export async function waitFor(page, test, timeout = 10000) {
  const until = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    if (s && (typeof test === 'string' ? s.controls && s.controls[test] : test(s))) return s;
    if (Date.now() > until) return null;
    await page.waitForTimeout(100);
  }
}
