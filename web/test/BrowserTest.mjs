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

const W = 540, H = 960;  // the playing area, in both builds
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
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

async function open(page) {
  // A viewport larger than the playing area, so the canvas is shown at its own size.
  await page.send('Emulation.setDeviceMetricsOverride', { width: W + 40, height: H + 40, deviceScaleFactor: 1, mobile: false });
}
async function started(page, what) {
  await page.waitFor('window.kolvinaPage && (kolvinaPage.started || kolvinaPage.stopped !== null)', 60000, what);
  const state = await page.eval('JSON.stringify(kolvinaPage)');
  if (!JSON.parse(state).started) throw new Error(`${what}: the game did not start: ${state}\n${page.console.join('\n')}`);
  await sleep(1500);  // the menu's entrance settles
}
async function canvasRect(page) {
  return JSON.parse(await page.eval('JSON.stringify(document.getElementById("canvas").getBoundingClientRect())'));
}
// KOLVINA_BROWSER_TEST_SHOTS=DIR keeps the pictures taken, numbered, for a look.
const shotsDir = process.env.KOLVINA_BROWSER_TEST_SHOTS;
let shots = 0;
async function shot(page) {
  const r = await canvasRect(page);
  const png = await page.screenshot({ x: r.x, y: r.y, width: r.width, height: r.height });
  if (shotsDir) writeFileSync(join(shotsDir, `shot-${++shots}.png`), png);
  return png;
}
// The share of pixels of two PNGs (same size) whose colour differs by more than 48 in a channel,
// decoded and compared by the browser itself.
async function difference(page, a, b) {
  return page.eval(`(async () => {
    const load = async (b64) => createImageBitmap(await (await fetch('data:image/png;base64,' + b64)).blob());
    const [x, y] = await Promise.all([load('${a.toString('base64')}'), load('${b.toString('base64')}')]);
    if (x.width !== y.width || x.height !== y.height) return { size: [x.width, x.height, y.width, y.height] };
    const pixels = (img) => { const c = new OffscreenCanvas(img.width, img.height); const g = c.getContext('2d');
      g.drawImage(img, 0, 0); return g.getImageData(0, 0, img.width, img.height).data; };
    const p = pixels(x), q = pixels(y);
    let off = 0;
    for (let i = 0; i < p.length; i += 4)
      if (Math.abs(p[i] - q[i]) > 48 || Math.abs(p[i + 1] - q[i + 1]) > 48 || Math.abs(p[i + 2] - q[i + 2]) > 48) off++;
    return { share: off / (p.length / 4) };
  })()`);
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

  // A board cell's centre in the page: 7 columns of the guided boards, odd columns half a cell higher.
  const cell = (c, r) => [rect.x + W * (0.5 + (c - 3) * 0.1207), rect.y + H * (0.441 - (r - 3) * 0.0767 + (c % 2 ? 0 : 0.0383))];
  const press = async (fx, fy) => {
    const [x, y] = [rect.x + fx * W, rect.y + fy * H];
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await page.mouse('mousePressed', x, y);
    await sleep(60);
    await page.mouse('mouseReleased', x, y);
  };
  const chain = async (cells) => {
    const points = [];
    for (let i = 0; i + 1 < cells.length; i++) {
      const [a, b] = [cell(...cells[i]), cell(...cells[i + 1])];
      for (let k = 0; k < 6; k++) points.push([a[0] + (b[0] - a[0]) * k / 6, a[1] + (b[1] - a[1]) * k / 6]);
    }
    points.push(cell(...cells[cells.length - 1]));
    await page.drag(points, 20);
  };
  await press(0.5, 0.576);  // Play
  await sleep(1500);
  const guided = await shot(page);
  await chain([[3, 4], [3, 3]]);
  await sleep(1800);  // the merge, and the next guided board a second later
  const after = await shot(page);
  const merged = await difference(page, guided, after);
  check('a drag plays the first guided merge', merged.share > 0.005, `${(merged.share * 100).toFixed(2)}% of the board changed`);

  // The rest of the guide; its last merge scores, deals a board and saves the unfinished game.
  await chain([[2, 3], [3, 3], [4, 3]]);
  await sleep(1800);
  await chain([[1, 3], [2, 3], [3, 3], [4, 3]]);
  await sleep(1800);
  const savesBefore = await page.eval('kolvinaPage.saves');
  await chain([[2, 3], [3, 3], [4, 3], [5, 3], [6, 3]]);
  await sleep(2500);
  await page.waitFor(`kolvinaPage.saves > ${savesBefore} && !kolvinaPage.saving`, 10000, 'the save after the guide');
  await sleep(500);
  const board = await shot(page);

  await page.eval('window.kolvinaBeforeReload = true');
  await page.reload();
  await page.waitFor('!window.kolvinaBeforeReload', 20000, 'the reload');
  await started(page, 'the page after a reload');
  await press(0.5, 0.576);
  await sleep(2000);
  const restored = await shot(page);
  const same = await difference(page, board, restored);
  // The play timer's digits may differ by a second; the board and the score must not.
  check('a reload brings the unfinished game back', same.share < 0.01,
    `${(same.share * 100).toFixed(2)}% of pixels differ`);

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

  // Japanese: the CJK font's package comes first, and the game starts with it.
  await second.close();
  await page.close();
  const ja = await browser.newPage();
  await open(ja);
  await ja.goto(url.replace('lang=en', 'lang=ja'));
  await started(ja, 'the Japanese page');
  check('a Japanese visit fetches the CJK font and starts', server.requests.some((p) => /kolvina-cjk\.data$/.test(p)));
} catch (e) {
  check('the browser run', false, String(e.stack || e));
} finally {
  await browser.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
console.log(`browser test: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
