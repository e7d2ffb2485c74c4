// A static file server on 127.0.0.1 for the browser test: the page's folder, nothing above it.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { join, normalize, extname, sep } from 'node:path';

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png' };

export class StaticServer {
  static async start(root) {
    const base = normalize(root) + sep;
    const requests = [];
    const server = createServer(async (req, res) => {
      const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      requests.push(path);
      const file = normalize(join(base, path));
      if (!file.startsWith(base)) { res.writeHead(403).end(); return; }
      try {
        const body = await readFile(file);
        res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
          'Cache-Control': 'no-cache' });
        res.end(body);
      } catch {
        res.writeHead(404).end();
      }
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    return new StaticServer(server, requests);
  }
  // requests: the paths asked for, in order.
  constructor(server, requests) { this.server = server; this.requests = requests; this.url = `http://127.0.0.1:${server.address().port}`; }
  close() { return new Promise((r) => { this.server.closeAllConnections?.(); this.server.close(r); }); }
}
