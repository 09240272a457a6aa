// The browser test of the web build: Debian's Chromium, headless, on
// SwiftShader's WebGL 2, driven by playwright-core in a phone's touch
// context. Serves build/web/site (or SITE_DIR) on 127.0.0.1 and checks that
// the game starts, plays by touch, steers right on a held right-half touch,
// opens its own pause screen when the page is hidden and resumes from it,
// keeps its progress over a reload, installs (a valid manifest) and plays
// offline (deeper addresses too), follows a rotation, says so with "Try
// again" when WebGL 2, storage or any part of the download is missing;
// takes the screenshots in docs/web/ and prints the bytes a first visit
// transfers (each file once, compressed), the time to the first frame and
// the frame times of level 1.
//   node tools/web/test.mjs [SITE_DIR]
// Needs `chromium` on PATH (or CHROMIUM set to its path).
import { cpSync, mkdtempSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createHash } from 'node:crypto';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';
import {
  CHROMIUM_FLAGS,
  filesUnder,
  findChromium,
  percentile,
  state,
  tap,
  tapControl,
  touch,
  waitFor,
} from './page.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const site = resolve(process.argv[2] || join(root, 'build/web/site'));
const docs = join(root, 'docs/web');
const PORTRAIT = { width: 390, height: 844 };
const LANDSCAPE = { width: 844, height: 390 };
const MAX_DOWNLOAD_BYTES = 6 * 1024 * 1024;
const MAX_FIRST_FRAME_MS = 1500;

let passed = 0;
let failed = 0;
const results = [];
function check(name, ok, detail = '') {
  if (ok) passed += 1;
  else failed += 1;
  results.push(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  console.log(results[results.length - 1]);
  return ok;
}

// Just enough PNG decoding to tell a picture from a blank screen.
function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, colourType = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8) throw new Error('only 8-bit PNGs');
      colourType = body[9];
    } else if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[colourType];
  if (!channels) throw new Error(`PNG colour type ${colourType}`);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = value & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// A rendered frame of the game has a sky, a road and neon: many colours and
// bright spots. A dead canvas is one colour.
function pictureStats(png) {
  const { width, height, channels, pixels } = decodePng(png);
  const buckets = new Set();
  let bright = 0;
  let sum = 0, sumSq = 0;
  const n = width * height;
  for (let i = 0; i < n; i++) {
    const r = pixels[i * channels], g = pixels[i * channels + 1], b = pixels[i * channels + 2];
    const luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    sum += luma;
    sumSq += luma * luma;
    if (Math.max(r, g, b) > 160) bright += 1;
    buckets.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
  }
  const mean = sum / n;
  return { width, height, colours: buckets.size, brightShare: bright / n, spread: Math.sqrt(sumSq / n - mean * mean) };
}

function notBlank(stats) {
  return stats.colours >= 64 && stats.spread >= 8 && stats.brightShare >= 0.002;
}

const firstFrame = (page, timeout = 30000) =>
  page.waitForFunction(() => window.neon && window.neon.frames > 0, null, { timeout });
const frameCount = (page) => page.evaluate(() => window.neon.frames);

// The car is running: not paused, not between levels, and moving.
async function running(page) {
  const a = await state(page);
  await page.waitForTimeout(300);
  const b = await state(page);
  if (!a || !b || !a.car || !b.car || b.car.paused || b.car.levelEnded) return false;
  const [x0, , z0] = a.car.position, [x1, , z1] = b.car.position;
  return Math.hypot(x1 - x0, z1 - z0) > 0.5;
}

// From whatever the game opens with into level 1 by taps, the way a player
// starts: Play on the menu, then (after the intro) Got it on the tutorial.
// The game tells where its controls are, in canvas pixels.
async function playIntoLevel1(page, cdp, viewport) {
  let taps = 0;
  for (let tries = 0; tries < 30 && taps < 12; tries++) {
    const s = await state(page);
    if (s && s.level === 1 && (await running(page))) return { ok: true, taps };
    const control = s && s.controls && (s.controls.menuPlay || s.controls.tutoClose);
    if (control) {
      const scale = viewport.width / s.width;
      await tap(cdp, control[0] * scale, control[1] * scale);
      taps++;
    }
    await page.waitForTimeout(700);
  }
  const s = await state(page);
  return { ok: s && s.level === 1 && (await running(page)), taps };
}

// A control's rectangle in CSS pixels (the game gives canvas pixels).
function cssRect(s, name, viewport) {
  const c = s && s.controls && s.controls[name];
  if (!c) return null;
  const scale = viewport.width / s.width;
  return { x: (c[0] - c[2] / 2) * scale, y: (c[1] - c[3] / 2) * scale, w: c[2] * scale, h: c[3] * scale };
}

