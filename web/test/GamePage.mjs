// The game's page as the browser test and the measurements drive it: its playing area, pictures
// of it, and the drags of the guided first game.
export const W = 540, H = 960;  // the playing area, in both builds
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A viewport larger than the playing area, so the canvas is shown at its own size.
export async function fitViewport(page) {
  await page.send('Emulation.setDeviceMetricsOverride', { width: W + 40, height: H + 40, deviceScaleFactor: 1, mobile: false });
}

// Waits until the game started (or stopped); throws with the page's lines when it did not start.
export async function started(page, what) {
  try {
    await page.waitFor('window.kolvinaPage && (kolvinaPage.started || kolvinaPage.stopped !== null)', 60000, what);
  } catch (e) {
    throw new Error(`${e.message}\n${page.console.join('\n')}`);
  }
  const state = await page.eval('JSON.stringify({ ...kolvinaPage, frameMs: undefined })');
  if (!JSON.parse(state).started) throw new Error(`${what}: the game did not start: ${state}\n${page.console.join('\n')}`);
  await sleep(1500);  // the menu's entrance settles
}

export async function canvasRect(page) {
  return JSON.parse(await page.eval('JSON.stringify(document.getElementById("canvas").getBoundingClientRect())'));
}

export async function shot(page) {
  const r = await canvasRect(page);
  return page.screenshot({ x: r.x, y: r.y, width: r.width, height: r.height });
}

// The share of pixels of two PNGs (same size) whose colour differs by more than 48 in a channel,
// decoded and compared by the browser itself; { size } when the sizes differ.
export async function difference(page, a, b) {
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

// A press and release at a fraction of the playing area.
export async function press(page, fx, fy) {
  const r = await canvasRect(page);
  const [x, y] = [r.x + fx * W, r.y + fy * H];
  await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  await page.mouse('mousePressed', x, y);
  await sleep(60);
  await page.mouse('mouseReleased', x, y);
}
export const pressPlay = (page) => press(page, 0.5, 0.576);

// A board cell's centre in the page, on the guided boards' 7 columns (odd columns half a cell
// higher, rows counted upwards).
function cell(r, c, row) {
  return [r.x + W * (0.5 + (c - 3) * 0.1207), r.y + H * (0.441 - (row - 3) * 0.0767 + (c % 2 ? 0 : 0.0383))];
}

// A drag through the cells [column, row], with a few moves between each two; by a finger when
// touch is true, else by the mouse.
export async function chain(page, cells, stepMs = 20, touch = false) {
  const r = await canvasRect(page);
  const points = [];
  for (let i = 0; i + 1 < cells.length; i++) {
    const [a, b] = [cell(r, ...cells[i]), cell(r, ...cells[i + 1])];
    for (let k = 0; k < 6; k++) points.push([a[0] + (b[0] - a[0]) * k / 6, a[1] + (b[1] - a[1]) * k / 6]);
  }
  points.push(cell(r, ...cells[cells.length - 1]));
  if (!touch) {
    await page.drag(points, stepMs);
    return;
  }
  const at = ([x, y]) => ({ touchPoints: [{ x, y, id: 1 }] });
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', ...at(points[0]) });
  for (const p of points.slice(1)) {
    await page.send('Input.dispatchTouchEvent', { type: 'touchMove', ...at(p) });
    await sleep(stepMs);
  }
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The guided first game's four boards, each merge a second before the next board.
export const GUIDE = [
  [[3, 4], [3, 3]],
  [[2, 3], [3, 3], [4, 3]],
  [[1, 3], [2, 3], [3, 3], [4, 3]],
  [[2, 3], [3, 3], [4, 3], [5, 3], [6, 3]],
];
