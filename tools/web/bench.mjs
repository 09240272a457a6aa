// The browser build's performance bench: what a phone's first visit costs
// and how smoothly the game then runs, each figure printed beside its
// target. Serves the site with tools/web/serve.mjs (compressed, with
// ETags, as the browser test does) and drives Debian's Chromium on
// SwiftShader in a 390x844 phone viewport at device pixel ratio 3:
//   - the download: the bytes a first visit transfers (headers included),
//     the game's files compressed, and whether any file came twice;
//   - the main thread: every task over 50 ms after the first frame (the
//     browser's long-task timing) through the boot, the menu and the start
//     of level 1;
//   - level 1 driven by the autopilot with the resolution on auto: the
//     frame times (median, 95th percentile) and the resolution over time
//     (canvas pixels per CSS pixel, as the page chooses it, times the
//     game's render scale); then, at the resolution reached and held, the
//     VHS pass off and on in three rounds each (switched by the pause
//     screen's toggle, as a player does) and their frame rates;
//   - Lighthouse 11 with its mobile preset (simulated throttling: a
//     mid-range phone on a slow 4G line), the median of its runs:
//     performance, best practices and PWA.
//   node tools/web/bench.mjs [SITE_DIR] [--seconds S] [--lighthouse-runs N]
// (tools/web/bench.sh builds the site first). Exit status 0 whatever the
// figures: the targets are for reading.
import { readFileSync, statSync } from 'node:fs';
import { dirname, extname, join, relative, resolve } from 'node:path';
import { cpus, loadavg } from 'node:os';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
import { CHROMIUM_FLAGS, filesUnder, findChromium, percentile, state, tapControl, waitFor } from './page.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const value = args[at + 1];
  args.splice(at, 2);
  return value;
};
const seconds = Number(option('--seconds', '12'));
const lighthouseRuns = Number(option('--lighthouse-runs', '3'));
const site = resolve(args[0] || join(root, 'build/web/site'));
const PORTRAIT = { width: 390, height: 844 };

const TARGET = {
  downloadBytes: 2e6,
  longTaskMs: 50,
  p95FrameMs: 18,
  vhsShare: 0.05,
  performance: 0.9,
  bestPractices: 1,
  pwa: 1,
};

const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
const verdict = (ok) => (ok ? 'ok  ' : 'MISS');
function line(ok, name, value, target) {
  console.log(`${verdict(ok)} ${name.padEnd(44)} ${String(value).padEnd(34)} target ${target}`);
}

// Every task over 50 ms, as the browser times them, kept from the start.
const LONG_TASKS = () => {
  window.neonLongTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.neonLongTasks.push([entry.startTime, entry.duration]);
  }).observe({ type: 'longtask', buffered: true });
};

const phone = { viewport: PORTRAIT, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A first visit as a phone's: the page, its files and the service worker's
// install, then the boot's splash into the menu and a tap on Play.
async function firstVisit(browser, url, server) {
  const context = await browser.newContext(phone);
  await context.addInitScript(LONG_TASKS);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const from = server.sent.requests.length;
  const bytesFrom = server.sent.bytes;
  await page.goto(`${url}?args=--ads%20off`);
  await page.waitForFunction(() => window.neon && window.neon.frames > 0, null, { timeout: 60000 });
  const firstFrameAt = await page.evaluate(() => window.neon.firstFrameAt);
  // The worker installs after the first frame; the menu comes after the
  // splash's 3 seconds.
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 30000 })
    .catch(() => {});
  const menu = await waitFor(page, (s) => s.controls && s.controls.menuPlay, 20000);
  const requests = server.sent.requests.slice(from);
  const bytes = server.sent.bytes - bytesFrom;
  let intoLevel = false;
  if (menu) {
    await page.waitForTimeout(1000);
    await tapControl(page, cdp, 'menuPlay', PORTRAIT);
    // The intro and the tutorial, as a new player taps through them.
    const until = Date.now() + 20000;
    while (Date.now() < until) {
      const s = await state(page);
      if (s && s.car && !s.car.paused && s.level === 1 && !(s.controls && s.controls.tutoClose)) {
        intoLevel = true;
        break;
      }
      for (const name of ['introNext', 'introClose', 'introSkip', 'tutoClose']) if (await tapControl(page, cdp, name, PORTRAIT)) break;
      await page.waitForTimeout(500);
    }
    await page.waitForTimeout(3000);
  }
  const longTasks = (await page.evaluate(() => window.neonLongTasks)).filter(([start]) => start >= firstFrameAt);
  await context.close();
  return { firstFrameAt, requests, bytes, longTasks, intoLevel };
}

