// Opening and saving a 24 MiB source file, run on demand:
//
//   node bench/documents/run.mjs [--bin build/orveli] [--rounds 5] [--size 24] [--bundle dir]
//
// Starts `orveli --serve` with a scratch drive D holding a 24 MiB JavaScript file (exactly
// the size that opens without the large-file question), drives the page in headless
// Chromium and measures, in the same run:
//   - open: from the click on the file browser's Open button to the first frame painted
//     after the new tab appears, against fetching the same bytes over the bridge alone
//     (fs_stat + fs_read from the page, as the open itself asks for them);
//   - save: from Ctrl+S on the changed document to the "Saved" notification, against
//     `cp` of the same file followed by `sync`.
// Medians of the rounds; the targets are open ≤ 1.5× and save ≤ 1.3× the reference.
// `--size` sets the file size in MiB (24 by default) to see how the times grow with it.
// `--bundle dir` serves app.js and app.css from `dir` instead of the host's packed copies,
// to measure a local build of the interface without rebuilding the host.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { cpus, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const BIN = resolve(option('--bin', process.env.ORVELI_BIN ?? join(ROOT, 'build/orveli')));
const ROUNDS = Number(option('--rounds', '5'));
const BUNDLE = option('--bundle', '');
const SIZE = Math.round(Number(option('--size', '24')) * 1024 * 1024);
const NAME = 'big.js';

/** A deterministic JavaScript text of exactly `size` bytes (ASCII, LF line endings). */
function sourceText(size) {
  const lines = [];
  let length = 0;
  for (let i = 0; length < size; i++) {
    const line = i % 7 === 0 ? `// section ${i}: helpers for the ${i % 13} table` : `  const value${i} = compute(${i}, "item-${i % 97}") + ${i % 31}; // step`;
    lines.push(line);
    length += line.length + 1;
  }
  return lines.join('\n').slice(0, size - 1) + '\n';
}

async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

