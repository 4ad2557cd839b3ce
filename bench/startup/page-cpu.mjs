// The page's own share of start-up in browser mode, as the renderer main thread's CPU time
// from the navigation's start to the first frame with an editor in the page, the program
// against the bare page with a text area, from Chromium traces. A loaded machine stretches
// elapsed times several fold; the thread's CPU time far less (see README.md).
// Run: node bench/startup/page-cpu.mjs [--bin build/orveli] [--runs 6]
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { freePort, hostBinary, option, startServingHost } from '../lib/host.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const RUNS = Number(option('--runs', 6));
// Trace events whose thread time is summed per kind (nested ones are also inside their parent's).
// A module script's evaluation is v8.evaluateModule, a classic script's EvaluateScript; the
// promise continuations that follow either (the page's boot) are RunMicrotasks.
const KINDS = ['EvaluateScript', 'v8.evaluateModule', 'FunctionCall', 'TimerFire', 'RunMicrotasks', 'UpdateLayoutTree', 'Layout', 'ParseHTML', 'ParseAuthorStyleSheet', 'MinorGC', 'MajorGC'];

const work = mkdtempSync(join(tmpdir(), 'orveli-bench-page-cpu-'));
process.once('exit', () => rmSync(work, { recursive: true, force: true }));
process.env.XDG_DATA_HOME = join(work, 'data');

const { child, address } = await startServingHost(hostBinary(), `C=${work}`);
const barePage = readFileSync(join(HERE, 'bare-page.html'));
const barePort = await freePort();
const bare = createServer((_, res) => res.writeHead(200, { 'content-type': 'text/html' }).end(barePage));
await new Promise((done) => bare.listen(barePort, '127.0.0.1', done));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });

// One start in a fresh browser context: the main thread's CPU time and elapsed time until the
// first frame after `selector` is in the page, and the CPU time per kind of work.
async function measure(url, selector) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.addInitScript((wanted) => {
    new MutationObserver((_, observer) => {
      if (!document.querySelector(wanted)) return;
      observer.disconnect();
      requestAnimationFrame(() => performance.mark('editor-frame'));
    }).observe(document, { childList: true, subtree: true });
  }, selector);
  const file = join(work, 'trace.json');
  await browser.startTracing(page, { path: file, categories: ['devtools.timeline', 'blink.user_timing', 'toplevel', 'v8.execute'] });
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('editor-frame').length > 0);
  await browser.stopTracing();
  await context.close();
  const events = JSON.parse(readFileSync(file, 'utf8')).traceEvents;
  const mark = events.find((e) => e.name === 'editor-frame');
  const start = events
    .filter((e) => e.name === 'navigationStart' && e.pid === mark.pid && e.ts < mark.ts && (e.args?.data?.documentLoaderURL ?? '').startsWith('http'))
    .sort((a, b) => a.ts - b.ts)
    .pop();
  const onThread = events.filter((e) => e.pid === mark.pid && e.tid === mark.tid && e.ph === 'X' && e.ts >= start.ts && e.ts < mark.ts);
  const ms = (list) => list.reduce((sum, e) => sum + (e.tdur ?? 0), 0) / 1000;
  const kinds = Object.fromEntries(KINDS.map((kind) => [kind, ms(onThread.filter((e) => e.name === kind))]));
  return { cpu: ms(onThread.filter((e) => e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask')), wall: (mark.ts - start.ts) / 1000, kinds };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const runs = { program: [], bare: [] };
for (let i = 0; i < RUNS; i++) {
  runs.program.push(await measure(address, '.editor-host .ed-ta'));
  runs.bare.push(await measure(`http://127.0.0.1:${barePort}/`, 'textarea'));
}
const summary = (list) => ({
  cpuMedianMs: +median(list.map((r) => r.cpu)).toFixed(1),
  wallMedianMs: +median(list.map((r) => r.wall)).toFixed(1),
  cpuMedianByKindMs: Object.fromEntries(KINDS.map((kind) => [kind, +median(list.map((r) => r.kinds[kind])).toFixed(1)])),
});
const program = summary(runs.program);
const reference = summary(runs.bare);
console.log(JSON.stringify({ runs: RUNS, program, bare: reference, cpuRatio: +(program.cpuMedianMs / reference.cpuMedianMs).toFixed(2) }));
child.kill();
bare.close();
await browser.close();
