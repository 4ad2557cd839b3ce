// The documents typed into: real TypeScript (the program's own sources, in a fixed order) cut
// or fitted to the three sizes, and the caret place in each (the end of a code line near the
// middle, where a user would be typing).
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

// Every non-test .ts file under ui/, sorted by path (the code-heavy folders first, the skin
// tables last) so that each run types into the same text.
const FOLDER_ORDER = ['editor', 'workspace', 'core', 'help', 'appearance'];
function sourceLines(root) {
  const files = [];
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.name.endsWith('.ts') && !entry.name.endsWith('.test.ts')) files.push(path);
    }
  };
  walk(join(root, 'ui'));
  const rank = (f) => {
    const i = FOLDER_ORDER.findIndex((d) => f.includes(`/ui/${d}/`));
    return i === -1 ? FOLDER_ORDER.length : i;
  };
  files.sort((a, b) => rank(a) - rank(b) || (a < b ? -1 : a > b ? 1 : 0));
  return files.flatMap((f) => readFileSync(f, 'utf8').replace(/\r\n?/g, '\n').split('\n'));
}

// `count` lines of source, cycling through the sources when they run out.
function firstLines(lines, count) {
  const out = [];
  for (let i = 0; out.length < count; i++) out.push(lines[i % lines.length]);
  return out;
}

// Source lines, cycling, until the text holds at least `length` code units.
function linesOfLength(lines, length) {
  const out = [];
  let used = 0;
  for (let i = 0; used < length; i++) {
    const line = lines[i % lines.length];
    out.push(line);
    used += line.length + 1;
  }
  return out;
}

// Exactly `count` lines and `length` code units: source lines taken in order, skipping those
// that would run ahead of the average line length the size allows, and a last comment line
// that makes up the exact length.
function fitted(lines, count, length) {
  const budget = length - (count - 1); // code units that are not line breaks
  const out = [];
  let used = 0;
  for (let i = 0; out.length < count - 1; i++) {
    const line = lines[i % lines.length];
    const pace = ((out.length + 1) * (budget - 40)) / (count - 1);
    if (used + line.length <= pace) {
      out.push(line);
      used += line.length;
    }
  }
  const rest = budget - used;
  out.push(('// ' + 'end of the text '.repeat(Math.ceil(rest / 16))).slice(0, rest));
  return out;
}

// The end of the first statement line (indented, ending with ";") at or after the middle.
function caretNearMiddle(lines) {
  for (let i = Math.floor(lines.length / 2); i < lines.length; i++) {
    if (/^\s+(?:const|let|return|await|this\.)/.test(lines[i]) && lines[i].endsWith(";")) {
      return { line: i, offset: lines.slice(0, i + 1).join('\n').length };
    }
  }
  throw new Error('no code line below the middle');
}

// Code units left free below the large-document limit for the keys typed into a mounted editor
// (warm-up and measured keys together; run.mjs checks that they fit).
export const TYPING_ROOM = 200;

/**
 * The documents: name, text, caret offset and caret line (0-based). The first three by
 * default; the 5 MiB and 50 MiB texts (`SIZES=3,4`) are large documents, where the bare text
 * control cannot hold the text (use `KINDS=orveli,codemirror`).
 */
export function documents(root) {
  const lines = sourceLines(root);
  const make = (name, docLines) => ({ name, text: docLines.join('\n'), ...caretNearMiddle(docLines), lines: docLines.length });
  return [
    make('2,000-line TypeScript file', firstLines(lines, 2_000)),
    make('5,000 lines of code', firstLines(lines, 5_000)),
    // The largest coloured text: one typed key past 500,000 code units would put the editor in
    // large-document mode (a window of the text, no colours), so room is left for the keys.
    make('499,800 code units in 25,000 lines', fitted(lines, 25_000, 500_000 - TYPING_ROOM)),
    make('5 MiB of code', linesOfLength(lines, 5 * 1024 * 1024)),
    make('50 MiB of code', linesOfLength(lines, 50 * 1024 * 1024)),
  ];
}
