// Several cursors at once, as pure functions over the text's lines: the widget keeps the main
// cursor in the text control and the others as offsets here, and an action at every cursor is
// answered as one set of replacements, applied as one edit. Column selections are rectangles
// of visual columns (a tab reaches its tab stop).

import { indexAtColumn, leadingBlanks, visualColumn } from './editor-text';

/** One cursor: `head` is the end that moves, `anchor` the fixed end (equal for a caret). */
export interface Cursor {
  anchor: number;
  head: number;
  /** Visual column that Up and Down aim for, kept across shorter lines. */
  goal?: number;
}

/** Every cursor, sorted by place, and which of them is the main one (the text control's). */
export interface CursorSet {
  cursors: Cursor[];
  main: number;
}

/** What the actions read of the text (the widget's line index answers it). */
export interface LineSource {
  readonly length: number;
  readonly lineCount: number;
  lineOf(offset: number): number;
  startOf(line: number): number;
  endOf(line: number): number;
  lineText(line: number): string;
  slice(from: number, to: number): string;
}

/** One replacement of `from`..`to` by `insert`. */
export interface Piece {
  from: number;
  to: number;
  insert: string;
}

/** A line and visual column. */
export interface CellPoint {
  line: number;
  col: number;
}

export const startOf = (c: Cursor): number => Math.min(c.anchor, c.head);
export const endOf = (c: Cursor): number => Math.max(c.anchor, c.head);

/**
 * Sorts the cursors and joins those that overlap (or are carets at one place); a cursor joined
 * with the main one is the main one.
 */
export function mergeCursors(set: CursorSet): CursorSet {
  const order = set.cursors.map((c, i) => ({ c, main: i === set.main })).sort((a, b) => startOf(a.c) - startOf(b.c) || endOf(a.c) - endOf(b.c));
  const out: { c: Cursor; main: boolean }[] = [];
  for (const item of order) {
    const last = out[out.length - 1];
    if (last && (startOf(item.c) < endOf(last.c) || (startOf(item.c) === endOf(last.c) && (startOf(item.c) === endOf(item.c) || startOf(last.c) === endOf(last.c))))) {
      const from = startOf(last.c);
      const to = Math.max(endOf(last.c), endOf(item.c));
      // The joined cursor keeps the direction of the one whose head reaches furthest.
      const backward = last.c.head < last.c.anchor;
      last.c = backward ? { anchor: to, head: from } : { anchor: from, head: to };
      last.main ||= item.main;
      continue;
    }
    out.push({ ...item });
  }
  const main = Math.max(0, out.findIndex((o) => o.main));
  return { cursors: out.map((o) => o.c), main };
}

/** Where offset `p` lands after `from`..`oldEnd` became `from`..`newEnd`. */
export function mapOffset(p: number, from: number, oldEnd: number, newEnd: number): number {
  if (p <= from) return p;
  if (p >= oldEnd) return p + newEnd - oldEnd;
  // Inside the replaced span: to the end of what replaced it.
  return newEnd;
}

/** A cursor carried through the change of `from`..`oldEnd` into `from`..`newEnd`. */
export function followChange(c: Cursor, from: number, oldEnd: number, newEnd: number): Cursor {
  return { anchor: mapOffset(c.anchor, from, oldEnd, newEnd), head: mapOffset(c.head, from, oldEnd, newEnd) };
}

/**
 * The cursors of a column selection from `anchor` to `head` (lines and visual columns): one per
 * line, from the anchor's column to the head's. A line that ends left of the rectangle gets no
 * cursor, unless the rectangle has no width (then it gets a caret at its end); the head's line
 * keeps one in any case, so that there is always a main cursor, which is the head's.
 */
export function columnSelection(lines: LineSource, anchor: CellPoint, head: CellPoint, tabWidth: number): CursorSet {
  const last = lines.lineCount - 1;
  const a = { line: clamp(anchor.line, 0, last), col: Math.max(0, anchor.col) };
  const h = { line: clamp(head.line, 0, last), col: Math.max(0, head.col) };
  const left = Math.min(a.col, h.col);
  const step = h.line >= a.line ? 1 : -1;
  const cursors: Cursor[] = [];
  let main = 0;
  for (let line = a.line; ; line += step) {
    const text = lines.lineText(line);
    const start = lines.startOf(line);
    const short = visualColumn(text, tabWidth) < left && a.col !== h.col;
    if (!short || line === h.line) {
      if (line === h.line) main = cursors.length;
      cursors.push({ anchor: start + indexAtColumn(text, a.col, tabWidth), head: start + indexAtColumn(text, h.col, tabWidth), goal: h.col });
    }
    if (line === h.line) break;
  }
  if (step < 0) {
    cursors.reverse();
    main = cursors.length - 1 - main;
  }
  return { cursors, main };
}

