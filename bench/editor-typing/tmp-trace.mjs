import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, servePage } from './serve.mjs';
import { documents } from './texts.mjs';
const here = dirname(fileURLToPath(import.meta.url));
const doc = documents(join(here, '../..'))[1];
const server = await servePage();
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
const page = await browser.newPage({ viewport: { width: 1280, height: 760 } });
await page.goto(server.address);
await page.evaluate(([k, t, o]) => window.typingBench.mount(k, t, 'typescript', o), [process.argv[2] ?? 'orveli3', doc.text, doc.offset]);
for (let i = 0; i < 10; i++) { await page.keyboard.type('x'); await page.evaluate(() => window.typingBench.settled()); }
await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'v8.execute', 'blink.user_timing'] });
for (let i = 0; i < 20; i++) { await page.keyboard.type('x'); await page.evaluate(() => window.typingBench.settled()); }
const trace = JSON.parse((await browser.stopTracing()).toString('utf8'));
const main = trace.traceEvents.filter((e) => e.ph === 'X' && e.dur > 0);
// find keydown dispatch events and list children durations by name
const kd = main.filter((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'keydown');
const agg = new Map();
for (const k of kd) {
  for (const e of main) {
    if (e.tid !== k.tid || e.ts < k.ts || e.ts + e.dur > k.ts + k.dur || e === k) continue;
    agg.set(e.name, (agg.get(e.name) ?? 0) + e.dur);
  }
}
console.log('keydowns', kd.length, 'avg', (kd.reduce((a, e) => a + e.dur, 0) / kd.length / 1000).toFixed(2), 'ms');
for (const [n, d] of [...agg].sort((a, b) => b[1] - a[1]).slice(0, 25)) console.log((d / kd.length / 1000).toFixed(3).padStart(8), n);
await browser.close();
server.close();
const k = kd[kd.length - 3];
const inside = main.filter((e) => e.tid === k.tid && e.ts >= k.ts && e.ts + e.dur <= k.ts + k.dur && e.dur > 150).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
const stack = [];
for (const e of inside) {
  while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
  console.log(' '.repeat(stack.length * 2) + (e.dur / 1000).toFixed(2) + ' ' + e.name + (e.args?.data?.functionName ? ' ' + e.args.data.functionName : ''));
  stack.push(e);
}
