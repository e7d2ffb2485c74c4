// The browser build in real headless Chromium, driven through its DevTools protocol:
//   node --experimental-websocket web/test/BrowserTest.mjs PAGE_DIR DESKTOP_PROGRAM [CHROMIUM]
// PAGE_DIR holds kolvina.html (scripts/build-web); DESKTOP_PROGRAM is the desktop build's kolvina,
// whose offscreen picture of the menu the page's is held to. Serves PAGE_DIR on 127.0.0.1 itself.
// Exits 0 when every check passed, 1 when one failed, 77 (skipped, with the reason) when Chromium
// or the page cannot be had here.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from './Cdp.mjs';
import { StaticServer } from './StaticServer.mjs';
import { GUIDE, H, W, canvasRect, chain, difference, fitViewport as open, press, pressPlay, shot as picture, sleep, started }
  from './GamePage.mjs';

const [pageDir, desktop, chromium = '/usr/bin/chromium'] = process.argv.slice(2);
const SKIP = 77;
function skip(why) {
  console.log(`browser test: SKIPPED: ${why}`);
  process.exit(SKIP);
}
if (!pageDir || !desktop) {
  console.error('usage: BrowserTest.mjs PAGE_DIR DESKTOP_PROGRAM [CHROMIUM]');
  process.exit(2);
}
if (typeof WebSocket !== 'function') skip('this node has no WebSocket (run it with --experimental-websocket, node 20 or later)');
if (!existsSync(chromium)) skip(`no Chromium at ${chromium} (KOLVINA_WITH_WEB=1 scripts/install-deps installs it)`);
if (!existsSync(join(pageDir, 'kolvina.html'))) skip(`no ${join(pageDir, 'kolvina.html')} (scripts/build-web makes it)`);

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  if (ok) passed++; else failed++;
  return ok;
}