// The compressed size of what the page downloads: every file the service
// worker keeps (the site less the worker itself and its version note), as
// the build stores it (Brotli at its best).
function compressedSite() {
  let total = 0;
  const files = {};
  for (const file of filesUnder(site)) {
    const name = relative(site, file);
    if (name === 'sw.js' || name === 'version.txt' || /\.(br|gz)$/.test(name)) continue;
    const raw = readFileSync(file);
    let stored = 0;
    try {
      if (statSync(`${file}.br`).mtimeMs >= statSync(file).mtimeMs) stored = statSync(`${file}.br`).size;
    } catch {}
    const bytes = extname(file) === '.png'
      ? raw.length
      : stored || brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    files[name] = bytes;
    total += bytes;
  }
  return { total, files };
}

// Level 1 by the autopilot, the render scale on auto as a player gets it.
async function frameTimes(browser, url) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(`${url}?args=${encodeURIComponent('--level 1 --autopilot --render-scale auto --ads off --trace /tmp/trace.jsonl')}`);
  await page.waitForFunction(() => window.neon && window.neon.frames > 0, null, { timeout: 60000 });
  await waitFor(page, (s) => s.car && !s.car.paused && s.level === 1, 20000);
  const started = Date.now();
  const scales = [];
  const sample = async () => {
    const s = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      return { ratio: canvas.width / canvas.clientWidth, frames: window.neon.frames };
    });
    const trace = await page.evaluate(() => {
      try {
        return FS.readFile('/tmp/trace.jsonl', { encoding: 'utf8' }).split('\n').filter((l) => l.includes('"render"'))
          .map((l) => JSON.parse(l));
      } catch {
        return [];
      }
    });
    // The game's own render scale changes only when the address asks for
    // one; the page's ratio is the resolution.
    const last = trace.length ? trace[trace.length - 1].scale : 1;
    scales.push({ at: (Date.now() - started) / 1000, ratio: s.ratio, scale: last, perCss: s.ratio * last });
  };
  const measure = async (name, length = seconds) => {
    const from = await page.evaluate(() => window.neon.frameTimes.length);
    for (let i = 0; i < length; i++) {
      await page.waitForTimeout(1000);
      await sample();
    }
    const times = await page.evaluate((at) => window.neon.frameTimes.slice(at), from);
    const intervals = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
    const span = (times[times.length - 1] - times[0]) / 1000;
    return { name, fps: (times.length - 1) / span, p50: percentile(intervals, 50), p95: percentile(intervals, 95), frames: intervals.length };
  };
  // A few seconds first: the page's resolution settles.
  for (let i = 0; i < 4; i++) {
    await page.waitForTimeout(1000);
    await sample();
  }
  const auto = await measure('render scale auto');
  // The VHS pass on against off at one resolution (the page's, held):
  // rounds of each in turn, so that the machine's load falls on both.
  await page.evaluate(() => {
    window.neon.holdResolution = true;
  });
  const held = await page.evaluate(() => window.Module.neonMaxPixelRatio || 0);
  const misses = [];
  const toggle = async (want) => {
    if (!(await tapControl(page, cdp, 'pauseButton', PORTRAIT))) {
      misses.push(`no pause button (screen ${(await state(page)).screen})`);
      return false;
    }
    if (!(await waitFor(page, (s) => s.controls && s.controls.vhsToggle, 5000))) {
      misses.push('no VHS toggle on the pause screen');
      return false;
    }
    let ok = !!(await waitFor(page, (s) => s.saved && (s.saved.vhs === undefined ? 1 : s.saved.vhs) === want, 200));
    if (!ok && (await tapControl(page, cdp, 'vhsToggle', PORTRAIT))) ok = !!(await waitFor(page, (s) => s.saved && s.saved.vhs === want, 5000));
    if (!ok) misses.push(`the toggle did not turn to ${want}`);
    // Level 1 again from its start (Retry), so that every round drives
    // the same stretch of road and none reaches the portal.
    await tapControl(page, cdp, 'pauseRetry', PORTRAIT);
    let again = false;
    for (let i = 0; i < 40 && !again; i++) {
      await page.waitForTimeout(250);
      const s = await state(page);
      again = !!(s && s.car && !s.car.paused && !s.car.levelEnded && s.level === 1 && s.controls && s.controls.pauseButton);
      if (!again) for (const name of ['tutoClose', 'pauseResume']) if (await tapControl(page, cdp, name, PORTRAIT)) break;
    }
    if (!again) misses.push(`level 1 did not start again (screen ${(await state(page)).screen})`);
    await page.waitForTimeout(2000);
    return ok;
  };
  const rounds = { on: [], off: [] };
  let switched = true;
  const roundSeconds = Math.max(3, Math.round(seconds / 3));
  for (let round = 0; round < 3; round++) {
    for (const [name, want] of [['off', 0], ['on', 1]]) {
      switched = (await toggle(want)) && switched;
      rounds[name].push(await measure(`VHS ${name}`, roundSeconds));
    }
  }
  const pool = (list, name) => ({
    name,
    fps: list.reduce((sum, r) => sum + r.fps, 0) / list.length,
    p50: list.map((r) => r.p50).sort((a, b) => a - b)[list.length >> 1],
    p95: list.map((r) => r.p95).sort((a, b) => a - b)[list.length >> 1],
  });
  const vhsOn = pool(rounds.on, 'VHS on');
  const vhsOff = pool(rounds.off, 'VHS off');
  vhsOn.ratio = vhsOff.ratio = held;
  const changes = await page.evaluate(() => window.neon.resolution || []);
  await context.close();
  return { auto, vhsOn, vhsOff, switched, misses, scales, changes };
}

