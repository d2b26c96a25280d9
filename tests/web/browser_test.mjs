// Plays the web edition in a real browser the way a phone player does:
// Debian's chromium, headless with SwiftShader's WebGL 2, in a phone-shaped
// viewport with touch. Loads the page, switches the sound off in the
// settings, taps PLAY, takes a card, drags the joystick and taps pause with
// a second finger while the first still holds the stick, checks the canvas
// shows the game, reloads and checks the save survived, plays again and
// hides the page (the game pauses); then in a desktop-sized page plays with
// the mouse and walks with the keyboard; plays by keys and a gamepad (the
// Gamepad API answered by the page); and checks that nothing reached
// the console as an error.
//
//   node tests/web/browser_test.mjs BUILD_WEB_APP_DIR [--screenshot FILE]
//
// The browser is $HF_CHROMIUM, else chromium (or chromium-browser) on PATH.
// Prints "SKIPPED: ..." and exits 0 only when no browser can be started.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from '../../scripts/serve_web.mjs';

const args = process.argv.slice(2);
const appDir = args[0];
const shotAt = args.indexOf('--screenshot');
const screenshotFile = shotAt >= 0 ? args[shotAt + 1] : null;
if (!appDir || !fs.existsSync(path.join(appDir, 'index.html')) || (shotAt >= 0 && !screenshotFile)) {
  console.error('usage: node tests/web/browser_test.mjs BUILD_WEB_APP_DIR [--screenshot FILE]');
  process.exit(2);
}

function findBrowser() {
  if (process.env.HF_CHROMIUM) return process.env.HF_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch { /* not here */ }
    }
  }
  return null;
}

let failures = 0;
let passes = 0;
function check(ok, what) {
  if (ok) {
    ++passes;
    console.log(`ok: ${what}`);
  } else {
    ++failures;
    console.log(`FAILED: ${what}`);
  }
  return ok;
}

// --- PNG: enough of a decoder to tell a drawn scene from a flat colour ---
function decodePng(buf) {
  let at = 8, width = 0, height = 0, colorType = 0;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at);
    const type = buf.toString('ascii', at + 4, at + 8);
    const body = buf.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8) throw new Error('PNG bit depth ' + body[8]);
      colorType = body[9];
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + len;
  }
  const bpp = colorType === 6 ? 4 : colorType === 2 ? 3 : 0;
  if (!bpp) throw new Error('PNG colour type ' + colorType);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? out[y * stride + x - bpp] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? out[(y - 1) * stride + x - bpp] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, bpp, pixels: out };
}

