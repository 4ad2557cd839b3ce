// Opening a large file in the program against the real host: the time from pressing Open
// (after the large-file question) to the first painted line, and the page's JavaScript heap
// after a garbage collection, against the file's size. Run on demand, never as a test:
//   node bench/editor-open/run.mjs      (MIB=100 sets the file's size; build/orveli must be built)
import { spawn } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, rmSync, writeSync } from 'node:fs';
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
  const heap = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    return (await cdp.send('Runtime.getHeapUsage')).usedSize;
  };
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
  const mib = (n) => (n / 1024 / 1024).toFixed(1);
  console.log(`${mib(SIZE)} MiB file: open to first coloured paint ${painted} ms; heap after open ${mib(after)} MiB (${mib(after - before)} MiB more than before), ${((after - before) / SIZE).toFixed(2)}× the file`);
} finally {
  await browser.close();
  host.kill();
  for (const folder of [drive, data, profile]) rmSync(folder, { recursive: true, force: true });
}
