// Builds the benchmark page and serves it on a loopback port.
import { build } from 'esbuild';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveStaticPage } from '../lib/static-page-server.mjs';

const here = dirname(fileURLToPath(import.meta.url));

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
  return serveStaticPage(here, out);
}

/** Headless Chromium as the benchmarks run it (with `gc()` exposed to the page). */
export const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--js-flags=--expose-gc'];
