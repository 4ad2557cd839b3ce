// Builds the front end into dist/: one bundled script (app.js), one style sheet (app.css)
// and the static assets (start page, catalogues, icon, manifest). The host later packs
// dist/ into its executable (scripts/pack-assets.mjs).
import { build } from 'esbuild';
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const dist = join(root, 'dist');
const watchless = process.argv.includes('--dev') ? { sourcemap: 'inline', minify: false } : { sourcemap: false, minify: true };

rmSync(dist, { recursive: true, force: true });
mkdirSync(dist, { recursive: true });

await build({
  entryPoints: { app: join(root, 'ui/main.ts') },
  outdir: dist,
  bundle: true,
  format: 'iife',
  target: ['es2022'],
  legalComments: 'none',
  loader: { '.woff2': 'file', '.woff': 'file', '.svg': 'text' },
  assetNames: 'fonts/[name]-[hash]',
  logLevel: 'warning',
  ...watchless,
});

// The search worker runs regular expressions off the interface thread, so that a pattern
// that takes too long can be stopped; it is a script of its own beside app.js.
await build({
  entryPoints: { 'find-worker': join(root, 'ui/editor/find-worker.ts') },
  outdir: dist,
  bundle: true,
  format: 'iife',
  target: ['es2022'],
  legalComments: 'none',
  logLevel: 'warning',
  ...watchless,
});

cpSync(join(root, 'assets'), dist, { recursive: true });

// The page's Content-Security-Policy: its own origin, inline styles (skins write CSS
// variables and style text), data: images (wallpapers) and the update manifest's address.
const vendorBase = (process.env.ORVELI_VENDOR_BASE ?? readSetting('vendorBase')).replace(/\/+$/, '');
const csp = [
  "default-src 'self'",
  "script-src 'self'",
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' data:",
  "font-src 'self'",
  `connect-src 'self' ${new URL(vendorBase).origin}`,
  "object-src 'none'",
  "base-uri 'none'",
  "frame-src 'none'",
  "form-action 'none'",
].join('; ');
const page = join(dist, 'index.html');
writeFileSync(page, readFileSync(page, 'utf8').replace('%CSP%', csp).replace('%VENDOR_BASE%', vendorBase));

function readSetting(name) {
  const settings = JSON.parse(readFileSync(join(root, 'build-settings.json'), 'utf8'));
  return settings[name];
}
