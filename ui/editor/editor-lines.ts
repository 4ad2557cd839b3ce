// The widget's model of its text as lines: the text itself plus the offset at which every line
// starts. A change of text is located by comparing the old and new text from both ends, so an
// edit costs work in proportion to what changed, not to the size of the document; the caller
// learns which lines were replaced and can refresh only those.

import { commonPrefix, commonSuffix, visualColumn } from './editor-text';
import type { PieceText } from './piece-text';

/**
 * What one change replaced: `oldCount` lines from `first` became `newCount` lines; in offsets,
 * `from`..`oldEnd` of the old text became `from`..`newEnd` of the new one.
 */
export interface LineChange {
  first: number;
  oldCount: number;
  newCount: number;
  from: number;
  oldEnd: number;
  newEnd: number;
}

/**
 * What a reader learned of a long text while it read it: the text as the pieces it came in,
 * and the offset at which each line starts (0, then each offset after an LF).
 */
export interface KnownText {
  text: PieceText;
  lineStarts: number[];
}

// Above this many new line starts the array is rebuilt rather than spliced, since spreading a
// huge argument list into splice can overflow the call stack.
const SPLICE_LIMIT = 4096;

/** The text split into lines by LF, kept up to date edit by edit. */
export class LineIndex {
  // The text, or a reader's pieces of it until something needs it whole (see `text`).
  private value: string | PieceText = '';
  /** starts[i] is the offset of the first character of line i; starts[0] is 0. */
  private starts: number[] = [0];

  constructor(text = '') {
    this.reset(text);
  }

  /** The whole text; a text still in its reader's pieces is made one string first. */
  get text(): string {
    if (typeof this.value !== 'string') this.value = this.value.toString();
    return this.value;
  }

  /** Length of the text in code units. */
  get length(): number {
    return this.value.length;
  }

  /** Number of lines: 1 plus the number of LF characters. */
  get lineCount(): number {
    return this.starts.length;
  }

  /**
   * Forgets everything and indexes `text` from scratch. A text a reader knows (`KnownText`)
   * is taken with its line starts as they are, and kept in its pieces until needed whole.
   */
  reset(text: string | KnownText): void {
    if (typeof text !== 'string') {
      this.value = text.text;
      this.starts = text.lineStarts;
      return;
    }
    this.value = text;
    // Counted first and filled into an array of the final size: growing it line by line costs
    // twice as much on a text of a million lines.
    let n = 1;
    for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) n++;
    const starts = new Array<number>(n);
    starts[0] = 0;
    let k = 1;
    for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) starts[k++] = i + 1;
    this.starts = starts;
  }

  /**
   * Brings the index to `text` and answers which lines changed, or null when the text is the
   * same. Lines before `first` and after the replaced block keep their content (shifted).
   */
  update(text: string): LineChange | null {
    const old = this.text;
    if (text === old) return null;
    const p = commonPrefix(old, text);
    const s = commonSuffix(old, text, Math.min(old.length, text.length) - p);
    return this.splice(p, old.length - s, text.length - s, text);
  }

  /**
   * Replaces `from`..`to` of the text with `insert` (both clamped to the text) and answers
   * what changed, without comparing the whole text.
   */
  replace(from: number, to: number, insert: string): LineChange {
    const old = this.text;
    const a = Math.max(0, Math.min(from, old.length));
    const b = Math.max(a, Math.min(to, old.length));
    return this.splice(a, b, a + insert.length, old.slice(0, a) + insert + old.slice(b));
  }

  // Brings the index to `text`, of which `p`..`newEnd` replaced `p`..`oldEnd` of the old text.
  private splice(p: number, oldEnd: number, newEnd: number, text: string): LineChange {
    const old = this.text;
    const first = this.lineOf(p);
    const lastOld = this.lineOf(oldEnd);
    const inserted: number[] = [];
    for (let i = text.indexOf('\n', p); i !== -1 && i < newEnd; i = text.indexOf('\n', i + 1)) inserted.push(i + 1);
    const removed = lastOld - first;
    const delta = text.length - old.length;
    const starts = this.starts;
    if (inserted.length > SPLICE_LIMIT) {
      const rest = starts.slice(lastOld + 1);
      for (let j = 0; j < rest.length; j++) rest[j] += delta;
      this.starts = starts.slice(0, first + 1).concat(inserted, rest);
    } else {
      // A key typed within a line removes and inserts no line start: no splice, which costs a
      // copy of the array's tail even when it changes nothing.
      if (removed > 0 || inserted.length > 0) starts.splice(first + 1, removed, ...inserted);
      for (let j = first + 1 + inserted.length; j < starts.length; j++) starts[j] += delta;
    }
    this.value = text;
    return { first, oldCount: removed + 1, newCount: inserted.length + 1, from: p, oldEnd, newEnd };
  }

  /** 0-based line holding `offset` (clamped to the text). */
  lineOf(offset: number): number {
    const starts = this.starts;
    let lo = 0;
    let hi = starts.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= offset) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }

  /** Offset of the first character of line `i` (0-based, clamped). */
  startOf(i: number): number {
    return this.starts[Math.max(0, Math.min(i, this.starts.length - 1))];
  }

  /** Offset just after the last character of line `i`, before its LF. */
  endOf(i: number): number {
    const next = i + 1;
    return next < this.starts.length ? this.starts[next] - 1 : this.value.length;
  }

  /** Text of line `i` without its LF. */
  lineText(i: number): string {
    return this.slice(this.startOf(i), this.endOf(i));
  }

  /** 0-based line and visual column of `offset`; a tab advances to the next tab stop. */
  lineColOf(offset: number, tabWidth: number): { line: number; col: number } {
    const p = Math.max(0, Math.min(offset, this.value.length));
    const line = this.lineOf(p);
    return { line, col: visualColumn(this.slice(this.starts[line], p), tabWidth) };
  }

  /** Code units `from`..`to` of the text (as `String.slice`, with offsets inside the text). */
  slice(from: number, to: number): string {
    return this.value.slice(from, to);
  }

  /**
   * One idle step of making a text still in its reader's pieces one string (see `PieceText`);
   * answers true while steps remain.
   */
  settleStep(): boolean {
    if (typeof this.value === 'string') return false;
    if (this.value.settleStep()) return true;
    this.value = this.value.toString();
    return false;
  }
}