// Every named control is at least 48x48 CSS pixels, and no two of them
// are closer than 8 CSS pixels (room between for a finger).
function fingerSized(s, names, viewport) {
  const rects = names.map((name) => [name, cssRect(s, name, viewport)]);
  const faults = [];
  for (const [name, r] of rects) {
    if (!r) faults.push(`${name} missing`);
    else if (r.w < 48 || r.h < 48) faults.push(`${name} ${r.w.toFixed(0)}x${r.h.toFixed(0)}`);
  }
  for (let i = 0; i < rects.length; i++)
    for (let j = i + 1; j < rects.length; j++) {
      const a = rects[i][1], b = rects[j][1];
      if (!a || !b) continue;
      const gap = Math.max(b.x - (a.x + a.w), a.x - (b.x + b.w), b.y - (a.y + a.h), a.y - (b.y + b.h));
      if (gap < 8) faults.push(`${rects[i][0]} and ${rects[j][0]} ${gap.toFixed(0)} px apart`);
    }
  const sizes = rects.filter(([, r]) => r).map(([name, r]) => `${name} ${r.w.toFixed(0)}x${r.h.toFixed(0)}`);
  return { ok: faults.length === 0, detail: faults.length ? faults.join(', ') : sizes.join(', ') };
}

// The game's trace (run with --trace /tmp/trace.jsonl in the address).
const TRACE_ARGS = 'args=--trace%20/tmp/trace.jsonl';
const readTrace = (page) =>
  page.evaluate(() => {
    try {
      return FS.readFile('/tmp/trace.jsonl', { encoding: 'utf8' }).split('\n').filter(Boolean).map((line) => JSON.parse(line));
    } catch (error) {
      return [];
    }
  });

// Plays on from whatever covers the game (a test ad between levels, the
// pause screen after it) until `done` holds: the taps a player would make.
async function playOn(page, cdp, viewport, done, timeout = 20000) {
  const until = Date.now() + timeout;
  const tapped = [];
  while (Date.now() < until) {
    const s = await state(page);
    if (s && (await done(s))) return { ok: true, tapped };
    for (const name of ['adClose', 'pauseResume']) {
      if (await tapControl(page, cdp, name, viewport)) {
        tapped.push(name);
        break;
      }
    }
    await page.waitForTimeout(400);
  }
  return { ok: false, tapped };
}