async function lighthouse(url, executablePath) {
  let lighthouseRun, launcher;
  try {
    lighthouseRun = (await import('lighthouse')).default;
    launcher = await import('chrome-launcher');
  } catch (error) {
    console.log(`bench: no Lighthouse (${error.message}); npm ci in tools/web installs it`);
    return null;
  }
  const runs = [];
  for (let i = 0; i < lighthouseRuns; i++) {
    const chrome = await launcher.launch({
      chromePath: executablePath,
      chromeFlags: ['--headless=new', '--no-sandbox', ...CHROMIUM_FLAGS],
    });
    try {
      const result = await lighthouseRun(url, {
        port: chrome.port,
        output: 'json',
        logLevel: 'error',
        onlyCategories: ['performance', 'best-practices', 'pwa'],
      });
      const lhr = result.lhr;
      const audit = (id) => lhr.audits[id] || {};
      runs.push({
        performance: lhr.categories.performance.score,
        bestPractices: lhr.categories['best-practices'].score,
        pwa: lhr.categories.pwa.score,
        fcp: audit('first-contentful-paint').numericValue,
        lcp: audit('largest-contentful-paint').numericValue,
        tbt: audit('total-blocking-time').numericValue,
        si: audit('speed-index').numericValue,
        cls: audit('cumulative-layout-shift').numericValue,
        tti: audit('interactive').numericValue,
        longest: Math.max(0, ...((audit('long-tasks').details || {}).items || []).map((item) => item.duration)),
        weight: audit('total-byte-weight').numericValue,
        failing: ['best-practices', 'pwa'].flatMap((category) =>
          lhr.categories[category].auditRefs
            .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
            .map((ref) => ref.id)),
        warnings: lhr.runWarnings,
      });
    } finally {
      await chrome.kill();
    }
  }
  runs.sort((a, b) => a.performance - b.performance);
  return { median: runs[runs.length >> 1], runs };
}

