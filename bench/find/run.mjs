// Typing into the find bar in headless Chromium, on a 500,000-character document and on one of
// 50 MiB (large-document mode): the time from each keystroke (input event) to the updated
// counter and marks, with their style and layout, and whether the page froze meanwhile.
// Run: node bench/find/run.mjs   (targets: p95 <= 16 ms at 500,000 characters, <= 50 ms at 50 MiB)
// SIZES=500000,52428800 (the default) chooses the documents; PASSES=5 the measured passes;
// REFERENCE=0 leaves out the reference scan (its garbage costs the keystrokes after it).
import { build } from 'esbuild';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveStaticPage } from '../lib/static-page-server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '../..');
const out = join(here, 'build');
await build({
  entryPoints: { page: join(here, 'page.ts'), 'find-worker': join(root, 'ui/editor/find-worker.ts') },
  outdir: out,
  bundle: true,
  format: 'iife',
  target: ['es2022'],
  loader: { '.woff2': 'empty', '.woff': 'empty', '.svg': 'text' },
  logLevel: 'warning',
});

const server = await serveStaticPage(here, out);
const base = server.address;

const SIZES = (process.env.SIZES ?? '500000,52428800').split(',').map(Number);
const PASSES = Number(process.env.PASSES ?? 5);
const REFERENCE = process.env.REFERENCE !== '0';

// A code-like document of exactly `total` characters (500,000 is the largest that is not
// large-document mode).
function documentText(total) {
  const words = ['value', 'index', 'result', 'count', 'editor', 'search', 'buffer', 'offset', 'length', 'token'];
  const lines = [];
  let n = 0;
  let size = 0;
  while (size < total) {
    const a = words[n % 10];
    const b = words[(n * 7 + 3) % 10];
    const line = n % 5 === 0 ? `function get${a[0].toUpperCase()}${a.slice(1)}${n}(${b}) {` : n % 5 === 4 ? '}' : `  const ${a}${n} = ${b}.${words[(n * 3) % 10]}(${n % 97});`;
    lines.push(line);
    size += line.length + 1;
    n++;
  }
  return lines.join('\n').slice(0, total);
}

const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.ceil(xs.length * 0.95) - 1)];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.on('pageerror', (e) => console.log('page error:', e.message));
  await page.goto(base);
  for (const total of SIZES) {
    const length = await page.evaluate((t) => window.findBench.setText(t), documentText(total));
    console.log(`document: ${length} characters`);
    const runs = [
      ['plain "function getValue"', 'function getValue', false],
      ['plain "const result"', 'const result', false],
      ['regex "get[A-Z]\\w+\\("', 'get[A-Z]\\w+\\(', true],
    ];
    const all = [];
    const allRef = [];
    let longestTask = 0;
    for (const [label, query, regex] of runs) {
      let longest = 0;
      // Two warm-up passes, then the measured passes.
      // The first pass of a pattern also sends a long text to the search worker: its first key
      // and longest task are printed apart.
      for (let i = 0; i < 2; i++) {
        const f = await page.evaluate(([q, r, withReference]) => window.findBench.type(q, r, withReference), [query, regex, REFERENCE]);
        if (i === 0 && regex) console.log(`${label}, first pass: first key ${f.samples[0].toFixed(2)} ms, longest task ${f.longestTask.toFixed(0)} ms`);
      }
      const samples = [];
      const reference = [];
      let counts = [];
      const settled = [];
      for (let i = 0; i < PASSES; i++) {
        const f = await page.evaluate(([q, r, withReference]) => window.findBench.type(q, r, withReference), [query, regex, REFERENCE]);
        samples.push(...f.samples);
        reference.push(...f.reference);
        counts = f.counts;
        longest = Math.max(longest, f.longestTask);
        settled.push(f.settled);
      }
      all.push(...samples);
      allRef.push(...reference);
      // DETAIL=1 prints each prefix with its timings.
      if (process.env.DETAIL) console.log(query.split("").map((c, k) => `${JSON.stringify(query.slice(0, k + 1))}:${samples.filter((_, j) => j % query.length === k).map((x) => x.toFixed(0)).join("/")}`).join("  "));
      console.log(`${label}: median ${median(samples).toFixed(2)} ms, p95 ${p95(samples).toFixed(2)} ms, max ${Math.max(...samples).toFixed(2)} ms; reference split-scan p95 ${reference.length ? p95(reference).toFixed(2) : '-'} ms; final count after the last key ${median(settled).toFixed(0)} ms (median); longest task ${longest.toFixed(0)} ms; counters ${counts[0]} .. ${counts[counts.length - 1]}`);
      longestTask = Math.max(longestTask, longest);
    }
    console.log(`${length} characters, all keystrokes: n=${all.length}, median ${median(all).toFixed(2)} ms, p95 ${p95(all).toFixed(2)} ms; reference p95 ${allRef.length ? p95(allRef).toFixed(2) : '-'} ms; longest main-thread task ${longestTask.toFixed(0)} ms`);
  }
} finally {
  await browser.close();
  server.close();
}
