// Benchmark of the editor's incremental re-tokenizing against a whole-text tokenize.
//
//   npx vite-node bench/editor-bench.ts
//
// A large JavaScript file (just under the large-document limits, where colouring still runs) is
// edited one key at a time. The reference is what a whole-text render costs per key: tokenizing
// every line again. The incremental path is what the widget does: locate the change in its line
// index, drop the changed lines from the token cache and walk the cache again, tokenizing only
// until the line state agrees with the cached one. Both are timed in the same run and the
// result is printed as a ratio, so the numbers compare across machines.

import { LineIndex } from '../ui/editor/editor-lines';
import { TokenCache } from '../ui/editor/editor-tokens';
import { tokenizeLine, tokenizeText } from '../ui/editor/tokenize';

const LANGUAGE = 'javascript';

// Builds a text of about `targetLength` code units from a realistic block of code; with
// `blockComments` off its comments are line comments, so nothing ever closes a "/*".
function largeText(targetLength: number, blockComments = true): string {
  const block = [
    blockComments ? '/* Loads the settings file and fills in defaults.' : '// Loads the settings file and fills in defaults.',
    blockComments ? '   Unknown keys are kept as they are. */' : '// Unknown keys are kept as they are.',
    "export async function loadSettings(path, fallback = { retries: 3 }) {",
    "  const text = await readFile(path, 'utf8');",
    '  const settings = JSON.parse(text); // may throw on bad input',
    '  return { timeout: 30_000, ...fallback, ...settings, name: `cfg ${path}` };',
    '}',
    '',
  ].join('\n');
  const parts: string[] = [];
  let length = 0;
  while (length + block.length + 1 < targetLength) {
    parts.push(block);
    length += block.length + 1;
  }
  return parts.join('\n');
}

// Median time per call of `run`, in milliseconds, over `rounds` rounds of `calls` calls.
function timeIt(run: (i: number) => void, rounds: number, calls: number): number {
  const samples: number[] = [];
  let i = 0;
  for (let r = 0; r < rounds; r++) {
    const t0 = performance.now();
    for (let c = 0; c < calls; c++) run(i++);
    samples.push((performance.now() - t0) / calls);
  }
  samples.sort((a, b) => a - b);
  return samples[Math.floor(samples.length / 2)];
}

// The widget's model of one text: its line index and a fully tokenized cache.
function model(text: string): { index: LineIndex; cache: TokenCache } {
  const index = new LineIndex(text);
  const cache = new TokenCache((line, state) => tokenizeLine(LANGUAGE, line, state), index.lineCount);
  cache.ensure(index.lineCount, (i) => index.lineText(i));
  return { index, cache };
}

// Offset just inside the line "  const text = ..." nearest the middle of `text`.
function middleOf(text: string): number {
  return text.indexOf('  const text', Math.floor(text.length / 2)) + 8;
}

// Each case alternates between two texts (an edit and its undoing), so the text stays the same
// size from round to round.
const withComments = largeText(480_000);
const withoutComments = largeText(480_000, false);
const insert = (text: string, piece: string): string => text.slice(0, middleOf(text)) + piece + text.slice(middleOf(text));
const cases: { name: string; texts: string[]; view?: number }[] = [
  { name: 'type one character in a middle line', texts: [insert(withComments, 'x'), withComments] },
  { name: 'open a block comment that closes 6 lines on', texts: [insert(withComments, '/*'), withComments] },
  { name: 'open a block comment that never closes (worst case)', texts: [insert(withoutComments, '/*'), withoutComments] },
  // The widget tokenizes only as far as the drawn lines reach: here 60 lines below the edit.
  { name: 'the same, tokenized only to the end of the view', texts: [insert(withoutComments, '/*'), withoutComments], view: 60 },
];

console.log(`Text: ${withComments.length} code units, ${new LineIndex(withComments).lineCount} lines, language ${LANGUAGE}`);
for (const c of cases) {
  const { index, cache } = model(c.texts[1]);
  const incremental = (i: number): void => {
    const change = index.update(c.texts[i % 2]);
    if (change) cache.replaceLines(change.first, change.oldCount, change.newCount);
    const upTo = c.view === undefined ? index.lineCount : index.lineOf(middleOf(c.texts[1])) + c.view;
    cache.ensure(upTo, (n) => index.lineText(n));
  };
  const whole = (i: number): void => {
    tokenizeText(LANGUAGE, c.texts[i % 2]);
  };
  // Warm both paths before timing them.
  timeIt(whole, 2, 3);
  timeIt(incremental, 2, 4);
  const tokenizedBefore = cache.tokenizedLines;
  const fast = timeIt(incremental, 9, 20);
  const perEdit = (cache.tokenizedLines - tokenizedBefore) / (9 * 20);
  const slow = timeIt(whole, 9, 3);
  console.log(
    `${c.name}: whole-text ${slow.toFixed(3)} ms, incremental ${fast.toFixed(3)} ms ` +
      `(${perEdit.toFixed(1)} lines tokenized per edit), ratio ${(slow / fast).toFixed(1)}x`,
  );
}
