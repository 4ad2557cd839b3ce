// Tokenizer throughput over real source files (the packages in node_modules), against
// highlight.js on the same files, in the same process, rounds alternating between the two.
//
//   npx vite-node bench/editor-typing/tokenizer-throughput.ts
//
// Ours is timed twice: `tokenizeText` alone, and with the markup of every line (`buildLine`),
// since highlight.js's figure includes writing its HTML.
import hljs from 'highlight.js/lib/core';
import bash from 'highlight.js/lib/languages/bash';
import css from 'highlight.js/lib/languages/css';
import javascript from 'highlight.js/lib/languages/javascript';
import json from 'highlight.js/lib/languages/json';
import markdown from 'highlight.js/lib/languages/markdown';
import scss from 'highlight.js/lib/languages/scss';
import typescript from 'highlight.js/lib/languages/typescript';
import xml from 'highlight.js/lib/languages/xml';
import yaml from 'highlight.js/lib/languages/yaml';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { buildLine } from '../../ui/editor/editor-render';
import { tokenizeText } from '../../ui/editor/tokenize';

const reference = { bash, css, javascript, json, markdown, scss, typescript, xml, yaml };
for (const [name, language] of Object.entries(reference)) hljs.registerLanguage(name, language);

// Our language id and highlight.js's for each kind of file, and how much of it to read.
const KINDS: { ext: RegExp; id: string; hljs: string }[] = [
  { ext: /\.m?js$/, id: 'javascript', hljs: 'javascript' },
  { ext: /(?<!\.d)\.ts$/, id: 'typescript', hljs: 'typescript' },
  { ext: /\.css$/, id: 'css', hljs: 'css' },
  { ext: /\.scss$/, id: 'scss', hljs: 'scss' },
  { ext: /\.json$/, id: 'json', hljs: 'json' },
  { ext: /\.md$/, id: 'markdown', hljs: 'markdown' },
  { ext: /\.html?$/, id: 'html', hljs: 'xml' },
  { ext: /\.xml$/, id: 'xml', hljs: 'xml' },
  { ext: /\.sh$/, id: 'shell', hljs: 'bash' },
  { ext: /\.ya?ml$/, id: 'yaml', hljs: 'yaml' },
];
const BYTES_PER_KIND = 1_500_000;
// A kind with few files is run over them repeatedly up to this size, so that a round is long
// enough to time and to get the code compiled in the warm-up rounds.
const MIN_BYTES_PER_ROUND = 400_000;
const MAX_FILE = 300_000;
const WARMUP_ROUNDS = 2;
const ROUNDS = 5;

// Files of node_modules in a fixed order (sorted paths), up to the byte budget of each kind.
function corpus(): Map<string, string[]> {
  const paths: string[] = [];
  const walk = (dir: string): void => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.isFile()) paths.push(path);
    }
  };
  walk('node_modules');
  paths.sort();
  const out = new Map<string, string[]>(KINDS.map((k) => [k.id, []]));
  const used = new Map<string, number>();
  for (const path of paths) {
    const kind = KINDS.find((k) => k.ext.test(path));
    if (!kind || path.endsWith('.min.js') || path.endsWith('.min.css')) continue;
    const size = statSync(path).size;
    if (size === 0 || size > MAX_FILE || (used.get(kind.id) ?? 0) >= BYTES_PER_KIND) continue;
    out.get(kind.id)!.push(readFileSync(path, 'utf8').replace(/\r\n?/g, '\n'));
    used.set(kind.id, (used.get(kind.id) ?? 0) + size);
  }
  return out;
}

const tokenizeOnly = (id: string, text: string): number => tokenizeText(id, text).lines.length;
const tokenizeAndMarkup = (id: string, text: string): number => {
  const { lines } = tokenizeText(id, text);
  let size = 0;
  text.split('\n').forEach((line, i) => (size += buildLine(line, lines[i], false, 4).length));
  return size;
};
const highlightJs = (name: string, text: string): number => hljs.highlight(text, { language: name, ignoreIllegals: true }).value.length;

const median = (xs: number[]): number => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const time = (files: string[], run: (text: string) => number): number => {
  const t0 = performance.now();
  for (const f of files) run(f);
  return (performance.now() - t0) / 1000;
};

const files = corpus();
console.log('kind        files   MB/round ours MB/s  ours+markup MB/s  highlight.js MB/s  ratio (ours / hljs)');
let total = { size: 0, ours: 0, markup: 0, ref: 0 };
for (const kind of KINDS) {
  const distinct = files.get(kind.id)!;
  if (distinct.length === 0) continue;
  const list = [...distinct];
  let size = list.reduce((n, f) => n + f.length, 0);
  for (let i = 0; size < MIN_BYTES_PER_ROUND; i++) {
    list.push(distinct[i % distinct.length]);
    size += distinct[i % distinct.length].length;
  }
  const mb = list.reduce((n, f) => n + f.length, 0) / 1e6;
  const samples = { ours: [] as number[], markup: [] as number[], ref: [] as number[] };
  // Warm-up rounds, then rounds alternating between the three.
  for (let r = 0; r < WARMUP_ROUNDS + ROUNDS; r++) {
    const ours = time(list, (t) => tokenizeOnly(kind.id, t));
    const markup = time(list, (t) => tokenizeAndMarkup(kind.id, t));
    const ref = time(list, (t) => highlightJs(kind.hljs, t));
    if (r < WARMUP_ROUNDS) continue;
    samples.ours.push(ours);
    samples.markup.push(markup);
    samples.ref.push(ref);
  }
  const [ours, markup, ref] = [median(samples.ours), median(samples.markup), median(samples.ref)];
  total = { size: total.size + mb, ours: total.ours + ours, markup: total.markup + markup, ref: total.ref + ref };
  console.log(
    `${kind.id.padEnd(11)} ${String(distinct.length).padStart(5)} ${mb.toFixed(2).padStart(5)} ${(mb / ours).toFixed(1).padStart(10)} ${(mb / markup).toFixed(1).padStart(17)} ${(mb / ref).toFixed(1).padStart(18)}  ${(ref / ours).toFixed(1)}x (with markup ${(ref / markup).toFixed(1)}x)`,
  );
}
console.log(
  `all              ${total.size.toFixed(2).padStart(5)} ${(total.size / total.ours).toFixed(1).padStart(10)} ${(total.size / total.markup).toFixed(1).padStart(17)} ${(total.size / total.ref).toFixed(1).padStart(18)}  ${(total.ref / total.ours).toFixed(1)}x (with markup ${(total.ref / total.markup).toFixed(1)}x)`,
);
