// Keeping unsaved work while typing: key press latency in a changed 5 MiB document with the
// backups on against the same typing with them off (same page, same document, rounds taken
// alternately), and how long after the last key a 24 MiB document's backup is in the store.
// Run: node bench/sessions/run.mjs [--bin build/orveli] [--rounds 6] [--keys 60]
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';
import { freePort, hostBinary, option } from '../lib/host.mjs';

const ROUNDS = Number(option('--rounds', 6));
const KEYS = Number(option('--keys', 60));
// A brisk typist: a key every 120 ms, so the keeper's passes fall between and on keys.
const KEY_GAP_MS = 120;
const SMALL = 5 * 1024 * 1024;
const LARGE = 24 * 1024 * 1024;

const work = mkdtempSync(join(tmpdir(), 'orveli-bench-sessions-'));
const data = join(work, 'data');
const sessions = join(data, 'com.corvane.orveli', 'sessions');

// Source-like ASCII lines up to `size` bytes.
function textOf(size) {
  const line = 'const value = compute(alpha, beta) + offset * 2; // keep it going\n';
  return line.repeat(Math.ceil(size / line.length)).slice(0, size);
}
writeFileSync(join(work, 'five.js'), textOf(SMALL));
writeFileSync(join(work, 'large.js'), textOf(LARGE));

const children = [];

async function startHost(file) {
  const port = await freePort();
  const child = spawn(hostBinary(), ['--serve', '--port', String(port), file], {
    cwd: work,
    env: { ...process.env, ORVELI_DRIVES: `D=${work}`, XDG_DATA_HOME: data },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  children.push(child);
  const address = await new Promise((done) => createInterface({ input: child.stdout }).once('line', done));
  return { child, address: address.trim() };
}

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];
const p95 = (xs) => sorted(xs)[Math.min(xs.length - 1, Math.ceil(xs.length * 0.95) - 1)];
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 760 } });
  // Per key: from the key event's own time stamp (queueing included) to the frame after it.
  await page.addInitScript(() => {
    window.keyLatencies = [];
    window.addEventListener(
      'keydown',
      (event) => {
        const at = event.timeStamp;
        requestAnimationFrame(() => setTimeout(() => window.keyLatencies.push(performance.now() - at), 0));
      },
      true,
    );
  });

  const setKeeping = async (on) => {
    const now = await page.evaluate(() => localStorage.getItem('ambrette.keepSessions') !== 'false');
    if (now === on) return;
    await page.keyboard.press('Control+Shift+P');
    await page.keyboard.type('Keep unsaved work');
    await page.keyboard.press('Enter');
    await page.waitForFunction((want) => (localStorage.getItem('ambrette.keepSessions') !== 'false') === want, on);
  };

  // Typing in the changed 5 MiB document.
  const small = await startHost('five.js');
  await page.goto(small.address);
  await page.waitForFunction(() => document.querySelector('.tabs .tab.on .tab-name')?.textContent?.endsWith('five.js'));
  await page.click('.editor-host');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('// changed\n');
  const latency = { on: [], off: [] };
  for (let round = 0; round < ROUNDS; round++) {
    for (const mode of round % 2 === 0 ? ['on', 'off'] : ['off', 'on']) {
      await setKeeping(mode === 'on');
      await page.click('.editor-host');
      await page.keyboard.press('Control+End');
      await sleep(500);
      await page.evaluate(() => (window.keyLatencies.length = 0));
      for (let key = 0; key < KEYS; key++) {
        await page.keyboard.type(key % 20 === 19 ? '\n' : 'x');
        await sleep(KEY_GAP_MS);
      }
      await sleep(200);
      latency[mode].push(...(await page.evaluate(() => window.keyLatencies.slice())));
    }
  }
  const kept = existsSync(sessions) ? readdirSync(sessions).length : 0;
  small.child.kill('SIGKILL');

  // The 24 MiB document: a key, then the time until its backup is in the store whole.
  rmSync(sessions, { recursive: true, force: true });
  const large = await startHost('large.js');
  // The file named at start opens in the first page that asks; keeping is switched on in it.
  await page.goto(large.address);
  await page.waitForFunction(() => document.querySelector('.tabs .tab.on .tab-name')?.textContent?.endsWith('large.js'), null, { timeout: 120_000 });
  await setKeeping(true);
  await page.click('.editor-host');
  await page.keyboard.press('Control+End');
  const landed = [];
  for (let round = 1; round <= ROUNDS; round++) {
    await page.keyboard.type('y');
    const typedAt = Date.now();
    const want = LARGE + round;
    for (;;) {
      const folders = existsSync(sessions) ? readdirSync(sessions) : [];
      const sizes = folders.flatMap((folder) =>
        readdirSync(join(sessions, folder)).filter((file) => file.endsWith('.txt')).map((file) => statSync(join(sessions, folder, file)).size),
      );
      if (sizes.includes(want)) break;
      if (Date.now() - typedAt > 30_000) throw new Error(`no backup of ${want} bytes after 30 s`);
      await sleep(10);
    }
    landed.push(Date.now() - typedAt);
    await sleep(1000);
  }
  large.child.kill('SIGKILL');

  const ms = (x) => `${x.toFixed(1)} ms`;
  console.log(`load average ${(await import('node:os')).loadavg()[0].toFixed(1)}; ${ROUNDS} rounds of ${KEYS} keys each way; session folders seen: ${kept}`);
  console.log(`5 MiB changed document, key to frame: backups on  median ${ms(median(latency.on))}, p95 ${ms(p95(latency.on))} (${latency.on.length} keys)`);
  console.log(`                                      backups off median ${ms(median(latency.off))}, p95 ${ms(p95(latency.off))} (${latency.off.length} keys)`);
  console.log(`                                      p95 ratio on/off ${(p95(latency.on) / p95(latency.off)).toFixed(3)} (target <= 1.10)`);
  console.log(`24 MiB document, last key to its backup in the store: ${landed.map((x) => `${x} ms`).join(', ')}; worst ${Math.max(...landed)} ms (target <= 2000 ms)`);
} finally {
  for (const child of children) child.kill('SIGKILL');
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
