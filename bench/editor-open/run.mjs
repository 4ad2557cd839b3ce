// Opening a large file in the program against the real host: the time from pressing Open
// (after the large-file question) to the first painted line against fetching the file's bytes
// over the same bridge in the same page, and the page's memory after a garbage collection (the
// JavaScript heap, and the array buffers and external strings beside it) against the file's
// size. Then, in the same run, the opened document is edited, searched with the find bar and
// saved, and the memory is measured again. Run on demand, never as a test:
//   node bench/editor-open/run.mjs      (MIB=100 sets the file's size; build/orveli must be built)
import { spawn } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, rmSync, statSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS } from '../editor-typing/serve.mjs';

const SIZE = Number(process.env.MIB ?? 100) * 1024 * 1024;
const drive = mkdtempSync(join(tmpdir(), 'orveli-open-bench-drive-'));
const data = mkdtempSync(join(tmpdir(), 'orveli-open-bench-data-'));
const profile = mkdtempSync(join(tmpdir(), 'orveli-open-bench-profile-'));

// A source text of exactly SIZE bytes (ASCII, LF line ends).
const fd = openSync(join(drive, 'big.js'), 'w');
let written = 0;
for (let i = 0, block = ''; written < SIZE; i++) {
  block += `  const value${i} = compute(${i}, "item-${i % 97}"); // step ${i}\n`;
  if (block.length > 1 << 20 || written + block.length >= SIZE) {
    written += writeSync(fd, block.slice(0, SIZE - written));
    block = '';
  }
}
closeSync(fd);

const port = 41000 + Math.floor(Math.random() * 2000);
const host = spawn(resolve(process.env.ORVELI_BIN ?? 'build/orveli'), ['--serve', '--port', String(port)], {
  stdio: 'pipe',
  env: { ...process.env, XDG_DATA_HOME: data, ORVELI_DRIVES: `D=${drive}` },
});
const address = await new Promise((done) => createInterface({ input: host.stdout }).once('line', (line) => done(line.trim())));
const browser = await chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium', viewport: { width: 1280, height: 760 }, args: CHROMIUM_ARGS });
try {
  const page = await browser.newPage();
  await page.goto(address);
  await page.waitForSelector('body[data-ready="true"]');
  const cdp = await page.context().newCDPSession(page);
  const usage = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    return cdp.send('Runtime.getHeapUsage');
  };
  const heap = async () => (await usage()).usedSize;
  const mib = (n) => (n / 1024 / 1024).toFixed(1);
  const memory = async (label) => {
    const { usedSize, backingStorageSize } = await usage();
    console.log(`${label}: heap ${mib(usedSize)} MiB + array buffers ${mib(backingStorageSize)} MiB = ${mib(usedSize + backingStorageSize)} MiB, ${((usedSize + backingStorageSize) / SIZE).toFixed(2)}× the file`);
  };
  // The reference: the file's bytes fetched over the bridge by the page itself, kept nowhere.
  const fetchMs = await page.evaluate(async () => {
    const { base, token } = window.__ORVELI_HOST__;
    const t0 = performance.now();
    const answer = await fetch(`${base}/ipc/fs_read`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-orveli-token': token },
      body: JSON.stringify({ drive: 'D', path: ['big.js'], limit: null }),
    });
    const bytes = await answer.arrayBuffer();
    if (bytes.byteLength === 0) throw new Error('nothing read');
    return performance.now() - t0;
  });
  const before = await heap();
  await page.keyboard.press('Control+o');
  await page.fill('.fb-path', 'D:\\big.js');
  await page.press('.fb-path', 'Enter');
  await page.waitForSelector('.fb-row:has(.fb-nm:text-is("big.js"))');
  await page.click('.fb-btns .btn.primary');
  const question = page.locator('.dialog[aria-label="Large file"]');
  await question.waitFor();
  const started = Date.now();
  await question.getByRole('button', { name: 'Open anyway', exact: true }).click();
  await page.waitForFunction(() => document.querySelector('.tabs .tab.on .tab-name')?.textContent === 'big.js' && document.querySelector('.ed-hl-view [class^="tok-"]') !== null, null, { timeout: 300_000, polling: 'raf' });
  const painted = Date.now() - started;
  const after = await heap();
  console.log(`${mib(SIZE)} MiB file: open to first coloured paint ${painted} ms; fetching its bytes over the bridge ${fetchMs.toFixed(0)} ms (${(painted / fetchMs).toFixed(2)}×); heap after open ${mib(after)} MiB (${mib(after - before)} MiB more than before), ${((after - before) / SIZE).toFixed(2)}× the file`);
  await memory('after open');

  // An edit at the end, a plain search over the whole text, a save.
  await page.click('.ed-ta');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('X');
  await page.keyboard.press('Control+f');
  const found = Date.now();
  await page.fill('.search-in >> nth=0', 'compute(12345,');
  await page.waitForFunction(() => /\d/.test(document.querySelector('.search-count')?.textContent ?? ''), null, { polling: 'raf' });
  const shown = Date.now() - found;
  await page.waitForFunction(() => !document.querySelector('.search-count')?.textContent?.includes('…'), null, { timeout: 300_000, polling: 100 });
  const counted = Date.now() - found;
  const count = await page.textContent('.search-count');
  console.log(`find bar "compute(12345,": first match shown ${shown} ms, counted in ${counted} ms (${count})`);
  await page.keyboard.press('Escape');
  const saving = Date.now();
  await page.keyboard.press('Control+s');
  await page.waitForFunction(() => document.querySelector('.toast')?.textContent === 'Saved big.js', null, { timeout: 300_000, polling: 100 });
  console.log(`save after the edit: ${Date.now() - saving} ms, file ${statSync(join(drive, 'big.js')).size - SIZE} byte longer`);
  await memory('after edit, find and save');
} finally {
  await browser.close();
  host.kill();
  for (const folder of [drive, data, profile]) rmSync(folder, { recursive: true, force: true });
}