/** The rows of `c` on screen: per line, the visual columns it covers (a line break counts one). */
export function selectionRows(lines: LineSource, c: Cursor, tabWidth: number): { line: number; col: number; len: number }[] {
  const from = startOf(c);
  const to = endOf(c);
  if (from === to) return [];
  const rows = [];
  const first = lines.lineOf(from);
  const lastLine = lines.lineOf(to);
  for (let line = first; line <= lastLine; line++) {
    const start = lines.startOf(line);
    const text = lines.lineText(line);
    const a = line === first ? from - start : 0;
    const b = line === lastLine ? to - start : text.length;
    const col = visualColumn(text.slice(0, a), tabWidth);
    const end = visualColumn(text.slice(a, b), tabWidth, col) + (line === lastLine ? 0 : 1);
    rows.push({ line, col, len: end - col });
  }
  return rows;
}

/** What an action at every cursor does. */
export type CursorAction =
  /** Types `text` over each selection; an array gives each cursor its own text, in order. */
  | { kind: 'insert'; text: string | readonly string[] }
  /** A line break carrying the blanks that start the cursor's line. */
  | { kind: 'newline' }
  /** Backspace (-1) or Delete (1) of a character or (`word`) to the word's edge; a selection goes whole. */
  | { kind: 'delete'; dir: -1 | 1; word: boolean }
  | { kind: 'move'; to: Motion; extend: boolean };

export type Motion = 'left' | 'right' | 'up' | 'down' | 'home' | 'end' | 'wordLeft' | 'wordRight';

/** The replacements to make (in order, none overlapping) and the cursors afterwards. */
export interface ActionResult {
  pieces: Piece[];
  after: CursorSet;
}

/** Carries out `action` at every cursor of `set` (sorted and merged). */
export function runAction(lines: LineSource, set: CursorSet, action: CursorAction, tabWidth: number): ActionResult {
  if (action.kind === 'move') {
    const cursors = set.cursors.map((c) => moveCursor(lines, c, action.to, action.extend, tabWidth));
    return { pieces: [], after: mergeCursors({ cursors, main: set.main }) };
  }
  const edits = set.cursors.map((c, i): Piece & { caret: number } => {
    const from = startOf(c);
    const to = endOf(c);
    if (action.kind === 'insert') {
      const text = typeof action.text === 'string' ? action.text : (action.text[i] ?? '');
      return { from, to, insert: text, caret: text.length };
    }
    if (action.kind === 'newline') {
      const line = lines.lineOf(from);
      const text = '\n' + leadingBlanks(lines.slice(lines.startOf(line), from));
      return { from, to, insert: text, caret: text.length };
    }
    if (from !== to) return { from, to, insert: '', caret: 0 };
    const edge = action.dir < 0 ? (action.word ? wordLeft(lines, from) : charLeft(lines, from)) : action.word ? wordRight(lines, from) : charRight(lines, from);
    return { from: Math.min(edge, from), to: Math.max(edge, from), insert: '', caret: 0 };
  });
  // Deletions at neighbouring cursors may reach over each other: they become one.
  const pieces: (Piece & { caret: number; owners: number[] })[] = [];
  edits.forEach((e, i) => {
    const last = pieces[pieces.length - 1];
    if (last && e.from < last.to) {
      last.to = Math.max(last.to, e.to);
      last.owners.push(i);
    } else pieces.push({ ...e, owners: [i] });
  });
  const cursors: Cursor[] = new Array(set.cursors.length);
  let delta = 0;
  for (const p of pieces) {
    const at = p.from + delta + p.caret;
    for (const i of p.owners) cursors[i] = { anchor: at, head: at };
    delta += p.insert.length - (p.to - p.from);
  }
  return { pieces: pieces.map(({ from, to, insert }) => ({ from, to, insert })), after: mergeCursors({ cursors, main: set.main }) };
}

/** The pieces as one replacement from the first piece's start to the last one's end. */
export function joinPieces(lines: LineSource, pieces: readonly Piece[]): Piece | null {
  if (pieces.length === 0) return null;
  let insert = '';
  pieces.forEach((p, i) => {
    if (i > 0) insert += lines.slice(pieces[i - 1].to, p.from);
    insert += p.insert;
  });
  return { from: pieces[0].from, to: pieces[pieces.length - 1].to, insert };
}

