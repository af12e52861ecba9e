#!/usr/bin/env node
// Plays the browser build in headless chromium as a player on a phone would: the page loads, a drag
// merges two equal cards, a held finger marches the army through level 1, the screenshots are judged
// like the desktop's, a reload keeps the stored level and coins, and the console stays free of errors.
// It also prints the first load's size (gzipped) and the frame rate the game counts itself.
//
//   node tests/web/browser_test.js --build build-web --shot-check build/mergefront_shot_check --out DIR
//
// Exit 0 when every check holds, 1 on a failed check, 2 on a usage or set-up problem.

'use strict';

const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const kWidth = 540, kHeight = 960;  // the desktop's default screen: the same layout as its screenshots
const kFirstLoadLimit = 3 * 1024 * 1024;
const kPageFiles = ['mergefront.html', 'mergefront.js', 'mergefront.wasm', 'mergefront.data'];

function parseArgs(argv) {
  const args = {build: 'build-web', shotCheck: 'build/mergefront_shot_check', out: 'build/smoke/web',
                browser: '/usr/bin/chromium'};
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '').replace(/-(.)/g, (_, c) => c.toUpperCase());
    if (!(key in args) || i + 1 >= argv.length) usage(`unknown or incomplete argument ${argv[i]}`);
    args[key] = argv[i + 1];
  }
  return args;
}

function usage(problem) {
  console.error(`browser test: ${problem}`);
  process.exit(2);
}

const failures = [];
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures.push(what);
  return ok;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitFor(what, probe, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// The page's server: the repository's own, on a free port of this machine.
function startServer(root) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, '../../scripts/serve_web.py'), '--root', root,
                                     '--bind', '127.0.0.1', '--port', '0'],
                         {stdio: ['ignore', 'pipe', 'pipe']});
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = text.match(/http:\/\/[\d.]+:(\d+)\//);
      if (match) resolve({server, base: `http://127.0.0.1:${match[1]}/`});
    });
    server.stderr.on('data', () => {});  // one line per request
    server.on('exit', (code) => reject(new Error(`the server stopped (${code}): ${text}`)));
  });
}

async function gameState(page) {
  const text = await page.evaluate(() => UTF8ToString(Module._mf_game_state()));
  return JSON.parse(text);
}

// The screen position (CSS pixels from the top-left) of a slot given in canvas pixels from the centre.
function slotOnScreen(slot) {
  return {x: kWidth / 2 + slot.ux, y: kHeight / 2 - slot.uy};
}

function cardsOf(state) {
  return (state.world ? state.world.slots : []).filter((s) => s.card);
}

async function drag(page, from, to, steps) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    await sleep(16);
  }
  await page.touchscreen.touchEnd();
}

async function judgeShot(page, args, name) {
  const file = path.join(args.out, name);
  await page.screenshot({path: file});
  try {
    const report = execFileSync(args.shotCheck, [file, '--size', `${kWidth}x${kHeight}`], {encoding: 'utf8'});
    return check(true, `screenshot ${name} judged`, report.trim().split('\n').pop());
  } catch (e) {
    return check(false, `screenshot ${name} judged`, String(e.stdout || e.message).trim());
  }
}

// The lines of the stored level reports, read inside the page.
function analyticsLines() {
  try {
    return FS.readFile('/persist/analytics.jsonl', {encoding: 'utf8'}).split('\n').filter((l) => l);
  } catch (e) {
    return [];
  }
}

