// Opening and saving a 24 MiB source file, run on demand:
//
//   node bench/documents/run.mjs [--bin build/orveli] [--rounds 5] [--size 24] [--flavour ascii|crlf|utf8]
//                                [--only open,save,direct] [--bundle dir]
//
// Starts `orveli --serve` with a scratch drive D holding a JavaScript file of --size MiB
// (24 by default: exactly the size that opens without the large-file question), drives the
// page in headless Chromium over its DevTools pipe (no network instrumentation, so the
// page's requests run as in a plain browser window) and measures, in the same run:
//   - open: from the click on the file browser's Open button to the first frame painted
//     after the new tab appears, against fetching the same bytes over the bridge alone
//     (fs_stat + fs_read from the page, as the open itself asks for them);
//   - save: from Ctrl+S on the opened document, changed by one typed character, to the
//     frame that shows the "Saved" notification, against `cp` of the file and `sync`;
//   - direct: the same save of a 24 MiB text that was put into a small file's document
//     directly (the editor's area hidden), so that the save path is measured whatever the
//     editor needs to lay out and paint a text that large.
// Medians of the rounds after one warm-up round; the targets are open ≤ 1.5× and save
// ≤ 1.3× the reference.
// `--bundle dir` serves app.js and app.css from a local build of the interface (`dir`)
// instead of the host's packed copies; the direct round always serves its own build of
// ui/main.ts (the page with its controller reachable from the benchmark).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ROOT, hostBinary, option, startServingHost } from '../lib/host.mjs';
import { build } from 'esbuild';
import { launchPage } from '../lib/chromium-pipe.mjs';
import { sourceText } from './source-text.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const BIN = hostBinary();
const ROUNDS = Number(option('--rounds', '5'));
const BUNDLE = option('--bundle', '');
const SIZE = Math.round(Number(option('--size', '24')) * 1024 * 1024);
const FLAVOUR = option('--flavour', 'ascii');
const DIRECT_SIZE = 24 * 1024 * 1024;
const ONLY = option('--only', 'open,save,direct').split(',');
const NAME = 'big.js';
const DIRECT_NAME = 'direct.js';



