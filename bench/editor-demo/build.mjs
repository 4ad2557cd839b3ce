// Bundles the demonstration page: node bench/editor-demo/build.mjs, then open index.html.
import { build } from 'esbuild';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
await build({
  entryPoints: { demo: join(here, 'demo.ts') },
  outdir: join(here, 'build'),
  bundle: true,
  format: 'iife',
  target: ['es2022'],
  logLevel: 'warning',
});
console.log(`Built ${join(here, 'build')}; open ${join(here, 'index.html')}`);
