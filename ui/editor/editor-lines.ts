// The widget's model of its text as lines: the text itself plus the offset at which every line
// starts. A change of text is located by comparing the old and new text from both ends, so an
// edit costs work in proportion to what changed, not to the size of the document; the caller
// learns which lines were replaced and can refresh only those.

import { commonPrefix, commonSuffix, visualColumn } from './editor-text';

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

// Above this many new line starts the array is rebuilt rather than spliced, since spreading a
// huge argument list into splice can overflow the call stack.
const SPLICE_LIMIT = 4096;

/** The text split into lines by LF, kept up to date edit by edit. */
export class LineIndex {
  private value = '';
  /** starts[i] is the offset of the first character of line i; starts[0] is 0. */
  private starts: number[] = [0];

  constructor(text = '') {
    this.reset(text);
  }

  /** The whole text. */
  get text(): string {
    return this.value;
  }

  /** Number of lines: 1 plus the number of LF characters. */
  get lineCount(): number {
    return this.starts.length;
  }

  /**
   * Forgets everything and indexes `text` from scratch. `known`, when given, must be the
   * offsets at which the lines of `text` start (0 and each offset after an LF); the index
   * then takes them as they are instead of searching the text.
   */
  reset(text: string, known?: number[]): void {
    this.value = text;
    if (known) {
      this.starts = known;
      return;
    }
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
    const old = this.value;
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
    const old = this.value;
    const a = Math.max(0, Math.min(from, old.length));
    const b = Math.max(a, Math.min(to, old.length));
    return this.splice(a, b, a + insert.length, old.slice(0, a) + insert + old.slice(b));
  }

  // Brings the index to `text`, of which `p`..`newEnd` replaced `p`..`oldEnd` of the old text.
  private splice(p: number, oldEnd: number, newEnd: number, text: string): LineChange {
    const old = this.value;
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
    return this.value.slice(this.startOf(i), this.endOf(i));
  }

  /** 0-based line and visual column of `offset`; a tab advances to the next tab stop. */
  lineColOf(offset: number, tabWidth: number): { line: number; col: number } {
    const p = Math.max(0, Math.min(offset, this.value.length));
    const line = this.lineOf(p);
    return { line, col: visualColumn(this.value.slice(this.starts[line], p), tabWidth) };
  }
}
