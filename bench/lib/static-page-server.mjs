// Serves a benchmark's page on a loopback port: `/` is the page folder's index.html and every
// other path a file of the bundle folder.
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { extname, join } from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

/** Answers the page's address and a `close`. */
export async function serveStaticPage(pageFolder, bundleFolder) {
  const server = createServer((req, res) => {
    const path = req.url.split('?')[0];
    const name = path === '/' ? 'index.html' : path.slice(1);
    try {
      const body = readFileSync(name === 'index.html' ? join(pageFolder, name) : join(bundleFolder, name));
      res.writeHead(200, { 'content-type': types[extname(name)] ?? 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  }).listen(0, '127.0.0.1');
  await new Promise((r) => server.once('listening', r));
  return { address: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}
