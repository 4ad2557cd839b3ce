// Builds the benchmark page and serves it on a loopback port.
import { build } from 'esbuild';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { dirname, extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

/** Bundles page.ts and serves index.html with it; answers the address and a `close`. */
export async function servePage() {
  const out = join(here, 'build');
  await build({
    entryPoints: { page: join(here, 'page.ts') },
    outdir: out,
    bundle: true,
    minify: true,
    format: 'iife',
    target: ['es2022'],
    logLevel: 'warning',
  });
  const server = createServer((req, res) => {
    const path = req.url.split('?')[0];
    const name = path === '/' ? 'index.html' : path.slice(1);
    try {
      const body = readFileSync(name === 'index.html' ? join(here, name) : join(out, name));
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

/** Headless Chromium as the benchmarks run it (with `gc()` exposed to the page). */
export const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--js-flags=--expose-gc'];
