// The browser build's figures in headless Chromium, for bench/web-numbers.sh:
//   node --experimental-websocket web/test/Measure.mjs PAGE_DIR [RUNS] [CHROMIUM]
// first frame (from the navigation's start to the first frame the game ran, on a local server),
// the frame time of a full board (still, and under a drag), and the tab's memory.
import { execFileSync } from 'node:child_process';
import { Browser } from './Cdp.mjs';
import { StaticServer } from './StaticServer.mjs';
import { GUIDE, W, H, chain, fitViewport, pressPlay, sleep, started } from './GamePage.mjs';

const [pageDir, runsArg = '7', chromium = '/usr/bin/chromium'] = process.argv.slice(2);
const runs = Number(runsArg);
const stats = (v) => {
  const s = [...v].sort((a, b) => a - b);
  const m = s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
  return `${s[0].toFixed(2)} / ${m.toFixed(2)} / ${s[s.length - 1].toFixed(2)}`;
};
const server = await StaticServer.start(pageDir);
const browser = await Browser.launch(chromium, { width: W + 40, height: H + 200 });
const url = `${server.url}/kolvina.html?lang=en&window=${W}x${H}`;
try {
  const first = [];
  for (let i = 0; i < runs; i++) {
    const page = await browser.newPage();
    await fitViewport(page);
    await page.goto(url);
    await page.waitFor('window.kolvinaPage && kolvinaPage.firstFrameAt !== undefined', 60000, 'the first frame');
    first.push(await page.eval('kolvinaPage.firstFrameAt'));
    await page.close();
  }
  console.log(`first frame after navigation, ms (min / median / max of ${runs}): ${stats(first)}`);

  const page = await browser.newPage();
  await fitViewport(page);
  await page.goto(url);
  await started(page, 'the page');
  await pressPlay(page);
  await sleep(1500);
  for (const step of GUIDE) {
    await chain(page, step);
    await sleep(1800);
  }
  await sleep(1500);  // the board filled after the guide
  await page.eval('kolvinaPage.frameMs.length = 0');
  await sleep(3000);
  const still = await page.eval('kolvinaPage.frameMs.slice()');
  await page.eval('kolvinaPage.frameMs.length = 0');
  // Back and forth over the board with the button held: every frame draws the chain and the board.
  const zigzag = [];
  for (let k = 0; k < 6; k++) for (const row of [1, 5]) for (let c = 0; c < 7; c++) zigzag.push([k % 2 ? 6 - c : c, row]);
  await chain(page, zigzag, 8);
  const dragged = await page.eval('kolvinaPage.frameMs.slice()');
  console.log(`full board frame, ms, still (min / median / max of ${still.length}): ${stats(still)}`);
  console.log(`full board frame, ms, under a drag (min / median / max of ${dragged.length}): ${stats(dragged)}`);

  const heap = await page.send('Runtime.getHeapUsage');
  const wasm = await page.eval('wasmMemory.buffer.byteLength');
  const ps = execFileSync('ps', ['-eo', 'rss=,args='], { encoding: 'utf8' }).split('\n')
    .filter((l) => l.includes(browser.profile));
  const rss = (type) => ps.filter((l) => l.includes(`--type=${type}`)).map((l) => Number(l.trim().split(/\s+/)[0]));
  const renderer = Math.max(...rss('renderer'));
  const gpu = rss('gpu-process').reduce((a, b) => a + b, 0);
  console.log(`tab memory: renderer process ${(renderer / 1024).toFixed(1)} MiB resident (GPU process ${(gpu / 1024).toFixed(1)} MiB), ` +
    `WebAssembly memory ${(wasm / 1048576).toFixed(1)} MiB, JavaScript heap ${(heap.usedSize / 1048576).toFixed(1)} MiB used`);
} finally {
  await browser.close();
  await server.close();
}