async function main() {
  statSync(join(site, 'index.html'));
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const executablePath = findChromium({ binaryFirst: true });
  console.log(`bench: ${site} at ${url}, Chromium ${executablePath} on SwiftShader, 390x844 at device pixel ratio 3`);
  // SwiftShader draws on the machine's cores: the frame figures follow its load.
  console.log(`bench: load average ${loadavg().map((n) => n.toFixed(1)).join(' ')} on ${cpus().length} cores`);
  const results = [];
  try {
    const browser = await chromium.launch({ executablePath, args: CHROMIUM_FLAGS });
    // Chromium's own start (its GPU process, SwiftShader) is not the game's.
    const warm = await browser.newContext(phone);
    const warmPage = await warm.newPage();
    await warmPage.setContent('<canvas></canvas>');
    await warmPage.evaluate(() => document.querySelector('canvas').getContext('webgl2').clear(0));
    await warm.close();

    const visit = await firstVisit(browser, url, server);
    const compressed = compressedSite();
    // The page itself aside: the visit's address carries options
    // (?args=...), which the worker's copy of './' does not.
    const twice = Object.entries(
      visit.requests.filter((r) => r.status === 200).reduce((n, r) => ({ ...n, [r.path]: (n[r.path] || 0) + 1 }), {}),
    ).filter(([path, n]) => n > 1 && path !== '/').map(([path]) => path);
    const plain = visit.requests.filter((r) => r.status === 200 && r.encoding === 'identity' && !r.path.endsWith('.png'));
    const game = frameTimes(browser, url);
    const frames = await game;
    await browser.close();

    const lh = lighthouseRuns > 0 ? await lighthouse(url, executablePath) : null;

    console.log('');
    console.log(`figure${' '.repeat(39)}measured${' '.repeat(27)}target`);
    line(compressed.total <= TARGET.downloadBytes, 'download, compressed (Brotli)', mb(compressed.total), `at most ${mb(TARGET.downloadBytes)}`);
    console.log(`     ${Object.entries(compressed.files).filter(([, n]) => n > 20000).map(([f, n]) => `${f} ${mb(n)}`).join(', ')}`);
    line(twice.length === 0 && plain.length === 0, 'first visit over the wire, headers included',
      `${mb(visit.bytes)} in ${visit.requests.length} requests`,
      'each file once, compressed' + (twice.length ? ` (twice: ${twice})` : '') + (plain.length ? ` (plain: ${plain.map((r) => r.path)})` : ''));
    const longest = Math.max(0, ...visit.longTasks.map(([, d]) => d));
    line(longest <= TARGET.longTaskMs, 'longest task after the first frame',
      `${longest.toFixed(0)} ms (${visit.longTasks.length} over 50 ms)`, `at most ${TARGET.longTaskMs} ms`);
    if (visit.longTasks.length)
      console.log(`     at ${visit.longTasks.map(([start, d]) => `${(start / 1000).toFixed(2)} s: ${d.toFixed(0)} ms`).join(', ')}` +
        ` (first frame ${(visit.firstFrameAt / 1000).toFixed(2)} s${visit.intoLevel ? ', level 1 from 3 s after the menu' : ''})`);
    const run = frames.auto;
    line(run.p95 <= TARGET.p95FrameMs, 'level 1 frame, VHS on, resolution auto',
      `p95 ${run.p95.toFixed(1)} ms, median ${run.p50.toFixed(1)}, ${run.fps.toFixed(1)} fps`, `p95 at most ${TARGET.p95FrameMs} ms`);
    for (const held of [frames.vhsOn, frames.vhsOff])
      line(held.p95 <= TARGET.p95FrameMs, `level 1 frame, ${held.name} at ratio ${held.ratio || 'start'} (3 rounds)`,
        `p95 ${held.p95.toFixed(1)} ms, median ${held.p50.toFixed(1)}, ${held.fps.toFixed(1)} fps`, `p95 at most ${TARGET.p95FrameMs} ms`);
    const share = frames.vhsOff.fps > 0 ? 1 - frames.vhsOn.fps / frames.vhsOff.fps : NaN;
    line(frames.switched && Math.abs(share) <= TARGET.vhsShare, 'frame rate with VHS on against off',
      `${(share * 100).toFixed(1)}% lower${frames.switched ? '' : ` (${frames.misses.join('; ')})`}`, 'within 5%');
    const lowest = Math.min(...frames.scales.map((s) => s.perCss));
    const last = frames.scales[frames.scales.length - 1];
    line(lowest >= 0.999, 'resolution, canvas pixels per CSS pixel',
      `lowest ${lowest.toFixed(2)}, last ${last.perCss.toFixed(2)}`, 'at least 1, back up to the highest that holds');
    console.log(`     each second: ${frames.scales.map((s) => s.perCss.toFixed(2)).join(' ')}`);
    console.log(`     the page's changes (s after the navigation: ratio): ${frames.changes.map(([t, r]) => `${(t / 1000).toFixed(1)}: ${r}`).join(', ') || 'none'}`);
    if (lh) {
      const m = lh.median;
      line(m.performance >= TARGET.performance, 'Lighthouse mobile performance (median)',
        `${m.performance.toFixed(2)} (runs ${lh.runs.map((r) => r.performance.toFixed(2)).join(', ')})`, `at least ${TARGET.performance}`);
      console.log(`     FCP ${(m.fcp / 1000).toFixed(2)} s, LCP ${(m.lcp / 1000).toFixed(2)} s, TBT ${m.tbt.toFixed(0)} ms, ` +
        `speed index ${(m.si / 1000).toFixed(2)} s, CLS ${m.cls.toFixed(3)}, TTI ${(m.tti / 1000).toFixed(2)} s, ` +
        `longest task ${m.longest.toFixed(0)} ms (simulated), page weight ${mb(m.weight)}`);
      line(m.bestPractices >= TARGET.bestPractices, 'Lighthouse best practices', m.bestPractices.toFixed(2), '1.0');
      line(m.pwa >= TARGET.pwa, 'Lighthouse PWA', m.pwa.toFixed(2), '1.0');
      if (m.failing.length) console.log(`     failing: ${m.failing.join(', ')}`);
      if (m.warnings && m.warnings.length) console.log(`     warnings: ${m.warnings.join('; ')}`);
    }
  } finally {
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
