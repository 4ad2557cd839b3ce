// The line-editing operations of the widget as pure functions: each one looks at the text and
// the selection and answers the range replacement to make. The widget applies it (so that it
// lands in the text control's undo history) and raises its callbacks.

import { commonPrefix, commonSuffix, leadingBlanks, lineEnd, lineStart, visualColumn } from './editor-text';

/**
 * One range replacement: the offsets `from` to `to` of the text become `insert`. Afterwards
 * either the caret sits after the new text (`select` = "after") or the new text is selected
 * ("block").
 */
export interface RangeEdit {
  from: number;
  to: number;
  insert: string;
  select: 'after' | 'block';
  /** Offsets to select afterwards instead, start and end, where the edit keeps a selection of its own. */
  selection?: readonly [number, number];
}

/**
 * Shifts the lines of the selection `s`..`e` by one indentation `unit` (a tab or some spaces),
 * in (`dir` = 1) or out (`dir` = -1); out removes a leading unit, else one leading tab, or
 * with a tab unit `tabWidth` leading spaces. A selection that ends at the start of a line
 * leaves that line alone; with an empty selection the block is the part of the caret's line
 * before it.
 */
export function indentEdit(text: string, s: number, e: number, unit: string, dir: 1 | -1, tabWidth = 4): RangeEdit {
  const other = unit === '\t' ? ' '.repeat(Math.max(1, tabWidth)) : '\t';
  const a = lineStart(text, s);
  const b = e > s && text[e - 1] !== '\n' ? lineEnd(text, e) : e;
  const pieces = text.slice(a, b).split('\n');
  // A block ending in LF ends with the empty start of a line outside the selection.
  const last = b > a && text[b - 1] === '\n' ? pieces.length - 1 : pieces.length;
  for (let i = 0; i < last; i++) {
    const p = pieces[i];
    if (dir > 0) pieces[i] = unit + p;
    else if (p.startsWith(unit)) pieces[i] = p.slice(unit.length);
    else if (p.startsWith(other)) pieces[i] = p.slice(other.length);
  }
  return { from: a, to: b, insert: pieces.join('\n'), select: 'block' };
}

/**
 * Comments the selected lines with `marker` at column 0, or uncomments them when every line
 * already starts with it after its leading blanks (removing the marker and one space after it).
 */
export function commentEdit(text: string, s: number, e: number, marker: string): RangeEdit {
  const a = lineStart(text, s);
  const b = s === e ? lineEnd(text, s) : lineEnd(text, e);
  const pieces = text.slice(a, b).split('\n');
  const commented = marker !== '' && pieces.every((p) => p.slice(leadingBlanks(p).length).startsWith(marker));
  const out = pieces.map((p) => {
    if (!commented) return marker + p;
    const i = p.indexOf(marker);
    const after = i + marker.length;
    return p.slice(0, i) + p.slice(p[after] === ' ' ? after + 1 : after);
  });
  return { from: a, to: b, insert: out.join('\n'), select: 'block' };
}

/** Copies the line holding offset `p` below itself; the caret ends at the end of the copy. */
export function duplicateLineEdit(text: string, p: number): RangeEdit {
  const a = lineStart(text, p);
  const b = lineEnd(text, p);
  return { from: b, to: b, insert: '\n' + text.slice(a, b), select: 'after' };
}

/**
 * Deletes the line holding offset `p` with its LF; the last line loses only its text, so the LF
 * before it stays. The caret ends at the line's start.
 */
export function deleteLineEdit(text: string, p: number): RangeEdit {
  const a = lineStart(text, p);
  const b = lineEnd(text, p);
  return { from: a, to: b < text.length ? b + 1 : b, insert: '', select: 'after' };
}

/**
 * Moves the lines of the selection `s`..`e` one line up (`dir` = -1) or down (1), past the
 * line next to them, which takes their old place; the selection moves with them. A selection
 * ending at the start of a line leaves that line out. Null at the first or last line.
 */
export function moveLinesEdit(text: string, s: number, e: number, dir: 1 | -1): RangeEdit | null {
  const a = lineStart(text, s);
  const b = lineEnd(text, e > s && text[e - 1] === '\n' ? e - 1 : e);
  const block = text.slice(a, b);
  if (dir < 0) {
    if (a === 0) return null;
    const above = lineStart(text, a - 1);
    const shift = a - above;
    return { from: above, to: b, insert: block + '\n' + text.slice(above, a - 1), select: 'after', selection: [s - shift, e - shift] };
  }
  if (b === text.length) return null;
  const belowEnd = lineEnd(text, b + 1);
  const shift = belowEnd - b;
  return { from: a, to: belowEnd, insert: text.slice(b + 1, belowEnd) + '\n' + block, select: 'after', selection: [s + shift, e + shift] };
}

/**
 * Rewrites the leading blanks of every line as spaces, or as tabs followed by the spaces that do
 * not fill a whole tab stop; the visual width of each indentation is kept.
 */
export function convertIndentText(text: string, tabWidth: number, toTabs: boolean): string {
  const width = Math.max(1, tabWidth);
  return text
    .split('\n')
    .map((line) => {
      const run = leadingBlanks(line);
      if (run === '') return line;
      const w = visualColumn(run, width);
      const indent = toTabs ? '\t'.repeat(Math.floor(w / width)) + ' '.repeat(w % width) : ' '.repeat(w);
      return indent + line.slice(run.length);
    })
    .join('\n');
}

/**
 * Shrinks a whole-text replacement to the span that really changes, so that applying it keeps
 * the untouched text (and the text control's work) out of the edit.
 */
export function minimalEdit(oldText: string, newText: string): { from: number; to: number; insert: string } {
  const p = commonPrefix(oldText, newText);
  const s = commonSuffix(oldText, newText, Math.min(oldText.length, newText.length) - p);
  return { from: p, to: oldText.length - s, insert: newText.slice(p, newText.length - s) };
}