function moveCursor(lines: LineSource, c: Cursor, to: Motion, extend: boolean, tabWidth: number): Cursor {
  const from = startOf(c);
  const end = endOf(c);
  // Left and Right without Shift collapse a selection to its edge.
  if (!extend && from !== end && (to === 'left' || to === 'right')) {
    const p = to === 'left' ? from : end;
    return { anchor: p, head: p };
  }
  let head = c.head;
  let goal: number | undefined;
  const line = lines.lineOf(head);
  switch (to) {
    case 'left':
      head = charLeft(lines, head);
      break;
    case 'right':
      head = charRight(lines, head);
      break;
    case 'wordLeft':
      head = wordLeft(lines, head);
      break;
    case 'wordRight':
      head = wordRight(lines, head);
      break;
    case 'home':
      head = lines.startOf(line);
      break;
    case 'end':
      head = lines.endOf(line);
      break;
    case 'up':
    case 'down': {
      goal = c.goal ?? visualColumn(lines.slice(lines.startOf(line), head), tabWidth);
      const target = line + (to === 'up' ? -1 : 1);
      if (target < 0) head = 0;
      else if (target >= lines.lineCount) head = lines.length;
      else head = lines.startOf(target) + indexAtColumn(lines.lineText(target), goal, tabWidth);
      break;
    }
  }
  return { anchor: extend ? c.anchor : head, head, ...(goal === undefined ? {} : { goal }) };
}

function charLeft(lines: LineSource, p: number): number {
  if (p <= 0) return 0;
  const pair = p >= 2 && isLow(lines.slice(p - 1, p)) && isHigh(lines.slice(p - 2, p - 1));
  return p - (pair ? 2 : 1);
}

function charRight(lines: LineSource, p: number): number {
  if (p >= lines.length) return lines.length;
  const pair = p + 2 <= lines.length && isHigh(lines.slice(p, p + 1)) && isLow(lines.slice(p + 1, p + 2));
  return p + (pair ? 2 : 1);
}

const WORD = /[\p{L}\p{N}_]/u;

// Ctrl+Left: over the blanks and punctuation before the caret, then the word; within the line,
// or to the end of the line above from its start.
function wordLeft(lines: LineSource, p: number): number {
  const line = lines.lineOf(p);
  const start = lines.startOf(line);
  if (p === start) return charLeft(lines, p);
  const text = lines.slice(start, p);
  let i = text.length;
  while (i > 0 && !WORD.test(text[i - 1])) i--;
  while (i > 0 && WORD.test(text[i - 1])) i--;
  return start + i;
}

// Ctrl+Right: over the blanks and punctuation after the caret, then the word.
function wordRight(lines: LineSource, p: number): number {
  const line = lines.lineOf(p);
  const end = lines.endOf(line);
  if (p === end) return charRight(lines, p);
  const text = lines.slice(p, end);
  let i = 0;
  while (i < text.length && !WORD.test(text[i])) i++;
  while (i < text.length && WORD.test(text[i])) i++;
  return p + i;
}

/** The word around offset `p` (letters, digits, underscore), or null where there is none. */
export function wordAt(lines: LineSource, p: number): { from: number; to: number } | null {
  const line = lines.lineOf(p);
  const start = lines.startOf(line);
  const text = lines.lineText(line);
  let a = p - start;
  let b = a;
  while (a > 0 && WORD.test(text[a - 1])) a--;
  while (b < text.length && WORD.test(text[b])) b++;
  return a === b ? null : { from: start + a, to: start + b };
}

const isHigh = (ch: string): boolean => ch >= '\ud800' && ch <= '\udbff';
const isLow = (ch: string): boolean => ch >= '\udc00' && ch <= '\udfff';

function clamp(n: number, lo: number, hi: number): number {
  return Math.max(lo, Math.min(hi, n));
}

/** A text that finds a string in itself: a string, or the widget's text tree. */
export interface Searchable {
  readonly length: number;
  indexOf(needle: string, from?: number): number;
}

/**
 * The next place of `needle` in `text` at or after `after`, wrapping round to the start, that
 * no cursor of `taken` selects already; null when there is none.
 */
export function nextOccurrence(text: Searchable, needle: string, after: number, taken: readonly Cursor[]): { from: number; to: number } | null {
  if (needle === '') return null;
  const isTaken = (at: number): boolean => taken.some((c) => startOf(c) === at && endOf(c) === at + needle.length);
  for (const [from, until] of [[after, text.length], [0, after]] as const) {
    for (let at = text.indexOf(needle, from); at >= 0 && at < until; at = text.indexOf(needle, at + 1)) {
      if (!isTaken(at)) return { from: at, to: at + needle.length };
    }
  }
  return null;
}

/** Every place of `needle` in `text` that does not overlap the one before, at most `limit`. */
export function allOccurrences(text: Searchable, needle: string, limit: number): number[] {
  const out: number[] = [];
  if (needle === '') return out;
  for (let at = text.indexOf(needle); at >= 0 && out.length < limit; at = text.indexOf(needle, at + needle.length)) out.push(at);
  return out;
}
