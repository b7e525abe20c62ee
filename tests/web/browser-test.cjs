// The browser build in a real browser: Debian's Chromium, headless with its software WebGL,
// driven over the DevTools protocol (puppeteer-core). As a phone (390x844, pixel ratio 3,
// touch) it opens the page upright and in landscape and looks at the first frames, plays the
// first tutorial steps with touch drags alone until the dollars rise (with a notch's insets
// in between, which must reach the game), then checks that the
// progress survives a reload, a closed and reopened browser profile, and an offline reload
// (the service worker's copy). No console error may appear on the way.
//
//   node tests/web/browser-test.cjs BUILD_DIR OUT_DIR
//
// BUILD_DIR holds the page (build/web); pictures and measurements go to OUT_DIR. Needs
// puppeteer-core on NODE_PATH and chromium on PATH (or GORVEX_CHROMIUM). GORVEX_WEB_FPS_SECONDS
// sets how long the frame rate is measured (30 s).
'use strict';
const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const [buildDir, outDir] = process.argv.slice(2);
if (!buildDir || !outDir) {
  console.error('usage: browser-test.cjs BUILD_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const fpsSeconds = Number(process.env.GORVEX_WEB_FPS_SECONDS || 30);

const UPRIGHT = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };
const LANDSCAPE = { ...UPRIGHT, width: 844, height: 390, isLandscape: true };
const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36';

// ---------------------------------------------------------------- the page's server

function startServer() {
  const server = childProcess.spawn('python3', [path.join(__dirname, '..', '..', 'web', 'serve.py'), buildDir, '127.0.0.1', '0', '--quiet'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.stdout.on('data', (chunk) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(chunk));
      if (m) resolve({ process: server, url: `http://127.0.0.1:${m[1]}/` });
    });
    server.on('exit', (code) => reject(new Error(`the page's server ended (${code})`)));
  });
}

// ---------------------------------------------------------------- the browser

function chromiumPath() {
  if (process.env.GORVEX_CHROMIUM) return process.env.GORVEX_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (set GORVEX_CHROMIUM)');
}

const consoleErrors = [];

async function launch(profile) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--no-first-run', '--disable-sync', '--disable-quic'];
  // Chromium will not start as root without it; it turns its protection off, so only then.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, userDataDir: profile, args });
}

async function openPage(browser, url, view) {
  const page = await browser.newPage();
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push(`uncaught: ${e.message}`));
  await page.emulate({ viewport: view, userAgent: PHONE_AGENT });
  const opened = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await waitForFirstFrame(page);
  return { page, openedMs: Date.now() - opened };
}

async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.gorvex && window.gorvex.firstFrameMs !== null, { timeout: 60000 });
}

const probe = (page) => page.evaluate(() => gorvex.probe());

// Waits until the game has drawn `count` more frames.
async function framesLater(page, count) {
  const start = (await probe(page)).frames;
  await page.waitForFunction((n) => gorvex.probe().frames >= n, { timeout: 60000 }, start + count);
}

// ---------------------------------------------------------------- pictures

// The RGB pixels of a PNG that Chromium wrote (8-bit RGB or RGBA, not interlaced).
function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'PNG bit depth');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, `PNG colour type ${body[9]}`);
      assert.equal(body[12], 0, 'PNG interlacing');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 3);
  const previous = Buffer.alloc(stride);
  const line = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; ++x) line.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
    line.copy(previous);
  }
  return { width, height, pixels };
}

// A picture of the world with the interface over it: many colours, none of them covering
// nearly everything (a blank, an error or a lone clear colour would), the ground's green
// among them, and the interface's dark panels in the top part.
function checkPicture(file, view) {
  const { width, height, pixels } = decodePng(fs.readFileSync(file));
  assert.equal(width, view.width * view.deviceScaleFactor, `${file}: width`);
  assert.equal(height, view.height * view.deviceScaleFactor, `${file}: height`);
  const counts = new Map();
  let green = 0, darkTop = 0;
  for (let i = 0; i < width * height; ++i) {
    const r = pixels[i * 3], g = pixels[i * 3 + 1], b = pixels[i * 3 + 2];
    const key = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    counts.set(key, (counts.get(key) || 0) + 1);
    if (g > r + 20 && g > b + 40) ++green;
    if (i < width * (height >> 2) && r < 50 && g < 50 && b < 80) ++darkTop;
  }
  const largest = Math.max(...counts.values()) / (width * height);
  const summary = { colours: counts.size, largestShare: Number(largest.toFixed(3)), greenShare: Number((green / (width * height)).toFixed(3)),
    darkTopShare: Number((darkTop / (width * (height >> 2))).toFixed(3)) };
  console.log(`browser-test: ${path.basename(file)}: ${JSON.stringify(summary)}`);
  assert.ok(summary.colours > 200, `${file}: only ${summary.colours} colours`);
  assert.ok(largest < 0.9, `${file}: one colour covers ${largest}`);
  assert.ok(summary.greenShare > 0.05, `${file}: no ground to be seen`);
  assert.ok(summary.darkTopShare > 0.01, `${file}: no interface panel at the top`);
}