// The desktop's picture of the menu at the same size, drawn offscreen.
const work = mkdtempSync(join(tmpdir(), 'kolvina-browser-test-'));
const reference = join(work, 'menu.png');
const run = spawnSync(desktop, ['--headless', '--frames', '90', '--lang', 'en', '--window', `${W}x${H}`,
  '--data-dir', join(work, 'desktop-data'), '--screenshot', reference],
  { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8', timeout: 60000 });
if (run.status !== 0) {
  console.error(run.stderr);
  check('the desktop draws the menu offscreen', false, `exit ${run.status}`);
  process.exit(1);
}

const server = await StaticServer.start(pageDir);
let browser;
try {
  browser = await Browser.launch(chromium, { width: W + 40, height: H + 200 });
} catch (e) {
  await server.close();
  skip(`Chromium cannot run here: ${String(e.message).split('\n')[0]}`);
}
const url = `${server.url}/kolvina.html?lang=en&window=${W}x${H}`;

// KOLVINA_BROWSER_TEST_SHOTS=DIR keeps the pictures taken, numbered, for a look.
const shotsDir = process.env.KOLVINA_BROWSER_TEST_SHOTS;
let shots = 0;
async function shot(page) {
  const png = await picture(page);
  if (shotsDir) writeFileSync(join(shotsDir, `shot-${++shots}.png`), png);
  return png;
}

try {
  const page = await browser.newPage();
  await open(page);
  await page.goto(url);
  await started(page, 'the page loads');
  check('the page loads and the game starts', true,
    `storage ${await page.eval('kolvinaPage.storage')}, lock ${await page.eval('kolvinaPage.lock')}`);

  const rect = await canvasRect(page);
  check('the playing area is shown at its size', Math.round(rect.width) === W && Math.round(rect.height) === H,
    `${rect.width}x${rect.height}`);
  const menu = await shot(page);
  const d = await difference(page, menu, readFileSync(reference));
  check('the menu matches the desktop\'s picture', d.share !== undefined && d.share < 0.01,
    d.share !== undefined ? `${(d.share * 100).toFixed(2)}% of pixels differ` : `sizes ${d.size}`);

  await pressPlay(page);
  await sleep(1500);
  const guided = await shot(page);
  await chain(page, GUIDE[0]);
  await sleep(2200);  // the merge, and the next guided board a second later
  const after = await shot(page);
  const merged = await difference(page, guided, after);
  check('a drag plays the first guided merge', merged.share > 0.005, `${(merged.share * 100).toFixed(2)}% of the board changed`);

  // The rest of the guide; its last merge scores, deals a board and saves the unfinished game.
  // The second board by a finger: a phone's browser plays by touch.
  await chain(page, GUIDE[1], 20, true);
  await sleep(2200);
  const touched = await shot(page);
  const byTouch = await difference(page, after, touched);
  check('a finger\'s drag plays the next guided merge', byTouch.share > 0.005,
    `${(byTouch.share * 100).toFixed(2)}% of the board changed`);
  await chain(page, GUIDE[2]);
  await sleep(2200);
  const savesBefore = await page.eval('kolvinaPage.saves');
  await chain(page, GUIDE[3]);
  await sleep(2500);
  await page.waitFor(`kolvinaPage.saves > ${savesBefore} && !kolvinaPage.saving`, 10000, 'the save after the guide');
  await sleep(500);
  const board = await shot(page);

  await page.eval('window.kolvinaBeforeReload = true');
  await page.reload();
  await page.waitFor('!window.kolvinaBeforeReload', 20000, 'the reload');
  await started(page, 'the page after a reload');
  await pressPlay(page);
  await sleep(2000);
  const restored = await shot(page);
  const same = await difference(page, board, restored);
  // The play timer's digits may differ by a second; the board and the score must not.
  check('a reload brings the unfinished game back', same.share < 0.01,
    `${(same.share * 100).toFixed(2)}% of pixels differ`);

  // The browser's back gesture is the back key: the game pauses, the page stays.
  await page.eval('history.back()');
  await sleep(1000);
  const paused = await shot(page);
  const pause = await difference(page, restored, paused);
  check('the back gesture pauses the game and stays on the page',
    (await page.eval('location.pathname')) === '/kolvina.html' && pause.share > 0.2,
    `${(pause.share * 100).toFixed(2)}% of pixels changed`);

  const second = await browser.newPage();
  await open(second);
  await second.goto(url);
  await second.waitFor('window.kolvinaPage && kolvinaPage.lock !== "pending"', 30000, 'the second tab');
  const lock = await second.eval('kolvinaPage.lock');
  const said = await second.eval('document.getElementById("status").textContent');
  check('a second tab is refused', lock === 'refused' && (await second.eval('!kolvinaPage.started')) &&
    /already open/.test(said), `${lock}: "${said}"`);
  const errors = page.console.filter((l) => /exception|Aborted/.test(l));
  check('the page threw nothing', errors.length === 0, errors.join(' | '));
  check('an English visit fetches no CJK font', !server.requests.some((p) => /cjk/.test(p)),
    server.requests.join(' '));

  // Closing the first tab lets the second one start, from what the first saved.
  await second.eval('window.kolvinaBeforeReload = true');
  await page.close();
  await second.waitFor('!window.kolvinaBeforeReload', 20000, 'the second tab to start again');
  await started(second, 'the second tab');
  check('the second tab starts once the first is closed', await second.eval('kolvinaPage.lock === "held"'));

  // Japanese: the CJK font's package comes first, and the game starts with it.
  await second.close();
  const ja = await browser.newPage();
  await open(ja);
  await ja.goto(url.replace('lang=en', 'lang=ja'));
  await started(ja, 'the Japanese page');
  check('a Japanese visit fetches the CJK font and starts', server.requests.some((p) => /kolvina-cjk\.data$/.test(p)));
  await ja.close();

  // A browser that keeps no storage for the site (as a private window may): the game plays and
  // the page says that nothing is kept.
  const bare = await browser.newPage();
  await open(bare);
  await bare.send('Page.addScriptToEvaluateOnNewDocument', { source:
    "Object.defineProperty(window, 'indexedDB', { get: () => ({ open() { throw new DOMException('no storage', 'InvalidStateError'); } }) });" });
  await bare.goto(url);
  await started(bare, 'the page without storage');
  const line = await bare.eval('document.getElementById("line").textContent');
  check('without storage the game plays and the page says nothing is kept',
    (await bare.eval('kolvinaPage.storage')) === 'unavailable' && /nothing is kept/.test(line), `"${line}"`);
  await bare.close();

  // Storage that fills up while the game plays: the next write says progress is no longer kept.
  const full = await browser.newPage();
  await open(full);
  await full.goto(url);
  await started(full, 'the page whose storage fills up');
  await full.eval("IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); }");
  await press(full, 0.626, 0.743);  // the menu's sound switch (beside the settings: no rating page is given), which is saved
  await full.waitFor('kolvinaPage.storage === "failed"', 5000, 'the failed save');
  const fullLine = await full.eval('document.getElementById("line").textContent');
  check('a full storage is told', /storage for this site is full/.test(fullLine), `"${fullLine}"`);
} catch (e) {
  check('the browser run', false, String(e.stack || e));
} finally {
  await browser.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
