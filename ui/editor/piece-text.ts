// A long text as the pieces a reader got it in: decoded strings, and runs of bytes that are all
// ASCII (one byte, one code unit), not decoded yet. Reading a span decodes that span alone, so a
// file can be on the screen before its text exists as one string: making that string costs a
// fresh block of memory as large as the file, which is paid once the file is shown, a piece at a
// time in idle moments (`settleStep`), or at once when something needs the whole (`toString`).

/** A decoded piece, or bytes that are all below 0x80. */
export type TextPiece = string | Uint8Array;

// Bytes below 0x80 mean the same characters in every form a piece can come from.
const ascii = new TextDecoder('utf-8');

const decoded = (piece: TextPiece): string => (typeof piece === 'string' ? piece : ascii.decode(piece));

/** The text that is the concatenation of its pieces, cut from them until it is made whole. */
export class PieceText {
  /** Length in code units. */
  readonly length: number;
  private pieces: TextPiece[];
  // Where each piece ends, in code units of the whole.
  private ends: number[];
  private whole: string | null = null;
  // Pieces before this one are decoded (see `settleStep`).
  private settled = 0;

  /** The pieces, in order; the array is taken over. */
  constructor(pieces: TextPiece[]) {
    this.pieces = pieces;
    let end = 0;
    this.ends = pieces.map((piece) => (end += piece.length));
    this.length = end;
  }

  /** Code units `from`..`to`, as `String.prototype.slice` with offsets inside the text. */
  slice(from: number, to: number): string {
    if (this.whole !== null) return this.whole.slice(from, to);
    const a = Math.max(0, Math.min(from, this.length));
    const b = Math.max(a, Math.min(to, this.length));
    if (a === b) return '';
    const { pieces, ends } = this;
    // The first piece that ends after `a`.
    let k = 0;
    let hi = ends.length - 1;
    while (k < hi) {
      const mid = (k + hi) >> 1;
      if (ends[mid]! <= a) k = mid + 1;
      else hi = mid;
    }
    let out = '';
    for (let at = a; at < b; k++) {
      const piece = pieces[k]!;
      const start = ends[k]! - piece.length;
      const cut = typeof piece === 'string' ? piece.slice(at - start, Math.min(b, ends[k]!) - start) : piece.subarray(at - start, Math.min(b, ends[k]!) - start);
      out += decoded(cut);
      at = ends[k]!;
    }
    return out;
  }

  /** True once the text is one string (after `toString`, or the last `settleStep`). */
  get isWhole(): boolean {
    return this.whole !== null;
  }

  /**
   * One step of making the text whole: decodes the next piece still in bytes, or, when none
   * is left, joins the pieces. Answers true while steps remain.
   */
  settleStep(): boolean {
    if (this.whole !== null) return false;
    while (this.settled < this.pieces.length && typeof this.pieces[this.settled] === 'string') this.settled++;
    if (this.settled < this.pieces.length) {
      this.pieces[this.settled] = decoded(this.pieces[this.settled]!);
      return true;
    }
    this.toString();
    return false;
  }

  /** The whole text as one flat string, made on the first call. */
  toString(): string {
    if (this.whole === null) {
      let text = '';
      for (const piece of this.pieces) text += decoded(piece);
      // Reading one character makes a string joined by concatenation flat in place; the engine
      // would do it at the first search or cut anyway, and that copy is better paid here.
      void text.charCodeAt(0);
      this.whole = text;
      this.pieces = [];
      this.ends = [];
    }
    return this.whole;
  }
}