function startHost(port, driveD) {
  const child = spawn(BIN, ['--serve', '--port', String(port)], {
    env: { ...process.env, ORVELI_DRIVES: `C=/;D=${driveD}` },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((done, fail) => {
    createInterface({ input: child.stdout }).once('line', (address) => done({ child, address: address.trim() }));
    child.once('exit', (code) => fail(new Error(`orveli ended with ${code}`)));
  });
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

// In the page: waits for `done()` to hold after a mutation, then for the frame painted next.
function armPaintProbe({ kind, name }) {
  window.__benchResult = new Promise((resolve) => {
    const started = { at: 0 };
    window.__benchStart = started;
    const done =
      kind === 'open'
        ? () => document.querySelector('.tabs .tab.on .tab-name')?.textContent === name
        : () => document.querySelector('.toast')?.textContent === `Saved ${name}`;
    const observer = new MutationObserver(() => {
      if (!done()) return;
      observer.disconnect();
      // A rAF callback runs before the frame is painted; the task it queues runs after.
      requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - started.at), 0));
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

async function measureOpen(page) {
  await page.keyboard.press('Control+o');
  await page.waitForSelector('.fb-dlg .fb-list');
  await page.fill('.fb-path', `D:\\${NAME}`);
  await page.press('.fb-path', 'Enter');
  await page.waitForSelector(`.fb-row:has(.fb-nm:text-is("${NAME}"))`);
  await page.evaluate(armPaintProbe, { kind: 'open', name: NAME });
  // The clock starts in the page, in the click's own task.
  await page.evaluate(() => {
    const button = document.querySelector('.fb-btns .btn.primary');
    button.addEventListener('click', () => (window.__benchStart.at = performance.now()), { capture: true, once: true });
    button.click();
  });
  return page.evaluate(() => window.__benchResult);
}

async function measureSave(page) {
  await page.click('.ed-ta');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('x');
  // The edit's own layout and paint finish before the clock starts.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
  await page.evaluate(armPaintProbe, { kind: 'save', name: NAME });
  await page.evaluate(() => {
    window.__benchStart.at = performance.now();
    document.querySelector('.ed-ta').dispatchEvent(new KeyboardEvent('keydown', { key: 's', code: 'KeyS', ctrlKey: true, bubbles: true, cancelable: true }));
  });
  return page.evaluate(() => window.__benchResult);
}

function copyAndSync(from, to) {
  const started = process.hrtime.bigint();
  execFileSync('sh', ['-c', 'cp "$0" "$1" && sync', from, to]);
  return Number(process.hrtime.bigint() - started) / 1e6;
}

async function main() {
  const drive = mkdtempSync(join(tmpdir(), 'orveli-bench-docs-'));
  const file = join(drive, NAME);
  writeFileSync(file, sourceText(SIZE));
  if (statSync(file).size !== SIZE) throw new Error(`the source file is not ${SIZE} bytes`);
  const { child, address } = await startHost(await freePort(), drive);
  const profile = mkdtempSync(join(tmpdir(), 'orveli-bench-profile-'));
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    viewport: { width: 1280, height: 760 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    if (BUNDLE) {
      await browser.route(/\/app\.(js|css)$/, (route) => {
        const js = route.request().url().endsWith('.js');
        route.fulfill({ status: 200, contentType: js ? 'text/javascript' : 'text/css', body: readFileSync(join(BUNDLE, js ? 'app.js' : 'app.css')) });
      });
    }
    const page = await browser.newPage();
    // A large text keeps the page busy for long stretches; the bench waits as long as it takes.
    page.setDefaultTimeout(0);
    await page.goto(address);
    await page.waitForSelector('body[data-ready="true"]');

    const rows = { open: [], fetch: [], save: [], copy: [] };
    for (let round = 0; round <= ROUNDS; round++) {
      const fetchMs = await page.evaluate(fetchOverBridge, { name: NAME });
      const openMs = await measureOpen(page);
      const saveMs = await measureSave(page);
      const copyMs = copyAndSync(file, join(drive, 'copy.js'));
      await page.keyboard.press('Control+w');
      await page.waitForFunction((name) => ![...document.querySelectorAll('.tabs .tab-name')].some((tab) => tab.textContent?.endsWith(name)), NAME);
      // Each round is reported as it ends: with a large text one round can take minutes.
      console.error(`round ${round}${round === 0 ? ' (warm-up)' : ''}: open ${openMs.toFixed(0)} ms, fetch ${fetchMs.toFixed(0)} ms, save ${saveMs.toFixed(0)} ms, cp+sync ${copyMs.toFixed(0)} ms`);
      // The first round warms the caches and the page's code; it is not counted.
      if (round === 0) continue;
      rows.fetch.push(fetchMs);
      rows.open.push(openMs);
      rows.save.push(saveMs);
      rows.copy.push(copyMs);
    }

    const open = median(rows.open);
    const fetchMs = median(rows.fetch);
    const save = median(rows.save);
    const copy = median(rows.copy);
    const fmt = (ms) => `${ms.toFixed(0)} ms`;
    console.log(`Machine: ${cpus()[0]?.model ?? 'unknown CPU'} × ${cpus().length}, ${ROUNDS} rounds (medians), file ${SIZE} bytes`);
    console.log('| Measure | Orveli | Reference | Ratio | Target |');
    console.log('|---|---|---|---|---|');
    console.log(`| Open to first painted frame vs. bridge fetch | ${fmt(open)} | ${fmt(fetchMs)} | ${(open / fetchMs).toFixed(2)}× | ≤ 1.5× |`);
    console.log(`| Save to "Saved" vs. cp + sync | ${fmt(save)} | ${fmt(copy)} | ${(save / copy).toFixed(2)}× | ≤ 1.3× |`);
  } finally {
    await browser.close();
    child.kill();
    rmSync(profile, { recursive: true, force: true });
    rmSync(drive, { recursive: true, force: true });
  }
}

await main();