// Distinct colours (quantised) and how much of the picture the commonest covers.
function colourSpread(png) {
  const counts = new Map();
  const n = png.width * png.height;
  for (let i = 0; i < n; ++i) {
    const o = i * png.bpp;
    const key = ((png.pixels[o] >> 3) << 10) | ((png.pixels[o + 1] >> 3) << 5) | (png.pixels[o + 2] >> 3);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  let top = 0;
  for (const c of counts.values()) top = Math.max(top, c);
  return { colours: counts.size, topShare: top / n };
}

// --- the page ---
async function probe(page) {
  return page.evaluate(() => {
    if (!window.Module || !Module.calledRun || !Module._hf_probe) return null;
    const p = JSON.parse(Module.UTF8ToString(Module._hf_probe()));
    const r = Module.canvas.getBoundingClientRect();
    // Screen pixels from the bottom-left to the page's CSS pixels.
    // Widgets come as [x, y, half width] in screen pixels from the bottom-left.
    p.toPage = (w) => [r.left + (w[0] * r.width) / p.screen[0], r.top + ((p.screen[1] - w[1]) * r.height) / p.screen[1],
      (w[2] * r.width) / p.screen[0]];
    for (const k of Object.keys(p)) if (Array.isArray(p[k]) && k !== 'screen' && k !== 'hero') p[k] = p.toPage(p[k]);
    delete p.toPage;
    return p;
  });
}

async function waitFor(page, what, test, timeoutMs = 60000) {
  const until = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < until) {
    last = await probe(page);
    if (last && test(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; the game said ${JSON.stringify(last)}`);
}

async function main() {
  const executablePath = findBrowser();
  if (!executablePath) {
    console.log('SKIPPED: no chromium on PATH and HF_CHROMIUM not set (scripts/setup.sh installs Debian\'s chromium)');
    return 0;
  }
  const launchArgs = [
    // WebGL 2 in software, where there is no GPU.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    // Nothing but localhost: no background traffic, no updates, no sign-in.
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--autoplay-policy=user-gesture-required',
  ];
  let browser;
  try {
    browser = await chromium.launch({ executablePath, headless: true, args: launchArgs });
  } catch (e) {
    console.log(`SKIPPED: ${executablePath} could not be started (${String(e.message).split('\n')[0]})`);
    return 0;
  }
  const { server, port } = await serve(appDir);
  const url = `http://127.0.0.1:${port}/`;
  const errors = [];
  try {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
    page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
    page.on('requestfailed', (r) => errors.push(`request: ${r.url()} ${r.failure()?.errorText}`));
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) =>
      cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y, id]) => ({ x, y, id })) });

    await page.goto(url);
    check(await page.evaluate(() => !!document.createElement('canvas').getContext('webgl2')), 'the browser offers WebGL 2');
    let p = await waitFor(page, 'the menu', (s) => s.start && s.settings);
    const canvasBox = await page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return { w: r.width, h: r.height, pw: Module.canvas.width, ph: Module.canvas.height, dpr: devicePixelRatio };
    });
    check(canvasBox.w === 390 && canvasBox.h === 844, `the canvas fills the phone screen (${canvasBox.w} x ${canvasBox.h} CSS px)`);
    check(canvasBox.pw === 780 && canvasBox.ph === 1688, `the canvas draws at the pixel ratio (${canvasBox.pw} x ${canvasBox.ph})`);
    check(await page.evaluate(() => document.getElementById('cover').style.display === 'none'), 'the loading cover is gone');

    // The settings: sound off, a change the save must keep.
    check(p.prefs.SoundOn === undefined || p.prefs.SoundOn === 1, 'a new player has the sound on');
    const tap = (w) => page.touchscreen.tap(w[0], w[1]);
    await tap(p.settings);
    p = await waitFor(page, 'the sound switch', (s) => s.sound);
    await tap(p.sound);
    p = await waitFor(page, 'the sound switched off', (s) => s.prefs.SoundOn === 0);
    check(p.prefs.SoundOn === 0 && p.prefs.MusicOn === 0, 'a tap on the sound switch turns sound and music off');
    await tap(p.settings);  // close the list again

    // PLAY, then a card.
    p = await waitFor(page, 'PLAY', (s) => s.start);
    await tap(p.start);
    p = await waitFor(page, 'the first choice of skills', (s) => s.card);
    check(true, 'a touch on PLAY opens the choice of skills');
    await tap(p.card);
    p = await waitFor(page, 'the run', (s) => !s.card && s.state === 'Play' && s.joystick);
    check(true, 'a touch on a card takes it');

    // The joystick: held and dragged to the right; the hero walks right.
    const [jx, jy, jr] = p.joystick;
    const before = p.hero;
    await touch('touchStart', [[jx, jy, 1]]);
    for (let i = 1; i <= 8; ++i) {
      await touch('touchMove', [[jx + (jr * 0.9 * i) / 8, jy, 1]]);
      await page.waitForTimeout(30);
    }
    await page.waitForTimeout(1200);
    p = await probe(page);
    check(!p.frozen && p.hero[0] > before[0] + 0.5,
      `dragging the joystick right walks the hero right (x ${before[0]} -> ${p.hero[0]})`);

    // The canvas shows the game, not a flat colour.
    const shot = await page.screenshot();
    const spread = colourSpread(decodePng(shot));
    check(spread.colours > 40 && spread.topShare < 0.9,
      `the canvas shows the game (${spread.colours} colours, the commonest on ${(spread.topShare * 100).toFixed(0)}%)`);
    if (screenshotFile) fs.writeFileSync(screenshotFile, shot);

    // A second finger taps pause while the first still holds the stick.
    // (A touchEnd lists the fingers that lift.)
    const held = [jx + jr * 0.9, jy, 1];
    await touch('touchStart', [held, [p.pause[0], p.pause[1], 2]]);
    await touch('touchEnd', [[p.pause[0], p.pause[1], 2]]);
    p = await waitFor(page, 'the pause', (s) => s.frozen, 5000);
    check(p.frozen && p.state === 'Pause', 'a tap with a second finger on pause, the stick still held, pauses the game');
    await touch('touchEnd', [held]);

    // A reload keeps the save.
    await page.waitForTimeout(1500);  // past the autosave's interval
    await page.reload();
    p = await waitFor(page, 'the menu after the reload', (s) => s.start);
    check(p.prefs.SoundOn === 0 && p.prefs.MusicOn === 0, `the save survived the reload (SoundOn=${p.prefs.SoundOn})`);
    const stored = await page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('/save');
      open.onsuccess = () => {
        const db = open.result;
        const req = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        req.onsuccess = () => resolve(req.result.map(String));
        req.onerror = () => resolve([]);
      };
      open.onerror = () => resolve([]);
    }));
    check(stored.includes('/save/prefs.dat'), `the save is in IndexedDB (${stored.join(', ')})`);

    // A hidden page (another tab, the home screen) pauses a run in play.
    await tap(p.start);
    p = await waitFor(page, 'the choice after the reload', (s) => s.card);
    await tap(p.card);
    p = await waitFor(page, 'the tap to continue', (s) => !s.card && s.state === 'Play');
    await page.touchscreen.tap(195, 500);  // anywhere off the buttons
    p = await waitFor(page, 'the run going on', (s) => s.state === 'Play' && !s.frozen, 5000);
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    p = await waitFor(page, 'the pause of a hidden page', (s) => s.state === 'Pause', 5000);
    check(p.frozen, 'hiding the page pauses the game, as a lost focus does');

    await context.close();

    // A desktop browser: the mouse taps and the keyboard walks.
    const desk = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const dpage = await desk.newPage();
    dpage.on('console', (m) => { if (m.type() === 'error') errors.push(`console (desktop): ${m.text()}`); });
    dpage.on('pageerror', (e) => errors.push(`page (desktop): ${e.message}`));
    await dpage.goto(url);
    p = await waitFor(dpage, 'the menu on the desktop', (s) => s.start);
    await dpage.mouse.click(p.start[0], p.start[1]);
    p = await waitFor(dpage, 'the choice on the desktop', (s) => s.card);
    await dpage.mouse.click(p.card[0], p.card[1]);
    p = await waitFor(dpage, 'the run on the desktop', (s) => !s.card && s.state === 'Play');
    await dpage.mouse.click(p.joystick[0], p.joystick[1]);  // the first touch starts the action
    const from = (await waitFor(dpage, 'the action', (s) => !s.frozen, 5000)).hero;
    await dpage.keyboard.down('KeyA');
    await dpage.waitForTimeout(1200);
    await dpage.keyboard.up('KeyA');
    p = await probe(dpage);
    check(p.hero[0] < from[0] - 0.5, `on the desktop the mouse plays and A walks the hero left (x ${from[0]} -> ${p.hero[0]})`);
    await desk.close();

    // Keys and a gamepad only (the Gamepad API answered by a pad of the
    // page's own, in the standard mapping).
    const padCtx = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const gpage = await padCtx.newPage();
    gpage.on('console', (m) => { if (m.type() === 'error') errors.push(`console (pad): ${m.text()}`); });
    gpage.on('pageerror', (e) => errors.push(`page (pad): ${e.message}`));
    await gpage.addInitScript(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
        axes: [0, 0, 0, 0], buttons };
      Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [window.testPad, null, null, null] });
    });
    const padButton = async (i) => {
      await gpage.evaluate((b) => { testPad.buttons[b].pressed = true; testPad.buttons[b].value = 1; }, i);
      await gpage.waitForTimeout(250);
      await gpage.evaluate((b) => { testPad.buttons[b].pressed = false; testPad.buttons[b].value = 0; }, i);
      await gpage.waitForTimeout(250);
    };
    await gpage.goto(url);
    await waitFor(gpage, 'the menu for keys', (s) => s.start);
    await gpage.keyboard.press('Enter');
    p = await waitFor(gpage, 'the cards after Enter', (s) => s.card && s.otherCard && s.highlight === 0);
    check(true, 'Enter presses PLAY and the highlight shows on the first card');
    await gpage.keyboard.press('ArrowRight');
    p = await waitFor(gpage, 'the highlight moved', (s) => s.highlight === 1, 5000);
    await gpage.keyboard.press('Enter');
    p = await waitFor(gpage, 'the card taken by Enter', (s) => !s.card && s.state === 'Play' && s.frozen, 5000);
    check(true, 'the arrow moves the highlight and Enter takes the card');
    await gpage.keyboard.press('Enter');
    const padFrom = (await waitFor(gpage, 'the run after Enter', (s) => !s.frozen, 5000)).hero;
    check(true, 'Enter taps to continue');
    await gpage.evaluate(() => { testPad.axes[0] = 1; });
    await gpage.waitForTimeout(1200);
    await gpage.evaluate(() => { testPad.axes[0] = 0; });
    p = await probe(gpage);
    check(p.hero[0] > padFrom[0] + 0.5, `the pad's left stick walks the hero right (x ${padFrom[0]} -> ${p.hero[0]})`);
    await padButton(9);  // Start
    p = await waitFor(gpage, 'the pause by Start', (s) => s.state === 'Pause', 5000);
    await padButton(9);
    p = await waitFor(gpage, 'the resume by Start', (s) => s.state === 'Play', 5000);
    check(true, "the pad's Start pauses and resumes");
    await padCtx.close();

    // A browser without WebGL 2 gets a message, not a broken page.
    const bare = await chromium.launch({ executablePath, headless: true, args: [...launchArgs, '--disable-3d-apis'] });
    try {
      const bpage = await (await bare.newContext({ viewport: { width: 390, height: 844 } })).newPage();
      await bpage.goto(url);
      const said = await bpage.evaluate(() => document.getElementById('status').textContent);
      check(/needs WebGL 2/.test(said), `without WebGL 2 the page says so ("${said.slice(0, 40)}...")`);
    } finally {
      await bare.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  check(errors.length === 0, `no error reached the console${errors.length ? ':\n  ' + errors.join('\n  ') : ''}`);
  console.log(`${passes} passed, ${failures} failed`);
  return failures ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
  console.log(`FAILED: ${e.stack || e}`);
  console.log(`${passes} passed, ${failures + 1} failed`);
  process.exit(1);
});
