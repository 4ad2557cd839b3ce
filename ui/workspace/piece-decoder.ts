// Decoding a file while its bytes arrive, in the pieces they come in. The result is what
// `decodeText` of all the bytes gives; for a long UTF-8 file it also says where the text's lines
// start and keeps the text in its pieces, the ASCII ones as the bytes they are (see `PieceText`),
// so that the editor can show it before it exists as one string.

import type { KnownText } from '../editor/editor-lines';
import { PieceText, type TextPiece } from '../editor/piece-text';
import { decoded, decodeText, MACHINE_LITTLE_ENDIAN, utf8Strict, type DecodedText, type EncodingId } from './encoding';

// A text read from fewer bytes is made one string at once: that costs little, and the editor
// needs a text of that size whole for its first frame anyway (colours and bracket marks).
const KEEP_PIECES_FROM = 1024 * 1024;

// A line holding a byte above ASCII is decoded together with the lines after it up to a line
// end this many bytes on: such lines come in runs, and each decoding has a cost of its own.
const DECODE_RUN = 16 * 1024;

/** The kinds of line break seen. */
interface Breaks {
  lf: boolean;
  crlf: boolean;
  /** A CR not followed by LF. */
  cr: boolean;
}

interface Form {
  encoding: EncodingId;
  bom: boolean;
  markBytes: number;
}

// The form the first bytes of a file announce.
function formOf(head: Uint8Array): Form {
  if (head[0] === 0xef && head[1] === 0xbb && head[2] === 0xbf) return { encoding: 'utf-8-bom', bom: true, markBytes: 3 };
  if (head[0] === 0xff && head[1] === 0xfe) return { encoding: 'utf-16le', bom: true, markBytes: 2 };
  if (head[0] === 0xfe && head[1] === 0xff) return { encoding: 'utf-16be', bom: true, markBytes: 2 };
  return { encoding: 'utf-8', bom: false, markBytes: 0 };
}

function joined(pieces: readonly Uint8Array[]): Uint8Array {
  if (pieces.length === 1) return pieces[0]!;
  const all = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
  pieces.reduce((at, piece) => (all.set(piece, at), at + piece.length), 0);
  return all;
}

// Whole 32-bit words of `bytes` (those that lie on a word border of its memory), so that four
// bytes are looked at at a time; null where the machine keeps the high byte first.
function wordsOf(bytes: Uint8Array): { head: number; words: Int32Array } | null {
  if (!MACHINE_LITTLE_ENDIAN) return null;
  const head = Math.min(bytes.length, (4 - (bytes.byteOffset & 3)) & 3);
  const count = (bytes.length - head) >>> 2;
  return { head, words: count > 0 ? new Int32Array(bytes.buffer, bytes.byteOffset + head, count) : new Int32Array(0) };
}

/** How many bytes at the start of `bytes` are ASCII (below 0x80). */
export function asciiPrefix(bytes: Uint8Array): number {
  const whole = wordsOf(bytes);
  let i = 0;
  if (whole) {
    for (; i < whole.head; i++) if (bytes[i]! >= 0x80) return i;
    const { words } = whole;
    let k = 0;
    while (k < words.length && (words[k]! & 0x80808080) === 0) k++;
    i = whole.head + k * 4;
  }
  while (i < bytes.length && bytes[i]! < 0x80) i++;
  return i;
}

// Notes the line breaks of `bytes` (ASCII, beginning a line): the start of each line after one,
// as an offset in the text read with each CR LF as LF (`base` where `bytes` begin), and the kinds
// of break in `breaks`. A word can hold an LF or a CR only when the word XOR four of them has a
// zero byte; only then are its bytes looked at one by one.
function noteBreaks(bytes: Uint8Array, base: number, starts: number[], breaks: Breaks): void {
  const whole = wordsOf(bytes);
  const head = whole ? whole.head : bytes.length;
  const words = whole ? whole.words : new Int32Array(0);
  const wordsEnd = head + words.length * 4;
  // CRs before the current byte: each is no code unit of the text.
  let crs = 0;
  for (let i = 0; i < bytes.length; ) {
    if (i >= head && i < wordsEnd) {
      const v = words[(i - head) >> 2]!;
      const lf = v ^ 0x0a0a0a0a;
      const cr = v ^ 0x0d0d0d0d;
      if ((((((lf - 0x01010101) | 0) & ~lf) | (((cr - 0x01010101) | 0) & ~cr)) & 0x80808080) === 0) {
        i += 4;
        continue;
      }
    }
    for (const end = i >= head && i < wordsEnd ? i + 4 : i + 1; i < end; i++) {
      const byte = bytes[i]!;
      if (byte === 10) {
        if (i > 0 && bytes[i - 1] === 13) breaks.crlf = true;
        else breaks.lf = true;
        starts.push(base + i + 1 - crs);
      } else if (byte === 13) {
        crs++;
        if (bytes[i + 1] !== 10) breaks.cr = true;
      }
    }
  }
}

/**
 * `decodeText` for bytes that arrive in pieces: the work is done as they come, while the rest
 * is still on its way, and `finish` answers what `decodeText` of all the bytes would. Whole
 * lines of UTF-8 that are all ASCII are only looked through for line breaks and kept as they
 * are; other lines are decoded. Bytes that are not clean in the form the first bytes announce
 * leave the work to `decodeText` at the end, which then decides as always.
 */
