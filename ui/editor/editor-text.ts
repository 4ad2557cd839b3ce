// Pure text helpers of the editor widget: line counting, visual columns, line bounds, bracket
// matching and HTML escaping. Nothing here touches the DOM, so all of it runs (and is tested)
// in Node.

const LF = 10;
const TAB = 9;

/** 1 plus the number of LF characters: an empty text has one line. */
export function countLines(text: string): number {
  let n = 1;
  let i = text.indexOf('\n');
  while (i !== -1) {
    n++;
    i = text.indexOf('\n', i + 1);
  }
  return n;
}

/**
 * Index in `text` (one line) nearest to visual column `col`: a point inside a character's cell
 * goes to the nearer side of it. Past the end gives the line's length.
 */
export function indexAtColumn(text: string, col: number, tabWidth: number): number {
  const width = Math.max(1, tabWidth);
  let at = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    const pair = c >= 0xd800 && c <= 0xdbff && i + 1 < text.length && (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00;
    const next = c === TAB ? at + width - (at % width) : at + 1;
    if (col < (at + next) / 2) return i;
    at = next;
    if (pair) i++;
  }
  return text.length;
}

/**
 * Visual width of `text` counted from a column of `startCol`: each code point adds one, a tab
 * advances to the next multiple of `tabWidth`. Returns the column reached.
 */
export function visualColumn(text: string, tabWidth: number, startCol = 0): number {
  const width = Math.max(1, tabWidth);
  let col = startCol;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === TAB) col += width - (col % width);
    else {
      // A surrogate pair is one code point and therefore one column.
      if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
        const d = text.charCodeAt(i + 1);
        if (d >= 0xdc00 && d <= 0xdfff) i++;
      }
      col++;
    }
  }
  return col;
}

/** Offset just after the last LF before `p` (0 when there is none). */
export function lineStart(text: string, p: number): number {
  if (p <= 0) return 0;
  return text.lastIndexOf('\n', p - 1) + 1;
}

/** Offset of the first LF at or after `p` (the text's length when there is none). */
export function lineEnd(text: string, p: number): number {
  const i = text.indexOf('\n', Math.max(0, p));
  return i === -1 ? text.length : i;
}

/** The leading run of spaces and tabs of `s`. */
export function leadingBlanks(s: string): string {
  let i = 0;
  while (i < s.length && (s.charCodeAt(i) === 32 || s.charCodeAt(i) === TAB)) i++;
  return s.slice(0, i);
}

const OPENERS: Record<string, string> = { '(': ')', '[': ']', '{': '}' };
const CLOSERS: Record<string, string> = { ')': '(', ']': '[', '}': '{' };

/** A text that can be walked chunk by chunk (the widget's text tree, or a string). */
export interface ChunkedText {
  readonly length: number;
  slice(from: number, to: number): string;
  /** Chunks of `from`..`to` in order; a `visit` answering false stops. */
  eachChunk(from: number, to: number, visit: (text: string, at: number) => boolean | void): void;
  /** Chunks of `from`..`to` last first; a `visit` answering false stops. */
  eachChunkBack(from: number, to: number, visit: (text: string, at: number) => boolean | void): void;
}

/** `text` as one chunk. */
export function chunkedString(text: string): ChunkedText {
  const walk = (from: number, to: number, visit: (text: string, at: number) => boolean | void): void => void (from < to && visit(text.slice(from, to), from));
  return { length: text.length, slice: (from, to) => text.slice(from, to), eachChunk: walk, eachChunkBack: walk };
}

/**
 * The bracket pair around offset `p`: the character at `p` is tried first, then the one
 * before it. Returns the offsets of the opener and the closer, or null when neither is a
 * bracket with a partner. Only brackets of the same kind are counted.
 */
export function matchBracket(text: string, p: number): [number, number] | null {
  return matchBracketIn(chunkedString(text), p);
}

/** `matchBracket` over a chunked text, looking no farther than `limit` code units for the partner. */
export function matchBracketIn(text: ChunkedText, p: number, limit = Infinity): [number, number] | null {
  return matchAt(text, p, limit) ?? matchAt(text, p - 1, limit);
}

function matchAt(text: ChunkedText, a: number, limit: number): [number, number] | null {
  if (a < 0 || a >= text.length) return null;
  const c = text.slice(a, a + 1);
  const closer = OPENERS[c];
  let found = -1;
  let depth = 0;
  if (closer !== undefined) {
    text.eachChunk(a, Math.min(text.length, a + limit), (chunk, at) => {
      for (let i = 0; i < chunk.length; i++) {
        const d = chunk[i];
        if (d === c) depth++;
        else if (d === closer && --depth === 0) {
          found = at + i;
          return false;
        }
      }
      return true;
    });
    return found < 0 ? null : [a, found];
  }
  const opener = CLOSERS[c];
  if (opener === undefined) return null;
  text.eachChunkBack(Math.max(0, a + 1 - limit), a + 1, (chunk, at) => {
    for (let i = chunk.length - 1; i >= 0; i--) {
      const d = chunk[i];
      if (d === c) depth++;
      else if (d === opener && --depth === 0) {
        found = at + i;
        return false;
      }
    }
    return true;
  });
  return found < 0 ? null : [found, a];
}

/** Turns &, < and > into entities; nothing else changes. */
export function escapeHtml(s: string): string {
  // Fast path: most source lines hold none of the three.
  if (!/[&<>]/.test(s)) return s;
  return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/**
 * Length of the longest common prefix of `a` and `b`. Compares growing slices natively before
 * the last few characters one by one, so that a long shared head costs little script time.
 */
export function commonPrefix(a: string, b: string): number {
  const max = Math.min(a.length, b.length);
  let p = 0;
  let step = 64;
  while (max - p > 16) {
    const n = Math.min(step, max - p);
    if (a.slice(p, p + n) === b.slice(p, p + n)) {
      p += n;
      step *= 2;
    } else if (n <= 16) break;
    else step = n >> 1;
  }
  while (p < max && a.charCodeAt(p) === b.charCodeAt(p)) p++;
  return p;
}

/** Length of the longest common suffix of `a` and `b`, at most `limit` characters. */
export function commonSuffix(a: string, b: string, limit = Math.min(a.length, b.length)): number {
  const max = Math.min(limit, a.length, b.length);
  let s = 0;
  let step = 64;
  while (max - s > 16) {
    const n = Math.min(step, max - s);
    if (a.slice(a.length - s - n, a.length - s) === b.slice(b.length - s - n, b.length - s)) {
      s += n;
      step *= 2;
    } else if (n <= 16) break;
    else step = n >> 1;
  }
  while (s < max && a.charCodeAt(a.length - 1 - s) === b.charCodeAt(b.length - 1 - s)) s++;
  return s;
}