// ---------------------------------------------------------------- playing with a finger

// Holds a finger down in the middle of the screen and leans it toward the arrow on the
// ground (the tutorial's, or the one home), as a player follows it, until the dollars rise.
async function playUntilDollarsRise(page, view, timeoutMs) {
  const cx = view.width / 2, cy = view.height * 0.6, reach = Math.min(view.width, view.height) * 0.18;
  let down = false;
  const start = Date.now();
  let last = await probe(page);
  const before = last.dollars;
  while (Date.now() - start < timeoutMs) {
    last = await probe(page);
    if (last.dollars > before) break;
    if (last.arrow) {
      const length = Math.hypot(last.arrow.x, last.arrow.z) || 1;
      if (!down) {
        await page.touchscreen.touchStart(cx, cy);
        down = true;
      }
      await page.touchscreen.touchMove(cx + reach * last.arrow.x / length, cy - reach * last.arrow.z / length);
    } else if (down) {
      await page.touchscreen.touchEnd();  // no arrow: stand still (next to a rock it mines)
      down = false;
    }
    await sleep(200);
  }
  if (down) await page.touchscreen.touchEnd();
  return { before, after: last.dollars, seconds: (Date.now() - start) / 1000, texts: last.texts };
}

// ---------------------------------------------------------------- the run