/** The page's files to serve instead of the host's: a local build, or ours with the controller exposed. */
async function pageReplacements() {
  if (BUNDLE) {
    return {
      'app.js': { type: 'text/javascript', body: readFileSync(join(BUNDLE, 'app.js')) },
      'app.css': { type: 'text/css', body: readFileSync(join(BUNDLE, 'app.css')) },
    };
  }
  if (!ONLY.includes('direct')) return null;
  const out = mkdtempSync(join(tmpdir(), 'orveli-bench-bundle-'));
  const probe = join(HERE, 'boot-probe.ts');
  // The shipped entry point, with its boot module swapped for one that keeps the controller.
  const exposeApp = {
    name: 'expose-app',
    setup(plugin) {
      plugin.onResolve({ filter: /^\.\/workspace\/boot$/ }, (found) => (found.importer.endsWith('main.ts') ? { path: probe } : undefined));
    },
  };
  await build({
    entryPoints: { app: join(ROOT, 'ui/main.ts') },
    outdir: out,
    bundle: true,
    format: 'iife',
    target: ['es2022'],
    minify: true,
    loader: { '.woff2': 'file', '.woff': 'file', '.svg': 'text' },
    logLevel: 'warning',
    plugins: [exposeApp],
  });
  const replacements = { 'app.js': { type: 'text/javascript', body: readFileSync(join(out, 'app.js')) } };
  rmSync(out, { recursive: true, force: true });
  return replacements;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// In the page: fs_stat and fs_read of the file at once, as the open asks for them.
async function fetchOverBridge({ name }) {
  const { base, token } = window.__ORVELI_HOST__;
  const call = (command, body) =>
    fetch(`${base}/ipc/${command}`, { method: 'POST', headers: { 'content-type': 'application/json', 'x-orveli-token': token }, body: JSON.stringify(body) });
  const started = performance.now();
  const [stat, read] = await Promise.all([call('fs_stat', { drive: 'D', path: [name] }), call('fs_read', { drive: 'D', path: [name], limit: null })]);
  await stat.json();
  const bytes = await read.arrayBuffer();
  if (bytes.byteLength === 0) throw new Error('empty read');
  return performance.now() - started;
}

// In the page: the clock starts when `__benchStartNow()` is called and stops at the first
// frame painted after `done()` holds.
function armPaintProbe({ kind, name }) {
  window.__benchResult = new Promise((resolve) => {
    let startedAt = 0;
    window.__benchStartNow = () => (startedAt = performance.now());
    const done =
      kind === 'open'
        ? () => document.querySelector('.tabs .tab.on .tab-name')?.textContent === name
        : () => document.querySelector('.toast')?.textContent === `Saved ${name}`;
    const observer = new MutationObserver(() => {
      if (!done()) return;
      observer.disconnect();
      // A rAF callback runs before the frame is painted; the task it queues runs after.
      requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - startedAt), 0));
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

// In the page: waits for the frame after the current one has been painted.
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
// In the page: empties the one notification line, so that only a new "Saved" counts.
const clearToast = () => document.querySelectorAll('.toast').forEach((toast) => (toast.textContent = ''));

async function openThroughBrowser(page, name) {
  await page.press('o', ['Control']);
  await page.waitFor(() => document.querySelector('.fb-dlg .fb-list') !== null);
  await page.call(() => {
    const input = document.querySelector('.fb-path');
    input.focus();
    input.select();
  });
  await page.type(`D:\\${name}`);
  await page.press('Enter');
  await page.waitFor((wanted) => [...document.querySelectorAll('.fb-row .fb-nm')].some((cell) => cell.textContent === wanted), name);
}

async function measureOpen(page) {
  await openThroughBrowser(page, NAME);
  await page.call(armPaintProbe, { kind: 'open', name: NAME });
  await page.call(() => {
    window.__benchStartNow();
    document.querySelector('.fb-btns .btn.primary').click();
  });
  return page.evaluate('window.__benchResult');
}

async function measureSave(page) {
  await page.call(() => document.querySelector('.ed-ta, .ed textarea, [contenteditable="true"]')?.focus());
  await page.press('End', ['Control']);
  await page.type('x');
  // The edit's own layout and paint, and any earlier notification, end before the clock starts.
  await page.call(nextFrame);
  await page.call(clearToast);
  await page.call(armPaintProbe, { kind: 'save', name: NAME });
  // The program's own key handler stops the event before a listener of the page's could see
  // it, so the clock starts just before the key is sent.
  await page.call(() => window.__benchStartNow());
  await page.press('s', ['Control']);
  return page.evaluate('window.__benchResult');
}

// A 24 MiB text put straight into the small file's document, then saved by the Save command.
async function measureDirectSave(page, text) {
  await page.call(clearToast);
  await page.call(armPaintProbe, { kind: 'save', name: DIRECT_NAME });
  await page.evaluate(`window.__benchDirectText = ${JSON.stringify(text)}; undefined`);
  await page.call((name) => {
    const app = window.__benchApp;
    app.activate(app.docs.find((doc) => doc.name === name));
    // Hidden, the editor lays out nothing: only the save is timed.
    app.editorHost.style.display = 'none';
    app.active.editor.setValue(window.__benchDirectText);
    window.__benchDirectText = null;
    // What the file held is forgotten, so the whole text is encoded and sent.
    app.active.disk = undefined;
  }, DIRECT_NAME);
  await page.call(nextFrame);
  await page.call(() => {
    window.__benchStartNow();
    void window.__benchApp.exec('file.save');
  });
  const ms = await page.evaluate('window.__benchResult');
  await page.call(() => {
    const app = window.__benchApp;
    app.active.editor.setValue('// small\n');
    app.editorHost.style.display = '';
  });
  return ms;
}

function copyAndSync(from, to) {
  const started = process.hrtime.bigint();
  execFileSync('sh', ['-c', 'cp "$0" "$1" && sync', from, to]);
  return Number(process.hrtime.bigint() - started) / 1e6;
}

async function main() {
  const drive = mkdtempSync(join(tmpdir(), 'orveli-bench-docs-'));
  const file = join(drive, NAME);
  const text = sourceText(SIZE, FLAVOUR);
  writeFileSync(file, text);
  if (statSync(file).size !== SIZE) throw new Error(`the source file is not ${SIZE} bytes`);
  const directText = sourceText(DIRECT_SIZE).toString('latin1');
  const directCopy = join(drive, 'direct-reference.js');
  writeFileSync(directCopy, directText);
  writeFileSync(join(drive, DIRECT_NAME), '// small\n');
  const { child, address } = await startServingHost(BIN, `C=/;D=${drive}`);
  const replacements = await pageReplacements();
  const page = await launchPage(address, { replacements });
  try {
    await page.waitFor(() => document.body.dataset.ready === 'true');
    const rows = { open: [], fetch: [], save: [], copy: [], direct: [], directCopy: [] };
    const wantOpen = ONLY.includes('open') || ONLY.includes('save');
    if (ONLY.includes('direct')) {
      await openThroughBrowser(page, DIRECT_NAME);
      await page.call(() => document.querySelector('.fb-btns .btn.primary').click());
      await page.waitFor((name) => document.querySelector('.tabs .tab.on .tab-name')?.textContent === name, DIRECT_NAME);
    }
    for (let round = 0; round <= ROUNDS; round++) {
      const line = [];
      const keep = (key, ms) => {
        line.push(`${key} ${ms.toFixed(0)} ms`);
        // The first round warms the caches and the page's code; it is not counted.
        if (round > 0) rows[key].push(ms);
      };
      if (ONLY.includes('direct')) {
        keep('direct', await measureDirectSave(page, directText));
        keep('directCopy', copyAndSync(directCopy, join(drive, 'copy-direct.js')));
      }
      if (wantOpen) {
        keep('fetch', await page.call(fetchOverBridge, { name: NAME }));
        keep('open', await measureOpen(page));
        if (ONLY.includes('save')) {
          keep('save', await measureSave(page));
          keep('copy', copyAndSync(file, join(drive, 'copy.js')));
        }
        await page.press('w', ['Control']);
        await page.waitFor((name) => ![...document.querySelectorAll('.tabs .tab-name')].some((tab) => tab.textContent?.endsWith(name)), NAME);
        // The save left one more byte, past the size that opens without the large-file question.
        writeFileSync(file, text);
      }
      // Each round is reported as it ends: with a large text one round can take minutes.
      console.error(`round ${round}${round === 0 ? ' (warm-up)' : ''}: ${line.join(', ')}`);
    }

    const fmt = (ms) => `${ms.toFixed(0)} ms`;
    const ratio = (a, b) => `${(median(a) / median(b)).toFixed(2)}×`;
    const load = loadavg().map((value) => value.toFixed(1)).join(', ');
    console.log(`Machine: ${cpus()[0]?.model ?? 'unknown CPU'} × ${cpus().length}, load average ${load}; ${ROUNDS} rounds (medians)`);
    console.log('| Measure | Orveli | Reference | Ratio | Target |');
    console.log('|---|---|---|---|---|');
    const mib = (bytes) => `${(bytes / 1024 / 1024).toFixed(bytes % (1024 * 1024) ? 2 : 0)} MiB`;
    if (rows.open.length) console.log(`| ${mib(SIZE)}: open to first painted frame vs. bridge fetch | ${fmt(median(rows.open))} | ${fmt(median(rows.fetch))} | ${ratio(rows.open, rows.fetch)} | ≤ 1.5× |`);
    if (rows.save.length) console.log(`| ${mib(SIZE)}: save to "Saved" vs. cp + sync | ${fmt(median(rows.save))} | ${fmt(median(rows.copy))} | ${ratio(rows.save, rows.copy)} | ≤ 1.3× |`);
    if (rows.direct.length) console.log(`| 24 MiB text set directly: save to "Saved" vs. cp + sync | ${fmt(median(rows.direct))} | ${fmt(median(rows.directCopy))} | ${ratio(rows.direct, rows.directCopy)} | ≤ 1.3× |`);
  } finally {
    await page.close();
    child.kill();
    rmSync(drive, { recursive: true, force: true });
  }
}

await main();
