// A long text as the pieces a reader got it in: decoded strings, and runs of bytes that are all
// ASCII (one byte, one character), not decoded yet. Reading a span decodes that span alone, so a
// file can be on the screen before its text exists as one string: making that string costs a
// fresh block of memory as large as the file, paid only when something needs the whole
// (`toString`). The editor's text tree takes the pieces over as they are (`parts`), sharing
// their bytes with this object, which stays the saved text the document is compared with.
//
// A file whose every line break is CR LF keeps them in its pieces; the text reads each as LF.
// Its pieces then begin and end with whole lines, and a span is found in its piece through the
// lines before it: each line break is one code unit of the text and two of the piece.

/** A decoded piece, or bytes that are all below 0x80. */
export type TextPiece = string | Uint8Array;

/** A text read in spans (a string, a reader's pieces, a snapshot of the editor's chunks). */
export interface SpanText {
  readonly length: number;
  slice(from: number, to: number): string;
}

/** Where the pieces of a text whose line breaks are CR LF lie in it (see `PieceText`). */
export interface CrlfLayout {
  /** Where each piece ends, in code units of the text (each CR LF read as LF). */
  ends: number[];
  /** Where each line of the text starts, in the same units. */
  lineStarts: readonly number[];
}

// Bytes below 0x80 mean the same characters in every form a piece can come from.
const ascii = new TextDecoder('utf-8');

const decoded = (piece: TextPiece): string => (typeof piece === 'string' ? piece : ascii.decode(piece));

/** The text that is the concatenation of its pieces, cut from them until it is made whole. */
export class PieceText {
  /** Length in code units. */
  readonly length: number;
  private pieces: TextPiece[];
  // Where each piece ends, in code units of the text.
  private ends: number[];
  private readonly crlf: CrlfLayout | null;
  private whole: string | null = null;
  // Pieces before this one are final strings (see `settleStep`).
  private settled = 0;

  /**
   * The pieces, in order (the array is taken over). `crlf`, for a text whose line breaks
   * are CR LF in its pieces, tells where they lie in the text.
   */
  constructor(pieces: TextPiece[], crlf: CrlfLayout | null = null) {
    this.pieces = pieces;
    this.crlf = crlf;
    let end = 0;
    this.ends = crlf ? crlf.ends : pieces.map((piece) => (end += piece.length));
    this.length = this.ends.length ? this.ends[this.ends.length - 1]! : 0;
  }

  /** Code units `from`..`to`, as `String.prototype.slice` with offsets inside the text. */
  slice(from: number, to: number): string {
    if (this.whole !== null) return this.whole.slice(from, to);
    const a = Math.max(0, Math.min(from, this.length));
    const b = Math.max(a, Math.min(to, this.length));
    if (a === b) return '';
    const ends = this.ends;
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
      const start = k > 0 ? ends[k - 1]! : 0;
      out += this.cut(k, at - start, Math.min(b, ends[k]!) - start);
      at = ends[k]!;
    }
    return out;
  }

  /** True once the text is one string (after `toString`, or the last `settleStep`). */
  get isWhole(): boolean {
    return this.whole !== null;
  }

  /**
   * One step of making the text whole: decodes the next piece still in bytes (or with CR LF
   * line breaks), or, when none is left, joins the pieces. Answers true while steps remain.
   */
  settleStep(): boolean {
    if (this.whole !== null) return false;
    const pieces = this.pieces;
    if (!this.crlf) while (this.settled < pieces.length && typeof pieces[this.settled] === 'string') this.settled++;
    if (this.settled < pieces.length) {
      pieces[this.settled] = this.final(this.settled);
      this.settled++;
      return true;
    }
    this.toString();
    return false;
  }

  /** The whole text as one flat string, made on the first call. */
  toString(): string {
    if (this.whole === null) {
      let text = '';
      for (let k = 0; k < this.pieces.length; k++) text += this.final(k);
      // Reading one character makes a string joined by concatenation flat in place; the engine
      // would do it at the first search or cut anyway, and that copy is better paid here.
      void text.charCodeAt(0);
      this.whole = text;
      this.pieces = [];
      this.ends = [];
    }
    return this.whole;
  }

  /**
   * The text as parts in order, each a string or ASCII bytes with LF line breaks, for a model
   * that takes them over; bytes are handed on undecoded where the line breaks allow.
   */
  *parts(): Generator<string | Uint8Array> {
    if (this.whole !== null) {
      yield this.whole;
      return;
    }
    for (let k = 0; k < this.pieces.length; k++) {
      const piece = this.pieces[k]!;
      yield this.crlf && k >= this.settled ? this.final(k) : piece;
    }
  }

  // Piece `k` as the text reads it.
  private final(k: number): string {
    const text = decoded(this.pieces[k]!);
    return this.crlf && k >= this.settled ? text.replaceAll('\r\n', '\n') : text;
  }

  // Code units `lo`..`hi` of piece `k`, counted in the text.
  private cut(k: number, lo: number, hi: number): string {
    const piece = this.pieces[k]!;
    if (!this.crlf || k < this.settled) return typeof piece === 'string' ? piece.slice(lo, hi) : ascii.decode(piece.subarray(lo, hi));
    // Each line break before a place in the piece is one unit more in the piece than in the
    // text. A place on a break is its CR, so that a span ending there leaves the CR out.
    const start = k > 0 ? this.ends[k - 1]! : 0;
    const first = lineOf(this.crlf.lineStarts, start);
    const inPiece = (unit: number): number => unit + lineOf(this.crlf!.lineStarts, start + unit) - first;
    const raw = typeof piece === 'string' ? piece.slice(inPiece(lo), inPiece(hi)) : ascii.decode(piece.subarray(inPiece(lo), inPiece(hi)));
    return raw.replaceAll('\r\n', '\n');
  }
}

// The line holding `offset`: the last whose start is at or before it.
function lineOf(starts: readonly number[], offset: number): number {
  let lo = 0;
  let hi = starts.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (starts[mid]! <= offset) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}