async function hideAndShow(page) {
  // What a phone does when the player switches apps: the page goes hidden, then shows again.
  await page.evaluate(() => {
    const set = (state) => {
      Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
      Object.defineProperty(document, 'hidden', { value: state === 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    set('hidden');
    window.gorvexHiddenProbe = gorvex.probe();
    set('visible');
  });
  return page.evaluate(() => window.gorvexHiddenProbe);
}

// The wallet's dollars in the player's document; the dump is one JSON line per entry.
function storedDollars(dump) {
  for (const line of dump.split('\n')) {
    if (!line) continue;
    const entry = JSON.parse(line);
    if (entry.key === 'PlayerData') return JSON.parse(entry.value).resources.Dollars;
  }
  return null;
}

async function main() {
  const results = {};
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gorvex-web-profile-'));
  let server = await startServer();
  let browser = await launch(profile);
  try {
    // Upright, as a phone is held: the first frame, a picture of it.
    let { page, openedMs } = await openPage(browser, server.url, UPRIGHT);
    results.firstFrameMs = Math.round(await page.evaluate(() => gorvex.firstFrameMs));
    results.pageOpenedMs = openedMs;
    await framesLater(page, 30);
    const upright = await probe(page);
    assert.deepEqual([upright.width, upright.height, upright.pixelRatio], [1170, 2532, 3], 'the canvas follows the page');
    assert.ok(upright.texts.length > 0, 'the interface shows texts');
    await page.screenshot({ path: path.join(outDir, 'upright.png') });
    checkPicture(path.join(outDir, 'upright.png'), UPRIGHT);
    const small = upright.buttons.filter((b) => b.width / 3 < 44 || b.height / 3 < 44);
    results.buttons = upright.buttons.length;
    results.buttonsUnder44CssPx = small.map((b) => `${b.name} ${Math.round(b.width / 3)}x${Math.round(b.height / 3)}`);
    // A fingertip is about 44 CSS pixels across: every button shown on the phone is at least that both ways.
    assert.ok(upright.buttons.length > 0, 'the page lists the buttons it shows');
    assert.deepEqual(results.buttonsUnder44CssPx, [], 'buttons under 44 CSS pixels on the phone');

    // A phone with a notch and a home indicator: the page's safe-area insets reach the game.
    const devtools = await page.createCDPSession();
    await devtools.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await framesLater(page, 20);
    const notched = await probe(page);
    assert.deepEqual(notched.safeArea, [0, 141, 0, 102], 'the safe-area insets in pixels (left, top, right, bottom)');
    await page.screenshot({ path: path.join(outDir, 'notch.png') });
    checkPicture(path.join(outDir, 'notch.png'), UPRIGHT);
    await devtools.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 0, left: 0, right: 0 } });

    // Turned to landscape: the canvas follows.
    await page.emulate({ viewport: LANDSCAPE, userAgent: PHONE_AGENT });
    await framesLater(page, 30);
    const landscape = await probe(page);
    assert.deepEqual([landscape.width, landscape.height], [2532, 1170], 'the canvas follows the turned page');
    await page.screenshot({ path: path.join(outDir, 'landscape.png') });
    checkPicture(path.join(outDir, 'landscape.png'), LANDSCAPE);

    // Upright again, played with a finger: walk to the rocks, mine, carry home, unload.
    await page.emulate({ viewport: UPRIGHT, userAgent: PHONE_AGENT });
    await framesLater(page, 10);
    const played = await playUntilDollarsRise(page, UPRIGHT, 180000);
    console.log(`browser-test: played ${played.seconds.toFixed(1)} s: dollars ${played.before} -> ${played.after}`);
    assert.ok(played.after > played.before, `the dollars did not rise (texts: ${played.texts.join(' | ')})`);
    await page.screenshot({ path: path.join(outDir, 'played.png') });

    // The frame rate while the game runs at this size.
    const samples = [];
    let previous = (await probe(page)).frames;
    for (let s = 0; s < fpsSeconds; ++s) {
      await sleep(1000);
      const now = (await probe(page)).frames;
      samples.push(now - previous);
      previous = now;
    }
    samples.sort((a, b) => a - b);
    results.medianFps = samples.length ? samples[samples.length >> 1] : null;

    // Sent to the background and back: the pause saves, and the save reaches the browser's storage.
    const hidden = await hideAndShow(page);
    assert.equal(hidden.paused, true, 'a hidden page pauses the game');
    await page.evaluate(() => gorvex.savesSettled());
    const dump = await page.evaluate(() => gorvex.savesDump());
    fs.writeFileSync(path.join(outDir, 'saves-dump.jsonl'), dump + '\n');
    const saved = storedDollars(dump);
    assert.equal(saved, hidden.dollars, 'the pause saved the dollars the game showed');

    // A reload finds the progress.
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page);
    assert.equal((await probe(page)).dollars, saved, 'the dollars after a reload');

    // So does the same profile in a browser started anew.
    await browser.close();
    browser = await launch(profile);
    ({ page } = await openPage(browser, server.url, UPRIGHT));
    assert.equal((await probe(page)).dollars, saved, 'the dollars after the browser was closed and opened again');

    // Offline (no server at all) once the service worker has the page: it still starts.
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null, { timeout: 30000 });
    server.process.kill();
    server = null;
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await waitForFirstFrame(page);
    await framesLater(page, 10);
    assert.equal((await probe(page)).dollars, saved, 'the dollars offline');
    await page.screenshot({ path: path.join(outDir, 'offline.png') });
    checkPicture(path.join(outDir, 'offline.png'), UPRIGHT);
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (server) server.process.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }

  // What the page downloads.
  for (const file of ['game.js', 'game.wasm', 'game.data']) {
    const bytes = fs.readFileSync(path.join(buildDir, file));
    results[file] = { bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  results.downloadBytes = ['game.js', 'game.wasm', 'game.data'].reduce((n, f) => n + results[f].bytes, 0);
  results.downloadGzipBytes = ['game.js', 'game.wasm', 'game.data'].reduce((n, f) => n + results[f].gzip, 0);
  fs.writeFileSync(path.join(outDir, 'measurements.json'), JSON.stringify(results, null, 2) + '\n');
  console.log(`browser-test: ${JSON.stringify(results)}`);

  assert.deepEqual(consoleErrors, [], 'console errors');
}

main().then(() => {
  console.log('browser-test: 1 passed, 0 failed');
}, (error) => {
  console.error(`browser-test: ${error.stack || error}`);
  if (consoleErrors.length) console.error(`browser-test: console errors:\n  ${consoleErrors.join('\n  ')}`);
  console.log('browser-test: 0 passed, 1 failed');
  process.exit(1);
});
