// Renders the skin demo page under every built-in skin in headless Chromium and writes one
// screenshot per skin: node bench/skins/shoot.mjs [out-dir] [--width=N] [--only=id,id]
// The pictures go to /tmp/orveli-skins unless another folder is given; --bare shows the page
// background alone (the wallpapers).
import { build } from 'esbuild';
import { createServer } from 'node:http';
import { mkdirSync, readFileSync, existsSync } from 'node:fs';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const outDir = args.find((a) => !a.startsWith('--')) ?? '/tmp/orveli-skins';
const width = Number(args.find((a) => a.startsWith('--width='))?.slice(8) ?? 1366);
const only = args.find((a) => a.startsWith('--only='))?.slice(7).split(',');
// --bare: the page background alone, to look at the wallpapers.
const bare = args.includes('--bare');

await build({
  entryPoints: { demo: join(here, 'demo.ts') },
  outdir: join(here, 'build'),
  bundle: true,
  format: 'iife',
  target: ['es2022'],
  loader: { '.woff2': 'file', '.woff': 'file' },
  assetNames: 'fonts/[name]-[hash]',
  logLevel: 'warning',
});

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.woff': 'font/woff' };
const server = createServer((req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^([/\\])+/, '');
  const file = join(here, path || 'index.html');
  if (!file.startsWith(here) || !existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/index.html`;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const page = await browser.newPage({ viewport: { width, height: 800 } });
  await page.goto(base);
  // The skin ids come from the bundled catalogue, through the page itself.
  const ids = only ?? (await page.evaluate(() => window.__skinIds));
  mkdirSync(outDir, { recursive: true });
  for (const id of ids) {
    await page.goto(`${base}?skin=${encodeURIComponent(id)}${bare ? '&bare=1' : ''}`);
    await page.waitForSelector('body[data-ready="true"]');
    await page.evaluate(() => document.fonts.ready);
    await page.waitForTimeout(150);
    await page.screenshot({ path: join(outDir, `${id}.png`) });
  }
  console.log(`Wrote ${ids.length} screenshots to ${outDir}`);
} finally {
  await browser.close();
  server.close();
}