export class PieceDecoder {
  /** How many bytes have arrived. */
  size = 0;
  private readonly pieces: Uint8Array[] = [];
  // Bytes before the form is known (the first three decide it).
  private head: Uint8Array[] = [];
  private form: Form | null = null;
  // Decodes UTF-16 as it streams in; UTF-8 is decoded a run of whole lines at a time.
  private utf16: TextDecoder | null = null;
  private readonly parts: TextPiece[] = [];
  // Where each part ends and each line starts, in code units of the text with each line break
  // read as LF.
  private readonly ends: number[] = [];
  private readonly lineStarts: number[] = [0];
  private length = 0;
  // The bytes of a line begun in an earlier piece and not ended yet.
  private carry: Uint8Array[] = [];
  private readonly breaks: Breaks = { lf: false, crlf: false, cr: false };
  private failed = false;

  /** `keepPiecesFrom`: the size from which a text is kept in its pieces. */
  constructor(private readonly keepPiecesFrom = KEEP_PIECES_FROM) {}

  push(piece: Uint8Array): void {
    this.pieces.push(piece);
    this.size += piece.length;
    if (this.failed) return;
    if (!this.form) {
      this.head.push(piece);
      if (this.size < 3) return;
      const bytes = joined(this.head);
      this.head = [];
      this.form = formOf(bytes);
      if (this.form.encoding.startsWith('utf-16')) this.utf16 = new TextDecoder(this.form.encoding, { fatal: true, ignoreBOM: true });
      piece = bytes.subarray(this.form.markBytes);
    }
    if (this.utf16) this.decodeUtf16(piece, true);
    else this.takeUtf8(piece);
  }

  finish(): DecodedText {
    const form = this.form;
    if (form && !this.failed) {
      if (this.utf16) this.decodeUtf16(new Uint8Array(0), false);
      else if (this.carry.length > 0) this.decodeLines(joined(this.carry));
    }
    if (!form || this.failed) return decodeText(joined(this.pieces));
    const { encoding, bom } = form;
    const { lf, crlf, cr } = this.breaks;
    // Line breaks of more than one kind are unified, which moves them: the text is made whole.
    if (cr || (lf && crlf)) return decoded(new PieceText(this.parts).toString(), encoding, bom);
    const text = new PieceText(this.parts, crlf ? { ends: this.ends, lineStarts: this.lineStarts } : null);
    const eol = crlf ? '\r\n' : '\n';
    if (this.size < this.keepPiecesFrom) return { text: text.toString(), encoding, bom, eol, replaced: false, exact: true };
    const known: KnownText = { text, lineStarts: this.lineStarts };
    return {
      get text() {
        return text.toString();
      },
      encoding,
      bom,
      eol,
      replaced: false,
      exact: true,
      known,
    };
  }

  // UTF-8: whole lines are taken as they come; a line cut by the piece's end waits for the rest.
  private takeUtf8(bytes: Uint8Array): void {
    if (this.carry.length > 0) {
      const lf = bytes.indexOf(10);
      if (lf < 0) {
        this.carry.push(bytes);
        return;
      }
      this.carry.push(bytes.subarray(0, lf + 1));
      this.decodeLines(joined(this.carry));
      this.carry = [];
      bytes = bytes.subarray(lf + 1);
    }
    const last = bytes.lastIndexOf(10);
    if (last >= 0) this.takeLines(bytes.subarray(0, last + 1));
    if (last + 1 < bytes.length) this.carry.push(bytes.subarray(last + 1));
  }

  // Whole lines: those that are all ASCII are kept as they are, the others decoded.
  private takeLines(bytes: Uint8Array): void {
    for (let at = 0; at < bytes.length && !this.failed; ) {
      const rest = at === 0 ? bytes : bytes.subarray(at);
      const ascii = asciiPrefix(rest);
      // The ASCII lines before the first line holding a byte above ASCII.
      const plain = ascii === rest.length ? ascii : rest.lastIndexOf(10, ascii) + 1;
      if (plain > 0) {
        const lines = plain === rest.length ? rest : rest.subarray(0, plain);
        noteBreaks(lines, this.length, this.lineStarts, this.breaks);
        this.add(lines, this.lineStarts[this.lineStarts.length - 1]!);
      }
      if (plain === rest.length) return;
      const lf = rest.indexOf(10, plain + DECODE_RUN);
      const end = lf < 0 ? rest.length : lf + 1;
      this.decodeLines(rest.subarray(plain, end));
      at += end;
    }
  }

  // Lines that begin a line (the last may be the text's unended last line), decoded.
  private decodeLines(bytes: Uint8Array): void {
    let text: string;
    try {
      text = utf8Strict.decode(bytes);
    } catch {
      this.failed = true;
      return;
    }
    const breaks = this.breaks;
    let crs = 0;
    let cr = text.indexOf('\r');
    const passCrs = (before: number): void => {
      for (; cr !== -1 && cr < before; cr = text.indexOf('\r', cr + 1)) {
        crs++;
        if (text.charCodeAt(cr + 1) !== 10) breaks.cr = true;
      }
    };
    for (let lf = text.indexOf('\n'); lf !== -1; lf = text.indexOf('\n', lf + 1)) {
      passCrs(lf);
      if (lf > 0 && text.charCodeAt(lf - 1) === 13) breaks.crlf = true;
      else breaks.lf = true;
      this.lineStarts.push(this.length + lf + 1 - crs);
    }
    passCrs(text.length);
    this.add(text, this.length + text.length - crs);
  }

  private decodeUtf16(bytes: Uint8Array, stream: boolean): void {
    let text: string;
    try {
      text = this.utf16!.decode(bytes, { stream });
    } catch {
      this.failed = true;
      return;
    }
    if (!text) return;
    // A CR in UTF-16 has the text made whole and its breaks unified at the end.
    if (text.indexOf('\r') >= 0) this.breaks.cr = true;
    for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) this.lineStarts.push(this.length + i + 1);
    this.add(text, this.length + text.length);
  }

  private add(part: TextPiece, end: number): void {
    this.parts.push(part);
    this.ends.push(end);
    this.length = end;
  }
}