async function main() {
  const started = Date.now();
  statSync(join(site, 'index.html'));
  // A copy, so that a new version of the page can be put in its place.
  const served = mkdtempSync(join(tmpdir(), 'neonroad-web-'));
  cpSync(site, served, { recursive: true });
  const server = await serve(served, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const executablePath = findChromium();
  const browser = await chromium.launch({ executablePath, args: CHROMIUM_FLAGS });
  const phone = (viewport) => ({ viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const watch = (page, lines) => {
    page.on('console', (message) => lines.push(`${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => lines.push(`pageerror: ${error.message}`));
  };
  mkdirSync(docs, { recursive: true });

  try {
    // One commit builds the same bytes, so a rebuild keeps returning
    // players' offline copy: the data package's id is its hash (the
    // packager's own is random) and its files go in sorted order (not the
    // order a file system lists them in).
    const script = readFileSync(join(site, 'index.js'), 'utf8');
    const packageId = (/"package_uuid": *"([0-9a-f-]+)"/.exec(script) || [])[1] || '';
    const dataHash = createHash('sha256').update(readFileSync(join(site, 'index.data'))).digest('hex');
    const packed = [...script.matchAll(/"filename":"(\/assets\/[^"]+)"/g)].map((match) => match[1])
      .filter((name) => !name.startsWith('/assets/fonts/'));
    check('the build is reproducible (the data package id is its hash, its files in order)',
      packageId.replace(/-/g, '') === dataHash.slice(0, 32) && packed.length > 10 &&
        packed.join('\n') === [...packed].sort().join('\n'), `${packageId}, ${packed.length} files`);

    // Chromium's own start (its GPU process, SwiftShader) is not the game's:
    // a page with a WebGL 2 canvas in a context of its own goes first.
    const warmContext = await browser.newContext(phone(PORTRAIT));
    const warmPage = await warmContext.newPage();
    await warmPage.setContent('<canvas></canvas>');
    await warmPage.evaluate(() => document.querySelector('canvas').getContext('webgl2').clear(0));
    await warmContext.close();

    const context = await browser.newContext(phone(PORTRAIT));
    const page = await context.newPage();
    const lines = [];
    watch(page, lines);
    const cdp = await context.newCDPSession(page);

    // First visit: navigation to the first frame (the page's own clock
    // starts at the navigation).
    await page.goto(url);
    await firstFrame(page);
    const firstFrameMs = await page.evaluate(() => window.neon.firstFrameAt);
    console.log(`web: navigation to first frame ${firstFrameMs.toFixed(0)} ms`);
    check('first frame within 1.5 s of the navigation', firstFrameMs <= MAX_FIRST_FRAME_MS, `${firstFrameMs.toFixed(0)} ms`);

    // The boot: the splash is the very first frame, and the menu ("Main")
    // follows after its 3 seconds.
    const bootState = await state(page);
    const splash = await page.screenshot({ scale: 'css' });
    writeFileSync(join(docs, 'splash.png'), splash);
    const splashStats = pictureStats(splash);
    const mainState = await waitFor(page, (now) => now.scene === 'Main', 15000);
    const mainAt = await page.evaluate(() => performance.now() - window.neon.firstFrameAt);
    check('the first frame is the splash, and the menu follows after 3 s',
      bootState.scene === 'Boot' && splashStats.colours >= 8 && splashStats.brightShare > 0.001 && !!mainState &&
        mainState.time >= 3 && mainAt >= 2900 && mainAt < 8000,
      `first frame in "${bootState.scene}" (${splashStats.colours} colours), "Main" ${(mainAt / 1000).toFixed(2)} s later ` +
        `at game time ${mainState ? mainState.time.toFixed(2) : '-'}`);

    // First run: the consent dialog, answered by a tap; the app-open test ad
    // that follows, closed by a tap on its CLOSE.
    const consentState = await waitFor(page, 'consentAllow', 10000);
    const consentSizes = fingerSized(consentState, ['consentAllow', 'consentRefuse'], PORTRAIT);
    check('the consent dialog\'s answers are at least 48x48 CSS px, apart', !!consentState && consentSizes.ok, consentSizes.detail);
    await tapControl(page, cdp, 'consentAllow', PORTRAIT);
    const allowed = await waitFor(page, (now) => now.saved.adConsent === 1 && !now.controls.consentAllow, 5000);
    const openAd = await waitFor(page, 'adClose', 10000);
    const openAdSize = fingerSized(openAd, ['adClose'], PORTRAIT);
    await tapControl(page, cdp, 'adClose', PORTRAIT);
    const openAdClosed = await waitFor(page, (now) => !now.controls.adClose && !!now.controls.menuPlay, 5000);
    check('consent given by a tap is kept; the app-open test ad\'s close control (48x48 CSS px at least) closes it by a tap',
      !!allowed && !!openAd && openAdSize.ok && !!openAdClosed, `adConsent ${allowed && allowed.saved.adConsent}, ${openAdSize.detail}`);

    // "Rate the game": the store page in a new tab.
    await context.route(/^https:\/\/play\.google\.com\//, (route) => route.fulfill({ status: 200, contentType: 'text/html', body: 'store' }));
    const menuSizes = fingerSized(await state(page), ['menuPlay', 'menuLevels', 'menuSettings', 'menuCredits', 'menuRate'], PORTRAIT);
    const popup = context.waitForEvent('page', { timeout: 5000 }).catch(() => null);
    await tapControl(page, cdp, 'menuRate', PORTRAIT);
    const storeTab = await popup;
    let storeUrl = '';
    if (storeTab) {
      await storeTab.waitForLoadState('domcontentloaded').catch(() => {});
      storeUrl = storeTab.url();
      await storeTab.close();
    }
    check('"Rate the game" opens the store page in a new tab', /^https:\/\/play\.google\.com\/store\/apps\/details\?id=[\w.]+$/.test(storeUrl) &&
      !lines.some((line) => /store page cannot be opened/.test(line)) && menuSizes.ok, `${storeUrl || 'no tab'}; menu ${menuSizes.detail}`);

    // What the first visit really transferred, once the service worker has
    // made its offline copy: every file once, compressed.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(500);
    const cold = server.sent.requests.slice();
    const coldBytes = cold.reduce((sum, request) => sum + request.bytes, 0);
    const rawBytes = filesUnder(site).filter((file) => !/\.(br|gz)$/.test(file))
      .reduce((sum, file) => sum + statSync(file).size, 0);
    const fullDownloads = {};
    for (const request of cold) if (request.status === 200) fullDownloads[request.path] = (fullDownloads[request.path] || 0) + 1;
    const twice = Object.keys(fullDownloads).filter((path) => fullDownloads[path] > 1);
    console.log(`web: a first visit transfers ${(coldBytes / 1048576).toFixed(2)} MB in ${cold.length} requests ` +
      `(${(rawBytes / 1048576).toFixed(2)} MB of files; the code as ${(cold.find((r) => r.path === '/index.wasm') || {}).encoding || 'identity'}; ` +
      `${cold.filter((r) => r.status === 304).length} answered "not modified")`);
    check('a first visit downloads each file once', twice.length === 0 && fullDownloads['/index.wasm'] === 1 &&
      fullDownloads['/index.data'] === 1, twice.length ? `twice: ${twice.join(', ')}` : Object.keys(fullDownloads).join(' '));
    check('a first visit transfers the game compressed, at most 6 MB',
      coldBytes <= MAX_DOWNLOAD_BYTES && coldBytes < rawBytes * 0.6, `${coldBytes} of ${rawBytes} bytes`);

    let s = await state(page);
    // Twice the CSS size at most; on a slow machine the page may already
    // have stepped it down by quarters (never below the CSS size).
    const steps = (2 - s.width / PORTRAIT.width) / 0.25;
    check('canvas at the capped device resolution, or stepped down from it by quarters',
      s.width <= 780 && s.width >= PORTRAIT.width && Math.abs(steps - Math.round(steps)) < 0.02 &&
        Math.abs(s.height / s.width - 1688 / 780) < 0.01, `${s.width}x${s.height}`);
    check('the saves are in persistent storage', s.persistentSaves === true);

    const into = await playIntoLevel1(page, cdp, PORTRAIT);
    check('taps lead into level 1 with the car driving', into.ok, `${into.taps} taps`);

    // The banner strip along the bottom of a 390x844 phone: no control under
    // it but its own (a tap on the banner is the ad's click).
    const bannered = await waitFor(page, (now) => now.bannerPixels > 0, 5000);
    const playSizes = fingerSized(bannered, ['pauseButton', 'skipButton'], PORTRAIT);
    const underBanner = bannered ? Object.entries(bannered.controls)
      .filter(([name, c]) => name !== 'bannerUI' && c[1] + c[3] / 2 > bannered.height - bannered.bannerPixels + 0.5)
      .map(([name]) => name) : [];
    check('a banner along the bottom of a 390x844 screen covers no control; the play controls are 48x48 CSS px at least',
      !!bannered && underBanner.length === 0 && playSizes.ok,
      `banner ${bannered ? (bannered.bannerPixels * PORTRAIT.width / bannered.width).toFixed(0) : 0} CSS px high` +
        `${underBanner.length ? `, under it: ${underBanner}` : ''}; ${playSizes.detail}`);

    // Hold a touch on the right half (62 % across: a position read in the
    // wrong unit would land on the left half) and watch the heading.
    s = await state(page);
    const headingBefore = s.car.heading;
    await touch(cdp, 'touchStart', PORTRAIT.width * 0.62, PORTRAIT.height * 0.6);
    let maxSteering = -1, maxTurn = -Infinity;
    for (let i = 0; i < 8; i++) {
      await page.waitForTimeout(150);
      const now = await state(page);
      maxSteering = Math.max(maxSteering, now.car.steering);
      maxTurn = Math.max(maxTurn, now.car.heading - headingBefore);
    }
    await touch(cdp, 'touchEnd', 0, 0);
    check('a held touch on the right half turns the car right', maxSteering > 0.3 && maxTurn > 3,
      `steering ${maxSteering.toFixed(2)}, heading +${maxTurn.toFixed(1)} degrees`);

    // Frame times of level 1 at 390x844, device pixel ratio 3.
    const framesFrom = await page.evaluate(() => window.neon.frameTimes.length);
    await page.waitForTimeout(5000);
    const times = await page.evaluate((from) => window.neon.frameTimes.slice(from), framesFrom);
    const intervals = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
    console.log(`web: level 1 frame time at 390x844 DPR 3: median ${percentile(intervals, 50).toFixed(1)} ms, ` +
      `p99 ${percentile(intervals, 99).toFixed(1)} ms (${intervals.length} frames, SwiftShader)`);
    check('level 1 keeps drawing frames', intervals.length > 30, `${intervals.length} frames in 5 s`);
    s = await state(page);
    console.log(`web: canvas ${s.width}x${s.height} after fitting the resolution to the frame rate`);

    const portrait = await page.screenshot({ scale: 'css' });
    writeFileSync(join(docs, 'portrait.png'), portrait);
    const portraitStats = pictureStats(portrait);
    check('portrait screenshot shows the game', notBlank(portraitStats),
      `${portraitStats.colours} colours, spread ${portraitStats.spread.toFixed(1)}`);

    // Rotation: the canvas follows the viewport.
    await page.setViewportSize(LANDSCAPE);
    await page.waitForTimeout(800);
    s = await state(page);
    // The game may have lowered its resolution to keep up by now.
    check('the canvas follows a rotation', s.width > s.height && s.width >= 844 && s.width <= 1688,
      `${s.width}x${s.height}`);
    const landscape = await page.screenshot({ scale: 'css' });
    writeFileSync(join(docs, 'landscape.png'), landscape);
    const landscapeStats = pictureStats(landscape);
    check('landscape screenshot shows the game', notBlank(landscapeStats),
      `${landscapeStats.colours} colours, spread ${landscapeStats.spread.toFixed(1)}`);
    // A notch: the page's safe-area insets reach the game in canvas pixels.
    // (Headless Chromium has no notch; the page's probe takes a stand-in.)
    await page.evaluate(() => {
      document.documentElement.style.setProperty('--neon-safe-left', '47px');
      document.documentElement.style.setProperty('--neon-safe-right', '47px');
      document.documentElement.style.setProperty('--neon-safe-bottom', '21px');
    });
    await page.waitForTimeout(300);
    s = await state(page);
    const ratio = s.width / LANDSCAPE.width;
    const [left, top, right, bottom] = s.safeArea || [];
    check('the page hands its safe-area insets to the game',
      Math.abs(left - 47 * ratio) < 1 && top === 0 && Math.abs(right - 47 * ratio) < 1 && Math.abs(bottom - 21 * ratio) < 1,
      `${(s.safeArea || []).map((v) => v.toFixed(1)).join(', ')} canvas pixels at ${ratio.toFixed(2)} per CSS pixel`);
    await page.evaluate(() => {
      for (const edge of ['left', 'right', 'bottom']) document.documentElement.style.removeProperty(`--neon-safe-${edge}`);
    });
    // (Below about 100 pixels headless Chromium itself stops sending frames.)
    await page.setViewportSize({ width: 160, height: 100 });
    await page.waitForTimeout(400);
    const tinyFrames = await frameCount(page);
    await page.waitForTimeout(500);
    s = await state(page);
    check('a tiny viewport keeps the game running', (await frameCount(page)) > tinyFrames + 5 && s.width >= 160 && s.width <= 320,
      `${s.width}x${s.height}`);
    await page.setViewportSize(PORTRAIT);
    await page.waitForTimeout(500);

    // Hidden page: the game's own pause screen opens (no page overlay over
    // it), stays when the page is shown again, and the player resumes from it.
    const setHidden = (hidden) =>
      page.evaluate((value) => {
        Object.defineProperty(document, 'hidden', { value, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: value ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    const drivingBefore = await running(page);
    await setHidden(true);
    const hiddenState = await state(page);
    await page.waitForTimeout(300);
    await setHidden(false);
    await page.waitForTimeout(600);
    const shownState = await state(page);
    const pageLayers = await page.evaluate(() =>
      Array.from(document.querySelectorAll('.layer')).filter((layer) => !layer.classList.contains('hidden')).map((layer) => layer.id));
    const resume = shownState.controls && shownState.controls.pauseResume;
    if (resume) {
      const scale = PORTRAIT.width / shownState.width;
      await tap(cdp, resume[0] * scale, resume[1] * scale);
      await page.waitForTimeout(500);
    }
    const resumedState = await state(page);
    const pauseControlsLeft = Object.keys(resumedState.controls || {}).filter((name) => /^(pauseResume|pauseRetry|pauseMenu|masterSlider|musicSlider|vhsToggle|settingsClose)$/.test(name));
    check('hiding the page opens the game\'s pause screen, and the player resumes from it',
      drivingBefore && hiddenState.car.paused && shownState.car.paused && !!resume && pageLayers.length === 0 &&
        pauseControlsLeft.length === 0 && (await running(page)),
      `paused when hidden ${hiddenState.car.paused}, pause screen ${!!resume}, page layers [${pageLayers}], ` +
        `controls after resuming [${Object.keys(resumedState.controls || {})}]`);

    // Skipping level 1 through the skip offer: "Watch ad", the rewarded test
    // ad with its countdown, its close control tapped, level 2 starts.
    await tapControl(page, cdp, 'skipButton', PORTRAIT);
    const offer = await waitFor(page, 'skipAccept', 5000);
    const offerSizes = fingerSized(offer, ['skipAccept', 'skipDecline'], PORTRAIT);
    await tapControl(page, cdp, 'skipAccept', PORTRAIT);
    const rewarded = await waitFor(page, 'adClose', 10000);
    const rewardedSize = fingerSized(rewarded, ['adClose'], PORTRAIT);
    const rewardedAt = Date.now();
    const rewardedLinesFrom = lines.length;
    // The countdown runs (5 s by default in ads.json) down to the reward.
    const countdown = [];
    for (let i = 0; i < 40 && countdown[countdown.length - 1] !== 'earned'; i++) {
      const now = await state(page);
      const text = (now && now.adCountdown) || '';
      const reading = /Reward earned/.test(text) ? 'earned' : (/Reward in (\d+) s/.exec(text) || [])[1] || text;
      if (countdown[countdown.length - 1] !== reading) countdown.push(reading);
      await page.waitForTimeout(250);
    }
    const countingDown = countdown.length >= 4 && countdown[countdown.length - 1] === 'earned' &&
      countdown.slice(0, -1).every((seconds, i, all) => /^\d+$/.test(seconds) && (i === 0 || Number(seconds) < Number(all[i - 1])));
    await tapControl(page, cdp, 'adClose', PORTRAIT);
    const level2 = await playOn(page, cdp, PORTRAIT, async (now) => now.level === 2 && !now.controls.adClose && (await running(page)));
    // (The first visit runs without a trace, which would make its address
    // another than the one the service worker keeps: the game's lines.)
    const adLines = lines.slice(rewardedLinesFrom);
    const rewardLine = adLines.findIndex((line) => /Rewarded ad rewarded the user/.test(line));
    const closedLine = adLines.findIndex((line) => /Rewarded ad full screen content closed/.test(line));
    check('the skip offer\'s "Watch ad" by touch: the test ad counts down, its CLOSE (48x48 CSS px at least) ends it, level 2 starts',
      offerSizes.ok && !!rewarded && rewardedSize.ok && countingDown && rewardLine >= 0 && closedLine >= 0 && level2.ok,
      `${offerSizes.detail}; ${rewardedSize.detail}; countdown ${countdown.join(' ')}, reward ${rewardLine >= 0}, closed ${closedLine >= 0} ` +
        `after ${((Date.now() - rewardedAt) / 1000).toFixed(1)} s; level ${(await state(page)).level}` +
        `${level2.tapped.length ? `, then tapped ${level2.tapped}` : ''}`);

    // The session recording is in the saves folder, copied to the browser's
    // storage about once a second: a reload finds all but the last seconds.
    const recorded = await page.evaluate(() =>
      FS.readdir('/saves/recordings').filter((name) => name.endsWith('.nrrec'))
        .map((name) => [name, FS.stat('/saves/recordings/' + name).size]));
    await page.waitForTimeout(2500);

    // Progress over a reload: the autopilot finishes level 1, which stores
    // its cubes; after a reload the game has them from the browser storage.
    // (No ads here: they would pause the car.)
    // The remote configuration served beside the game asks for a review
    // after the first level completed (through the service worker, which
    // asks the network first).
    const remoteConfig = readFileSync(join(served, 'remote-config.json'), 'utf8');
    writeFileSync(join(served, 'remote-config.json'), '{"AdCooldown": 40, "ReviewCooldown": 1, "OpenAd": true}');
    await page.goto(`${url}?${TRACE_ARGS}%20--level%201%20--autopilot%20--ads%20off`);
    await firstFrame(page);
    const kept = await page.evaluate((names) => names.map(([name]) => {
      try {
        return FS.stat('/saves/recordings/' + name).size;
      } catch (error) {
        return -1;
      }
    }), recorded).catch(() => []);
    check('the session recording is kept over a reload', recorded.length === 1 && kept.length === 1 && kept[0] >= recorded[0][1] &&
      recorded[0][1] > 0, `${recorded.map(([name, size]) => `${name} ${size} bytes`)} -> ${kept} bytes`);
    await firstFrame(page);
    await page.waitForFunction(() => {
      const now = window.neon.state();
      return now && now.saved && Object.keys(now.saved).some((key) => key.startsWith('datacubes-0'));
    }, null, { timeout: 90000, polling: 500 });
    const savedBefore = (await state(page)).saved;
    // The review dialog after the level, closed by a tap.
    const reviewState = await waitFor(page, 'reviewClose', 15000);
    const reviewSizes = fingerSized(reviewState, ['reviewRate', 'reviewDecline', 'reviewClose'], PORTRAIT);
    await tapControl(page, cdp, 'reviewClose', PORTRAIT);
    const reviewGone = await waitFor(page, (now) => !now.controls.reviewClose, 5000);
    const reviewTrace = await readTrace(page);
    const answered = reviewTrace.filter((line) => line.kind === 'review' && line.event === 'answered');
    const fetched = reviewTrace.filter((line) => line.kind === 'config' && line.event === 'fetched' && line.source === 'remote');
    check('the remote configuration beside the game asks for the review; its dialog (48x48 CSS px controls at least) closes by a tap',
      fetched.length === 1 && !!reviewState && reviewSizes.ok && !!reviewGone && answered.length === 1 && answered[0].choice === 'close',
      `${reviewSizes.detail}; answered ${JSON.stringify(answered.map((line) => line.choice))}` +
        (reviewState ? '' : `; trace: ${reviewTrace.filter((line) => /config|review|level/.test(line.kind)).map((line) => JSON.stringify(line)).join(' ')}`));
    writeFileSync(join(served, 'remote-config.json'), remoteConfig);
    await page.waitForFunction(() => !Module.neonSaves.flushing && Module.neonSaves.flushed > 0, null, { timeout: 10000 });
    await page.goto(url);
    await firstFrame(page);
    const savedAfter = (await state(page)).saved;
    check('progress survives a reload', savedAfter['datacubes-0'] === savedBefore['datacubes-0'] &&
      savedAfter['datacubes-0'] > 0, JSON.stringify(savedAfter));

    // Installable: Chromium's own reading of the manifest.
    const manifest = await cdp.send('Page.getAppManifest');
    const parsed = JSON.parse(manifest.data || '{}');
    const manifestErrors = (manifest.errors || []).map((error) => error.message);
    const icons = parsed.icons || [];
    const iconSizes = [];
    for (const icon of icons) {
      const response = await page.request.get(new URL(icon.src, manifest.url).href);
      const body = await response.body();
      iconSizes.push(`${body.readUInt32BE(16)}x${body.readUInt32BE(20)}`);
      if (`${body.readUInt32BE(16)}x${body.readUInt32BE(20)}` !== icon.sizes) manifestErrors.push(`${icon.src} is not ${icon.sizes}`);
    }
    let installErrors = [];
    try {
      // A test context is an incognito one, which Chromium never installs from.
      installErrors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors
        .map((error) => error.errorId)
        .filter((id) => id !== 'in-incognito');
    } catch (error) {
      installErrors = [`no installability check: ${error.message}`];
    }
    check('the manifest is valid and the app installable',
      manifestErrors.length === 0 && installErrors.length === 0 && parsed.name === 'Neon Road' && parsed.short_name &&
        parsed.display === 'fullscreen' && parsed.orientation === 'any' && parsed.theme_color && parsed.background_color &&
        iconSizes.includes('192x192') && iconSizes.includes('512x512'),
      [...manifestErrors, ...installErrors].join('; ') || `icons ${iconSizes.join(', ')}`);

    // Offline: with the network cut, a reload still plays from the cache.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 10000 });
    await context.setOffline(true);
    await page.reload();
    let offlineOk = false;
    try {
      await firstFrame(page, 20000);
      const before = await frameCount(page);
      await page.waitForTimeout(500);
      offlineOk = (await frameCount(page)) > before;
    } catch {}
    check('a reload with the network cut still plays', offlineOk);
    // A deeper address under the game, offline: the game, not a page whose files all fail.
    let deepOk = false;
    try {
      await page.goto(`${url}level/3/?args=--level%202`);
      await firstFrame(page, 20000);
      deepOk = (await state(page)).level === 2;
    } catch {}
    check('a deeper address, offline, opens the game', deepOk, page.url());
    await context.setOffline(false);

    // A new version: its service worker takes over and leaves only its own cache.
    const worker = readFileSync(join(served, 'sw.js'), 'utf8');
    const oldCache = /const CACHE = '([^']+)'/.exec(worker)[1];
    writeFileSync(join(served, 'sw.js'), worker.replace(oldCache, 'neonroad-next-version'));
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
    let cachesAfter = [];
    for (let i = 0; i < 60; i++) {
      cachesAfter = await page.evaluate(() => caches.keys());
      if (cachesAfter.length === 1 && cachesAfter[0] === 'neonroad-next-version') break;
      await page.waitForTimeout(250);
    }
    // What the player needs is the game's first frame: the page's "load" can
    // wait on a file the new worker is still checking, once in a while for
    // longer than the default 30 s on a busy machine.
    await page.reload({ waitUntil: 'domcontentloaded' });
    await firstFrame(page);
    check('a new version replaces the cache', cachesAfter.length === 1 && cachesAfter[0] === 'neonroad-next-version',
      `${oldCache} -> ${cachesAfter.join(', ')}`);
    await context.close();

    // Consent refused by a tap: no ad is ever requested, and "Watch ad"
    // on the skip offer shows none.
    const refusedContext = await browser.newContext(phone(PORTRAIT));
    const refusedPage = await refusedContext.newPage();
    const refusedLines = [];
    watch(refusedPage, refusedLines);
    const refusedCdp = await refusedContext.newCDPSession(refusedPage);
    await refusedPage.goto(`${url}?${TRACE_ARGS}%20--level%201`);
    await firstFrame(refusedPage);
    const asked = await waitFor(refusedPage, 'consentRefuse', 10000);
    await tapControl(refusedPage, refusedCdp, 'consentRefuse', PORTRAIT);
    const refused = await waitFor(refusedPage, (now) => now.saved.adConsent === 2 && !now.controls.consentRefuse, 5000);
    const driving = await playOn(refusedPage, refusedCdp, PORTRAIT, async (now) =>
      !!now.controls.skipButton && (await running(refusedPage)), 20000);
    await tapControl(refusedPage, refusedCdp, 'skipButton', PORTRAIT);
    const refusedOffer = await waitFor(refusedPage, 'skipAccept', 5000);
    await tapControl(refusedPage, refusedCdp, 'skipAccept', PORTRAIT);
    const noAd = !(await waitFor(refusedPage, 'adClose', 4000));
    const refusedTrace = await readTrace(refusedPage);
    const requests = refusedTrace.filter((line) => line.kind === 'ad' && line.event === 'request');
    const consentLines = refusedTrace.filter((line) => line.kind === 'consent' && line.event === 'answered' && line.answer === 'refused');
    check('consent refused by a tap: kept, no ad requested, "Watch ad" shows none',
      !!asked && !!refused && driving.ok && !!refusedOffer && noAd && requests.length === 0 && consentLines.length === 1 &&
        refusedTrace.length > 0,
      `asked ${!!asked}, driving ${driving.ok}, offer ${!!refusedOffer}, no ad shown ${noAd}, ` +
        `adConsent ${refused && refused.saved.adConsent}, ${requests.length} ad requests, consent answered ${consentLines.length === 1 ? 'refused' : JSON.stringify(consentLines)}, ` +
        `${refusedTrace.length} trace lines`);
    const refusedErrors = refusedLines.filter((line) => line.startsWith('pageerror'));
    if (refusedErrors.length) lines.push(...refusedErrors);
    await refusedContext.close();

    // Storage refused (private browsing): a clear message, and the game plays on.
    const privateContext = await browser.newContext(phone(PORTRAIT));
    await privateContext.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', {
        get: () => ({ open: () => { throw new DOMException('The user denied permission', 'SecurityError'); } }),
      });
    });
    const privatePage = await privateContext.newPage();
    await privatePage.goto(url);
    await firstFrame(privatePage);
    const privateNotice = await privatePage.isVisible('#notice');
    const privateFrames = await frameCount(privatePage);
    await privatePage.waitForTimeout(500);
    const privateState = await state(privatePage);
    check('refused storage: a message, and the game plays on',
      privateNotice && privateState.persistentSaves === false && (await frameCount(privatePage)) > privateFrames);
    await privateContext.close();

    // No WebGL 2: a message instead of a dead canvas.
    const oldContext = await browser.newContext(phone(PORTRAIT));
    await oldContext.addInitScript(() => {
      delete window.WebGL2RenderingContext;
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };
    });
    const oldPage = await oldContext.newPage();
    await oldPage.goto(url);
    await oldPage.waitForSelector('#failed:not(.hidden)', { timeout: 10000 }).catch(() => {});
    const oldText = (await oldPage.textContent('#failed-text').catch(() => '')) || '';
    check('no WebGL 2: a clear message', (await oldPage.isVisible('#failed')) && /WebGL 2/.test(oldText));
    await oldContext.close();

    // Any part of the game that cannot be downloaded (no connection, or the
    // server fails it): a message with "Try again", not a loading bar for
    // ever; "Try again" once the part is there starts the game.
    for (const file of ['index.js', 'index.wasm', 'index.data']) {
      for (const how of ['no connection', 'HTTP 500']) {
        const cutContext = await browser.newContext(phone(PORTRAIT));
        const cut = (route) =>
          how === 'no connection' ? route.abort('internetdisconnected') : route.fulfill({ status: 500, body: 'down' });
        await cutContext.route(`**/${file}`, cut);
        const cutPage = await cutContext.newPage();
        await cutPage.goto(url);
        await cutPage.waitForSelector('#failed:not(.hidden)', { timeout: 15000 }).catch(() => {});
        const cutText = (await cutPage.textContent('#failed-text').catch(() => '')) || '';
        const shown = (await cutPage.isVisible('#failed')) && /download/.test(cutText) &&
          (await cutPage.isVisible('#reload')) && /Try again/.test(await cutPage.textContent('#reload'));
        let again = false;
        if (shown && how === 'HTTP 500') {
          await cutContext.unroute(`**/${file}`, cut);
          await cutPage.click('#reload');
          again = await firstFrame(cutPage, 20000).then(() => true, () => false);
        }
        check(`${file} fails (${how}): a clear message with "Try again"${how === 'HTTP 500' ? ', which then plays' : ''}`,
          shown && (how !== 'HTTP 500' || again), cutText);
        await cutContext.close();
      }
    }

    // The browser takes the WebGL context back in the middle of a level (a
    // phone's GPU reset): the page's message, and no script error.
    const lostContext = await browser.newContext(phone(PORTRAIT));
    const lostPage = await lostContext.newPage();
    const lostLines = [];
    watch(lostPage, lostLines);
    await lostPage.goto(`${url}?args=--level%201%20--autopilot%20--ads%20off`);
    await firstFrame(lostPage);
    const lostDriving = await running(lostPage);
    const lostFrames = await frameCount(lostPage);
    await lostPage.waitForFunction((frames) => window.neon.frames > frames + 30, lostFrames, { timeout: 10000 })
      .catch(() => {});
    const lostCalled = await lostPage.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl2');
      const extension = gl && gl.getExtension('WEBGL_lose_context');
      if (!extension) return false;
      extension.loseContext();
      return true;
    });
    await lostPage.waitForSelector('#failed:not(.hidden)', { timeout: 10000 }).catch(() => {});
    await lostPage.waitForTimeout(500);
    const lostText = (await lostPage.textContent('#failed-text').catch(() => '')) || '';
    const lostErrors = lostLines.filter((line) => line.startsWith('pageerror'));
    check('the WebGL context lost mid-level: the page says so, no script error',
      lostDriving && lostCalled && (await lostPage.isVisible('#failed')) && /graphics stopped/.test(lostText) &&
        lostErrors.length === 0,
      `${lostDriving} ${lostCalled} ${lostText} ${lostErrors.slice(0, 2).join(' | ')}`);
    await lostContext.close();

    // The game refuses to start (here: a level that does not exist): the reason, not a loading screen.
    const badContext = await browser.newContext(phone(PORTRAIT));
    const badPage = await badContext.newPage();
    await badPage.goto(`${url}?args=--level%20999`);
    await badPage.waitForSelector('#failed:not(.hidden)', { timeout: 15000 }).catch(() => {});
    const badText = (await badPage.textContent('#failed-text').catch(() => '')) || '';
    check('a game that cannot start says why', (await badPage.isVisible('#failed')) && /level 999/.test(badText), badText);
    await badContext.close();

    const errors = lines.filter((line) => line.startsWith('pageerror'));
    check('no script errors in the page', errors.length === 0, errors.slice(0, 3).join(' | '));
    if (failed) console.log(lines.slice(-40).join('\n'));
  } finally {
    await browser.close();
    server.close();
    rmSync(served, { recursive: true, force: true });
  }
  console.log(`web: screenshots in ${relative(root, docs)}/; ${((Date.now() - started) / 1000).toFixed(1)} s`);
  console.log(`web: ${passed} passed, ${failed} failed`);
  return failed === 0;
}

const timer = setTimeout(() => {
  console.log(`web: the test ran past 5 minutes; ${passed} passed, ${failed + 1} failed`);
  process.exit(1);
}, 300000);
main()
  .then((ok) => {
    clearTimeout(timer);
    process.exit(ok ? 0 : 1);
  })
  .catch((error) => {
    clearTimeout(timer);
    console.log(`FAIL ${error.stack || error}`);
    console.log(`web: ${passed} passed, ${failed + 1} failed`);
    process.exit(1);
  });
