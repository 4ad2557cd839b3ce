// Builds the front end into dist/: the page's script as an ES module (app.js) with the
// screens that a start does not show split off into chunks/ (loaded on first use with
// import()), one style sheet (app.css) and the static assets (start page, catalogues, icon,
// manifest). The host later packs every file of dist/ into its executable
// (scripts/pack-assets.mjs).
import { createHash } from 'node:crypto';
import { build } from 'esbuild';
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const dist = join(root, 'dist');
const watchless = process.argv.includes('--dev') ? { sourcemap: 'inline', minify: false } : { sourcemap: false, minify: true };

rmSync(dist, { recursive: true, force: true });
mkdirSync(dist, { recursive: true });

// `import text from './x.css?inline'`: the sheet's text, built like any sheet, for a screen
// that adds its own style when it is first loaded rather than weighing on the first style.
const inlineSheets = {
  name: 'inline-sheets',
  setup(builder) {
    builder.onResolve({ filter: /\.css\?inline$/ }, (args) => ({
      path: join(args.resolveDir, args.path.slice(0, -'?inline'.length)),
      namespace: 'inline-sheet',
    }));
    builder.onLoad({ filter: /.*/, namespace: 'inline-sheet' }, async (args) => {
      const sheet = await build({ entryPoints: [args.path], bundle: true, write: false, minify: watchless.minify, logLevel: 'warning', loader: { '.svg': 'dataurl' } });
      return { contents: sheet.outputFiles[0].text, loader: 'text', watchFiles: [args.path] };
    });
  },
};

const app = await build({
  entryPoints: { app: join(root, 'ui/main.ts') },
  absWorkingDir: root,
  outdir: dist,
  bundle: true,
  format: 'esm',
  splitting: true,
  chunkNames: 'chunks/[name]-[hash]',
  metafile: true,
  target: ['es2022'],
  legalComments: 'none',
  loader: { '.woff2': 'file', '.woff': 'file', '.svg': 'text' },
  assetNames: 'fonts/[name]-[hash]',
  plugins: [inlineSheets],
  logLevel: 'warning',
  ...watchless,
});

// The web fonts' @font-face rules are a sheet of their own, added by the page after its first
// frame (ui/appearance/web-font-sheet.ts); the faces' files go beside the app's.
await build({
  entryPoints: { fonts: join(root, 'ui/appearance/fonts.css') },
  absWorkingDir: root,
  outdir: dist,
  bundle: true,
  legalComments: 'none',
  loader: { '.woff2': 'file', '.woff': 'file' },
  assetNames: 'fonts/[name]-[hash]',
  logLevel: 'warning',
  ...watchless,
});

// The page's first frame needs nothing fetched: its style and its small script (which places
// it as the last start recorded, ui/first-frame.ts) are written into the page, the script
// allowed by its hash alone.
const firstFrameScript = (
  await build({ entryPoints: [join(root, 'ui/first-frame.ts')], bundle: true, write: false, format: 'iife', target: ['es2022'], legalComments: 'none', logLevel: 'warning', minify: true })
).outputFiles[0].text.trim();
const firstFrameStyle = (
  await build({ entryPoints: [join(root, 'ui/workspace/first-frame.css')], bundle: true, write: false, legalComments: 'none', logLevel: 'warning', minify: true })
).outputFiles[0].text.trim();
if (/<\/(script|style)/i.test(firstFrameScript + firstFrameStyle)) throw new Error('The first frame cannot be written into the page');
const firstFrameHash = `'sha256-${createHash('sha256').update(firstFrameScript).digest('base64')}'`;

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
  `script-src 'self' ${firstFrameHash}`,
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' data:",
  "font-src 'self'",
  `connect-src 'self' ${new URL(vendorBase).origin}`,
  "object-src 'none'",
  "base-uri 'none'",
  "frame-src 'none'",
  "form-action 'none'",
].join('; ');
// esbuild gives each late chunk a copy of the sheets its modules import; every one of those
// rules is in app.css already (a late screen's own sheet is imported as text), so the copies go.
for (const [file, output] of Object.entries(app.metafile.outputs)) {
  if (file.endsWith('.css') && !output.entryPoint && file.includes('/chunks/')) rmSync(join(root, file));
}

// The chunks app.js imports statically (code it shares with a late screen) are named in the
// page, so that their requests start with app.js's rather than after it has been parsed.
const appOutput = Object.entries(app.metafile.outputs).find(([, output]) => output.entryPoint === 'ui/main.ts');
const preloads = (appOutput?.[1].imports ?? [])
  .filter((entry) => entry.kind === 'import-statement')
  .map((entry) => `<link rel="modulepreload" href="${relative(dist, join(root, entry.path)).split('\\').join('/')}">`)
  .join('\n');
const page = join(dist, 'index.html');
writeFileSync(
  page,
  readFileSync(page, 'utf8')
    .replace('%CSP%', csp)
    .replace('%VENDOR_BASE%', vendorBase)
    .replace('%PRELOADS%', preloads)
    // Functions as replacements: the texts may hold "$" patterns.
    .replace('%FIRST_FRAME_STYLE%', () => firstFrameStyle)
    .replace('%FIRST_FRAME_SCRIPT%', () => firstFrameScript),
);

function readSetting(name) {
  const settings = JSON.parse(readFileSync(join(root, 'build-settings.json'), 'utf8'));
  return settings[name];
}
