// Whether the text still equals a reference text (the last saved one), answered exactly without
// comparing the whole text on every key: the span where the two can differ is kept up to date
// edit by edit, and only that span is compared.
//
//   reference  [ same prefix | refEnd-from chars        | same suffix ]
//   current    [ same prefix | curEnd-from chars        | same suffix ]

import { commonPrefix, commonSuffix } from './editor-text';

/** A text read in spans: a string, the widget's line index, a reader's pieces. */
export interface SlicedText {
  readonly length: number;
  slice(from: number, to: number): string;
}

// Code units compared at a time when a new reference is compared in full.
const BLOCK = 1 << 16;

/** Tracks the span where the current text may differ from one reference text. */
export class DiffTracker {
  private reference: SlicedText | null = null;
  private from = 0;
  private refEnd = 0;
  private curEnd = 0;
  private curLength = 0;

  /**
   * Whether `current` differs from `reference`. A new reference is compared once in full; after
   * that, as long as every edit is reported through `edit`, the answer costs in proportion to
   * the edited span (nothing at all when the lengths differ).
   */
  differs(reference: SlicedText, current: SlicedText): boolean {
    if (this.reference === null || reference !== this.reference || current.length !== this.curLength) {
      this.rebase(reference, current);
    }
    if (current.length !== reference.length) return true;
    return current.slice(this.from, this.curEnd) !== reference.slice(this.from, this.refEnd);
  }

  /**
   * Takes `reference` as equal to the current text, of `length` code units, without comparing
   * them (the text was just set from it).
   */
  same(reference: SlicedText, length: number): void {
    this.reference = reference;
    this.from = length;
    this.refEnd = length;
    this.curEnd = length;
    this.curLength = length;
  }

  /**
   * Records an edit of the current text: its offsets `from`..`oldEnd` became `from`..`newEnd`,
   * giving a text of `newLength` code units.
   */
  edit(from: number, oldEnd: number, newEnd: number, newLength: number): void {
    if (this.reference === null) return;
    const prevLength = this.curLength;
    // Both the old difference and the edit leave a common tail; the shorter one still holds.
    const tail = Math.min(prevLength - this.curEnd, prevLength - oldEnd);
    this.from = Math.min(this.from, from);
    this.curEnd = newLength - tail;
    this.refEnd = this.reference.length - tail;
    this.curLength = newLength;
  }

  private rebase(reference: SlicedText, current: SlicedText): void {
    const p = prefixOf(reference, current);
    const s = suffixOf(reference, current, Math.min(reference.length, current.length) - p);
    this.reference = reference;
    this.from = p;
    this.refEnd = reference.length - s;
    this.curEnd = current.length - s;
    this.curLength = current.length;
  }
}

// Length of the common prefix of `a` and `b`, compared a block at a time.
function prefixOf(a: SlicedText, b: SlicedText): number {
  const max = Math.min(a.length, b.length);
  for (let p = 0; p < max; p += BLOCK) {
    const x = a.slice(p, Math.min(max, p + BLOCK));
    const y = b.slice(p, Math.min(max, p + BLOCK));
    if (x !== y) return p + commonPrefix(x, y);
  }
  return max;
}

// Length of the common suffix of `a` and `b`, at most `limit`, compared a block at a time.
function suffixOf(a: SlicedText, b: SlicedText, limit: number): number {
  const max = Math.min(limit, a.length, b.length);
  for (let s = 0; s < max; s += BLOCK) {
    const n = Math.min(BLOCK, max - s);
    const x = a.slice(a.length - s - n, a.length - s);
    const y = b.slice(b.length - s - n, b.length - s);
    if (x !== y) return s + commonSuffix(x, y);
  }
  return max;
}