function firstLoadBytes(root) {
  let raw = 0, gzipped = 0;
  for (const file of kPageFiles) {
    const bytes = fs.readFileSync(path.join(root, file));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, {level: 6}).length;
  }
  return {raw, gzipped};
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  for (const file of kPageFiles)
    if (!fs.existsSync(path.join(args.build, file))) usage(`${path.join(args.build, file)} is missing (make web)`);
  if (!fs.existsSync(args.shotCheck)) usage(`${args.shotCheck} is missing (make build)`);
  fs.mkdirSync(args.out, {recursive: true});

  const size = firstLoadBytes(args.build);
  console.log(`first load: ${(size.gzipped / 1048576).toFixed(2)} MB gzipped (${(size.raw / 1048576).toFixed(2)} MB)`);
  check(size.gzipped < kFirstLoadLimit, 'first load under 3 MB gzipped');

  const {server, base} = await startServer(args.build);
  const flags = ['--headless=new', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // chromium refuses root otherwise
  const browser = await puppeteer.launch({executablePath: args.browser, headless: true, args: flags});
  const consoleErrors = [];
  const fpsLines = [];
  const watch = (page) => {
    page.on('console', (message) => {
      const text = message.text();
      if (message.type() === 'error') consoleErrors.push(text);
      if (text.startsWith('fps: ')) fpsLines.push(text);
    });
    page.on('pageerror', (error) => consoleErrors.push(`page error: ${error.message}`));
    page.on('requestfailed', (request) => consoleErrors.push(`request failed: ${request.url()}`));
  };
  try {
    const page = await browser.newPage();
    watch(page);
    await page.setViewport({width: kWidth, height: kHeight, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
    await page.goto(`${base}mergefront.html?report-fps`, {waitUntil: 'load'});

    // Level 1 on screen with its cards, the army waiting.
    let state = await waitFor('level 1 on screen', async () => {
      const s = await gameState(page).catch(() => null);
      return s && s.world && cardsOf(s).length >= 2 ? s : null;
    }, 60000);
    check(state.world.level.endsWith('1-1'), 'a fresh browser starts at level 1', state.world.level);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return {width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight};
    });
    check(canvas.cssWidth === kWidth && canvas.cssHeight === kHeight && canvas.width === kWidth,
          'the canvas fills a phone held upright', JSON.stringify(canvas));
    await sleep(1000);
    await judgeShot(page, args, 'web-start.png');

    // A phone's browser holds the page's sound until the first gesture; a driven browser does not, so
    // the hold is put on by hand: the first touch must lift it.
    const audioBefore = await page.evaluate(async () => {
      for (const id in AL.contexts) {
        await AL.contexts[id].audioCtx.suspend();
        return AL.contexts[id].audioCtx.state;
      }
      return 'none';
    });

    // A drag puts one card on its twin: one card fewer, one of the next level.
    const cards = cardsOf(state);
    const key = (s) => `${s.card.warClass}/${s.card.mergeLevel}`;
    const pair = cards.flatMap((a, i) => cards.slice(i + 1).filter((b) => key(a) === key(b)).map((b) => [a, b]))[0];
    if (check(Boolean(pair), 'level 1 has two equal cards to merge')) {
      await drag(page, slotOnScreen(pair[0]), slotOnScreen(pair[1]), 20);
      state = await waitFor('the merge', async () => {
        const s = await gameState(page);
        return cardsOf(s).length === cards.length - 1 ? s : null;
      }, 5000).catch(() => null);
      const merged = state && cardsOf(state).find((s) => s.x === pair[1].x && s.y === pair[1].y);
      check(Boolean(merged && merged.card.mergeLevel === pair[1].card.mergeLevel + 1 &&
                    merged.card.warClass === pair[1].card.warClass),
            'a drag merges two equal cards', merged ? key(merged) : 'no card where the drag ended');
      await judgeShot(page, args, 'web-merged.png');
    }
    const audioAfter = await page.evaluate(() => {
      for (const id in AL.contexts) return AL.contexts[id].audioCtx.state;
      return 'none';
    });
    check(audioBefore === 'suspended' && audioAfter === 'running', 'sound starts with the first touch', `${audioBefore} -> ${audioAfter}`);

    // A finger held above the grid marches the army until level 1 is won and stored.
    state = await gameState(page);
    const startZ = state.armyZ;
    const hold = {x: kWidth / 2, y: kHeight * 0.35};
    await page.touchscreen.touchStart(hold.x, hold.y);
    await sleep(1500);
    state = await gameState(page);
    check(state.armyZ !== null && startZ !== null && state.armyZ > startZ + 0.5, 'a held touch marches the army',
          `z ${startZ} -> ${state.armyZ}`);
    await page.screenshot({path: path.join(args.out, 'web-march.png')});  // for a person to look at
    const fpsDuringLevel = fpsLines.length;
    state = await waitFor('level 1 won and stored', async () => {
      const s = await gameState(page);
      return s.prefs.level >= 1 ? s : null;
    }, 90000).catch(() => null);
    await page.touchscreen.touchEnd();
    const won = check(Boolean(state), 'holding on wins level 1', state ? JSON.stringify(state.prefs) : '');
    const levelFps = fpsLines.slice(0, Math.max(fpsDuringLevel, fpsLines.length));
    console.log(`level 1 frame rate (the game's own counter): ${levelFps.join(' | ') || 'no report yet'}`);

    // The stored level and coins come back after a reload.
    if (won) {
      await waitFor('the store written out', () => page.evaluate(() => Module.mfStorage.flushes > 0 &&
                                                                         !Module.mfStorage.busy), 10000);
      const stored = {level: state.prefs.level, coins: state.prefs.coins};
      const reportsBefore = await page.evaluate(analyticsLines);
      await page.reload({waitUntil: 'load'});
      const after = await waitFor('the game after the reload', async () => {
        const s = await gameState(page).catch(() => null);
        return s && s.prefs && s.world ? s : null;
      }, 60000).catch(() => null);
      const kept = after && after.prefs.level === stored.level && after.prefs.coins === stored.coins;
      check(Boolean(kept), 'a reload keeps the stored level and coins',
            `${JSON.stringify(stored)} -> ${after ? JSON.stringify({level: after.prefs.level, coins: after.prefs.coins}) : 'nothing'}`);
      check(Boolean(after && after.world.level.endsWith('1-2')), 'the reloaded game goes on at level 2',
            after ? after.world.level : '');
      // The browser takes the graphics context away and gives it back: the game goes on meanwhile and
      // draws again after.
      if (after) {
        const framesBefore = (await gameState(page)).frames;
        await page.evaluate(() => {
          window.mfLoseContext = GL.currentContext.GLctx.getExtension('WEBGL_lose_context');
          window.mfLoseContext.loseContext();
        });
        await sleep(500);
        const framesLost = (await gameState(page)).frames;
        await page.evaluate(() => window.mfLoseContext.restoreContext());
        await sleep(1500);
        check(framesLost > framesBefore, 'the game runs on while the graphics context is lost',
              `${framesBefore} -> ${framesLost} frames`);
        await judgeShot(page, args, 'web-restored.png');
      }

      // The mouse plays as a finger does: held down, it marches the army of level 2.
      if (after) {
        const before = (await gameState(page)).armyZ;
        await page.mouse.move(kWidth / 2, kHeight * 0.35);
        await page.mouse.down();
        await sleep(1500);
        const moved = (await gameState(page)).armyZ;
        await page.mouse.up();
        check(before !== null && moved !== null && moved > before + 0.5, 'a held mouse button marches the army',
              `z ${before} -> ${moved}`);
      }
      // The level reports of the first visit are still there, the new visit's after them.
      const reportsAfter = after ? await page.evaluate(analyticsLines) : [];
      check(reportsBefore.length > 0 && reportsBefore.every((line, i) => reportsAfter[i] === line),
            'a reload keeps the level reports', `${reportsBefore.length} lines -> ${reportsAfter.length}`);
    }

    // The device pixel ratio: a phone's sharper screen gets as many canvas pixels as it has.
    const sharp = await browser.newPage();
    watch(sharp);
    await sharp.setViewport({width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    await sharp.goto(`${base}mergefront.html`, {waitUntil: 'load'});
    const pixels = await waitFor('the canvas sized', () => sharp.evaluate(() => {
      const c = document.getElementById('canvas');
      return c.width > 300 ? {width: c.width, height: c.height} : null;
    }), 30000).catch(() => null);
    check(Boolean(pixels && pixels.width === 720 && pixels.height === 1280), 'the device pixel ratio is honoured',
          JSON.stringify(pixels));
    await sharp.close();

    check(consoleErrors.length === 0, 'the console has no error', consoleErrors.slice(0, 5).join(' | '));
  } finally {
    await browser.close();
    server.kill();
  }
  if (failures.length) {
    console.log(`browser test: ${failures.length} failed: ${failures.join('; ')}`);
    process.exit(1);
  }
  console.log('browser test: every check holds');
}

main().catch((error) => {
  console.error(`browser test: ${error.message}`);
  process.exit(1);
});
