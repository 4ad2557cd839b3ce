// The widget's model of its text as lines, kept up to date edit by edit. The text lives in a
// balanced tree of chunks that counts the line breaks under each node (text-tree.ts), so an
// edit, a line's start and an offset's line cost work in proportion to the tree's height and
// what changed, never to the size of the document. The whole text is made as one string only
// when something asks for it (`text`), and kept until the next edit.

import { commonPrefix, commonSuffix, visualColumn } from './editor-text';
import { PieceText } from './piece-text';
import { countBreaks, TextTree } from './text-tree';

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

// Code units decoded in each idle step of a text that came as bytes (see `settleStep`).
const SETTLE_STEP = 1 << 20;

/** The text split into lines by LF, kept up to date edit by edit. */
export class LineIndex {
  private tree = new TextTree();
  // The whole text as one string, while it is known (see `text`).
  private whole: string | null = '';
  // The tree's chunks of this moment, while no edit came after them (see `snapshot`).
  private snap: PieceText | null = null;
  // Where the next idle decoding step starts; -1 when nothing is left to decode.
  private settleAt = -1;

  constructor(text = '') {
    this.reset(text);
  }

  /** The whole text as one string, made on the first call after an edit. */
  get text(): string {
    if (this.whole === null) this.whole = this.tree.toString();
    return this.whole;
  }

  /**
   * The text of this moment without making it one string: the string while it is known, else
   * the tree's chunks (shared, not copied), which later edits leave as they are.
   */
  snapshot(): string | PieceText {
    return this.whole ?? (this.snap ??= new PieceText(this.tree.parts()));
  }

  /** Whether `text` is the snapshot of this moment's text (made by `snapshot` since the last edit). */
  isSnapshot(text: unknown): boolean {
    return this.snap !== null && text === this.snap;
  }

  /** Length of the text in code units. */
  get length(): number {
    return this.tree.length;
  }

  /** Number of lines: 1 plus the number of LF characters. */
  get lineCount(): number {
    return this.tree.breaks + 1;
  }

  /** The text's tree, for searches and writers that walk it chunk by chunk. */
  get chunks(): TextTree {
    return this.tree;
  }

  /**
   * Forgets everything and indexes `text` from scratch. A text a reader knows (`KnownText`) is
   * taken in its pieces; pieces still in bytes are decoded when read, or in idle steps.
   */
  reset(text: string | KnownText): void {
    this.snap = null;
    if (typeof text !== 'string') {
      this.tree = TextTree.fromParts(text.text.parts());
      this.whole = null;
      this.settleAt = 0;
      return;
    }
    this.tree = new TextTree(text);
    this.whole = text;
    this.settleAt = -1;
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
    const change = this.replace(p, old.length - s, text.slice(p, text.length - s));
    this.whole = text;
    return change;
  }

  /**
   * Replaces `from`..`to` of the text with `insert` (both clamped to the text) and answers
   * what changed, without comparing the whole text.
   */
  replace(from: number, to: number, insert: string): LineChange {
    const tree = this.tree;
    const a = Math.max(0, Math.min(from, tree.length));
    const b = Math.max(a, Math.min(to, tree.length));
    const first = tree.lineAt(a);
    const lastOld = a === b ? first : tree.lineAt(b);
    tree.replace(a, b, insert);
    this.whole = null;
    this.snap = null;
    return { first, oldCount: lastOld - first + 1, newCount: countBreaks(insert) + 1, from: a, oldEnd: b, newEnd: a + insert.length };
  }

  /** 0-based line holding `offset` (clamped to the text). */
  lineOf(offset: number): number {
    return this.tree.lineAt(offset);
  }

  /** Offset of the first character of line `i` (0-based, clamped). */
  startOf(i: number): number {
    return this.tree.lineStart(i);
  }

  /** Offset just after the last character of line `i`, before its LF. */
  endOf(i: number): number {
    return i + 1 < this.lineCount ? this.tree.lineStart(i + 1) - 1 : this.tree.length;
  }

  /** Text of line `i` without its LF. */
  lineText(i: number): string {
    return this.slice(this.startOf(i), this.endOf(i));
  }

  /** Texts of lines `from`..`to` (exclusive, clamped), each without its LF. */
  lineTexts(from: number, to: number): string[] {
    const a = Math.max(0, from);
    const b = Math.min(to, this.lineCount);
    if (a >= b) return [];
    return this.slice(this.startOf(a), this.endOf(b - 1)).split('\n');
  }

  /** 0-based line and visual column of `offset`; a tab advances to the next tab stop. */
  lineColOf(offset: number, tabWidth: number): { line: number; col: number } {
    const p = Math.max(0, Math.min(offset, this.tree.length));
    const line = this.lineOf(p);
    return { line, col: visualColumn(this.slice(this.startOf(line), p), tabWidth) };
  }

  /** Code units `from`..`to` of the text (as `String.slice`, with offsets inside the text). */
  slice(from: number, to: number): string {
    if (this.whole !== null) return this.whole.slice(from, to);
    return this.tree.slice(from, to);
  }

  /**
   * One idle step of decoding a text that came in its reader's bytes, so that later reads find
   * it decoded; answers true while steps remain.
   */
  settleStep(): boolean {
    if (this.settleAt < 0) return false;
    const end = Math.min(this.tree.length, this.settleAt + SETTLE_STEP);
    this.tree.eachChunk(this.settleAt, end, () => {});
    this.settleAt = end < this.tree.length ? end : -1;
    return this.settleAt >= 0;
  }
}
