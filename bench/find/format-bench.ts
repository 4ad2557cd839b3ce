// formatCode throughput per family, in MB/s of input, next to a reference pass that only
// splits, trims and joins the same lines (the least any re-indenter must do).
// Run: npx vite-node bench/find/format-bench.ts
import { corpusFiles } from '../../tests/formatter-corpus/corpus';
import { formatCode } from '../../ui/editor/format';
import { joinFormatted, trimLine } from '../../ui/editor/format-lines';

const TARGET_BYTES = 4 * 1024 * 1024;

function measure(run: () => void, bytes: number): number {
  run(); // warm up
  const times: number[] = [];
  for (let i = 0; i < 5; i++) {
    const t0 = performance.now();
    run();
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  return bytes / (1024 * 1024) / (times[2] / 1000);
}

const families: [string, string[]][] = [
  ['braces', ['javascript', 'typescript', 'c', 'scss']],
  ['html', ['html', 'xml']],
  ['python', ['python']],
];
const files = corpusFiles();
const rows: string[] = [];
for (const [family, ids] of families) {
  const mine = files.filter((f) => ids.includes(f.language));
  const language = mine[0].language;
  let text = mine.map((f) => f.text).join('\n');
  while (text.length < TARGET_BYTES) text += '\n' + text;
  const bytes = new TextEncoder().encode(text).length;
  const rate = measure(() => formatCode(text, language), bytes);
  const reference = measure(() => joinFormatted(text.split('\n').map(trimLine)), bytes);
  rows.push(`| ${family} | ${(bytes / 1048576).toFixed(1)} | ${rate.toFixed(1)} | ${reference.toFixed(1)} |`);
}
console.log('| family | input MB | formatCode MB/s | split-trim-join reference MB/s |');
console.log('|---|---|---|---|');
for (const r of rows) console.log(r);
