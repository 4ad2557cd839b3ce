// Typing into the editor in headless Chromium, against the bare text control and CodeMirror 6
// holding the same text: main-thread time per key press until the frame after it is drawn.
// Run: node bench/editor-typing/run.mjs   (ROUNDS, KEYS, SIZES=0,1,2 and KINDS narrow it down)
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { CHROMIUM_ARGS, servePage } from './serve.mjs';
import { documents, TYPING_ROOM } from './texts.mjs';
import { keyCosts } from './trace.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const server = await servePage();

const ROUNDS = Number(process.env.ROUNDS ?? 5);
const KEYS = Number(process.env.KEYS ?? 60);
const WARMUP = 15;
const KINDS = (process.env.KINDS ?? 'orveli,orveli3,textarea,codemirror').split(',');
const LABEL = { orveli: 'Orveli editor', orveli3: '3 cursors', textarea: 'bare textarea', codemirror: 'CodeMirror 6' };
// What a user types at the end of a statement line: a new statement, character by character.
const SNIPPET = ' total += item.size * 2; const next = items[index + 1] ?? fallback;';
const CATEGORIES = ['toplevel', 'devtools.timeline'];
if (WARMUP + KEYS > TYPING_ROOM) throw new Error(`at most ${TYPING_ROOM - WARMUP} keys fit below the large-document limit`);

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];
const p95 = (xs) => sorted(xs)[Math.min(xs.length - 1, Math.ceil(xs.length * 0.95) - 1)];

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
const docs = documents(root).filter((_, i) => (process.env.SIZES ?? '0,1,2').split(',').map(Number).includes(i));
const report = [];
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 760 } });
  page.on('pageerror', (e) => console.log('page error:', e.message));
  await page.goto(server.address + (process.env.HIDE ? `?hide=${encodeURIComponent(process.env.HIDE)}` : ''));
  const bench = (fn, arg) => page.evaluate(fn, arg);

  // Types `count` keys of the snippet (from `from` on), waiting for each key's frame.
  const typeKeys = async (from, count) => {
    for (let i = 0; i < count; i++) {
      await page.keyboard.type(SNIPPET[(from + i) % SNIPPET.length]);
      await bench(() => window.typingBench.settled());
    }
  };

  for (const doc of docs) {
    const samples = Object.fromEntries(KINDS.map((k) => [k, { wall: [], cpu: [], latency: [] }]));
    for (let round = 0; round < ROUNDS; round++) {
      // Alternate the order from round to round so that no editor always runs first.
      const order = KINDS.map((_, i) => KINDS[(i + round) % KINDS.length]);
      for (const kind of order) {
        const length = await bench(([k, t, o]) => window.typingBench.mount(k, t, 'typescript', o), [kind, doc.text, doc.offset]);
        if (length !== doc.text.length) throw new Error(`${kind} holds ${length} code units, not ${doc.text.length}`);
        await bench(() => window.typingBench.settled());
        const cursors = await bench(() => window.typingBench.cursors());
        await typeKeys(0, WARMUP);
        await bench(() => { window.gc?.(); window.typingBench.takeLatencies(); });
        await bench(() => window.typingBench.settled());
        await browser.startTracing(page, { categories: CATEGORIES });
        await typeKeys(WARMUP, KEYS);
        const trace = await browser.stopTracing();
        const typed = [...Array(WARMUP + KEYS)].map((_, i) => SNIPPET[i % SNIPPET.length]).join('');
        const text = await bench(() => window.typingBench.text());
        // The keys stand at every cursor.
        let expected = doc.text;
        for (const at of [...cursors].sort((a, b) => b - a)) expected = expected.slice(0, at) + typed + expected.slice(at);
        if (text !== expected) throw new Error(`${kind}: the typed keys did not land at the caret`);
        const costs = keyCosts(trace.toString('utf8'));
        if (costs.length < KEYS * 0.9) throw new Error(`${kind}: only ${costs.length} of ${KEYS} keys found in the trace`);
        samples[kind].wall.push(...costs.map((c) => c.wall));
        samples[kind].cpu.push(...costs.map((c) => c.cpu));
        samples[kind].latency.push(...(await bench(() => window.typingBench.takeLatencies())));
      }
    }
    await bench(() => window.typingBench.unmount());
    const floor = samples.textarea;
    const single = samples.orveli;
    console.log(`\n${doc.name}: ${doc.text.length} code units, ${doc.lines} lines, caret on line ${doc.line + 1}`);
    for (const kind of KINDS) {
      const s = samples[kind];
      let ratio = floor && kind !== 'textarea' ? `  ×textarea: median ${(median(s.wall) / median(floor.wall)).toFixed(2)}, p95 ${(p95(s.wall) / p95(floor.wall)).toFixed(2)}` : '';
      if (single && kind === 'orveli3') ratio += `  ×one cursor: median ${(median(s.wall) / median(single.wall)).toFixed(2)}, p95 ${(p95(s.wall) / p95(single.wall)).toFixed(2)}`;
      console.log(
        `  ${LABEL[kind].padEnd(14)} n=${s.wall.length}  main thread median ${median(s.wall).toFixed(2)} ms, p95 ${p95(s.wall).toFixed(2)} ms` +
          `  (cpu median ${median(s.cpu).toFixed(2)}, p95 ${p95(s.cpu).toFixed(2)})  key-to-frame median ${median(s.latency).toFixed(1)} ms${ratio}`,
      );
      report.push({ doc: doc.name, kind, median: median(s.wall), p95: p95(s.wall), cpuMedian: median(s.cpu), cpuP95: p95(s.cpu) });
    }
  }
} finally {
  await browser.close();
  server.close();
}
