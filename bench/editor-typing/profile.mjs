// Where the time of each key press goes, for one editor on one document: Chromium's CPU profile
// (functions by self time) and the trace's rendering phases (style, layout, paint...), per key.
// Run: node bench/editor-typing/profile.mjs [kind] [size 0-2]
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, servePage } from './serve.mjs';
import { documents } from './texts.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const kind = process.argv[2] ?? 'orveli';
const doc = documents(join(here, '../..'))[Number(process.argv[3] ?? 0)];
const KEYS = 40;
const server = await servePage();

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 760 } });
  await page.goto(server.address);
  await page.evaluate(([k, t, o]) => window.typingBench.mount(k, t, 'typescript', o), [kind, doc.text, doc.offset]);
  const typeKeys = async (n) => {
    for (let i = 0; i < n; i++) {
      await page.keyboard.type('x');
      await page.evaluate(() => window.typingBench.settled());
    }
  };
  await typeKeys(10);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await browser.startTracing(page, { categories: ['devtools.timeline', 'blink'] });
  await cdp.send('Profiler.start');
  await typeKeys(KEYS);
  const { profile } = await cdp.send('Profiler.stop');
  const trace = JSON.parse((await browser.stopTracing()).toString('utf8'));

  const self = new Map();
  const dt = profile.timeDeltas;
  profile.samples.forEach((id, i) => self.set(id, (self.get(id) ?? 0) + (dt[i + 1] ?? 0)));
  const byFunction = new Map();
  for (const node of profile.nodes) {
    const f = node.callFrame;
    const key = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber + 1}`;
    byFunction.set(key, (byFunction.get(key) ?? 0) + (self.get(node.id) ?? 0));
  }
  console.log(`${kind} on ${doc.name}, ${KEYS} keys; CPU profile, self time per key:`);
  for (const [name, us] of [...byFunction].sort((a, b) => b[1] - a[1]).slice(0, 25)) console.log(`  ${(us / 1000 / KEYS).toFixed(2).padStart(7)} ms  ${name}`);

  const phases = new Map();
  for (const e of trace.traceEvents) {
    if (e.ph !== 'X' || !['UpdateLayoutTree', 'Layout', 'Paint', 'PrePaint', 'Layerize', 'Commit', 'HitTest', 'ParseHTML', 'EventDispatch', 'FireAnimationFrame', 'FunctionCall'].includes(e.name)) continue;
    const key = e.name === 'EventDispatch' ? `EventDispatch ${e.args?.data?.type}` : e.name;
    phases.set(key, (phases.get(key) ?? 0) + e.dur);
  }
  if (process.env.LAYOUTS) {
    for (const e of trace.traceEvents.filter((e) => e.name === 'Paint' && e.ph === 'X').slice(0, 12)) {
      console.log(`  paint ${(e.dur / 1000).toFixed(2)} ms ${JSON.stringify(e.args?.data)}`);
    }
    for (const e of trace.traceEvents.filter((e) => e.name === 'Layout' && e.ph === 'X').slice(0, 12)) {
      console.log(`  layout ${(e.dur / 1000).toFixed(2)} ms dirty ${e.args?.beginData?.dirtyObjects}/${e.args?.beginData?.totalObjects} ${e.args?.beginData?.stackTrace ? 'forced at ' + e.args.beginData.stackTrace.map((f) => f.functionName).join('<') : ''}`);
    }
  }
  console.log('Trace phases, total per key (nested phases overlap):');
  for (const [name, us] of [...phases].sort((a, b) => b[1] - a[1])) console.log(`  ${(us / 1000 / KEYS).toFixed(2).padStart(7)} ms  ${name}`);
} finally {
  await browser.close();
  server.close();
}
