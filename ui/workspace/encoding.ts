// The border between a file's bytes and a document's text: decoding with the file's
// encoding, byte-order mark and line ending, and encoding back to the same form.
// Pure functions; none of them fails.
import type { KnownText } from '../editor/editor-lines';
import { PieceText, type TextPiece } from '../editor/piece-text';
import { WINDOWS_1252_HIGH } from './windows-1252';

/** The five encodings a document can carry. */
export type EncodingId = 'utf-8' | 'utf-8-bom' | 'utf-16le' | 'utf-16be' | 'latin1';

/** A line ending: CR LF, CR alone or LF alone. */
export type LineEnding = '\r\n' | '\r' | '\n';

/** What `decodeText` reports about a file. */
export interface DecodedText {
  /** The characters, with every line break turned into LF. */
  text: string;
  encoding: EncodingId;
  /** True when the file began with a byte-order mark. */
  bom: boolean;
  /** The line ending that dominated in the file. */
  eol: LineEnding;
  /** True when bytes that are not valid in the encoding were read as U+FFFD: saving loses them. */
  replaced: boolean;
  /**
   * True when `encodeText` of the text in the reported form gives back these very bytes:
   * nothing was replaced and every line ended the same way.
   */
  exact: boolean;
  /**
   * For text read in pieces without a CR: the text in those pieces and where its lines start,
   * found on the way. Spares the editor a search of the text, and the text's copy into one
   * string before it is shown (`text` makes that copy).
   */
  known?: KnownText;
}

const SAMPLE_BYTES = 8192;

const MACHINE_LITTLE_ENDIAN = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;

// Built once: character code to Windows-1252 byte, for the 32 bytes that differ from
// their code point.
const WINDOWS_1252_REVERSE = new Map<number, number>(WINDOWS_1252_HIGH.map((code, i) => [code, 0x80 + i]));

// ignoreBOM keeps a mark inside the content as a character: only the decoder's own
// leading mark check may remove one.
const utf8Lenient = new TextDecoder('utf-8', { ignoreBOM: true });
const utf8Strict = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
const utf16le = new TextDecoder('utf-16le', { ignoreBOM: true });
const utf16be = new TextDecoder('utf-16be', { ignoreBOM: true });
const utf16leStrict = new TextDecoder('utf-16le', { fatal: true, ignoreBOM: true });
const utf16beStrict = new TextDecoder('utf-16be', { fatal: true, ignoreBOM: true });

/** True when the first 8192 bytes hold no zero byte and more than 2% high bytes. */
export function looksSingleByte(bytes: Uint8Array): boolean {
  const length = Math.min(bytes.length, SAMPLE_BYTES);
  let high = 0;
  for (let i = 0; i < length; i++) {
    const byte = bytes[i]!;
    if (byte === 0) return false;
    if (byte >= 0x80) high++;
  }
  return high > 0.02 * length;
}

function decodeWindows1252(bytes: Uint8Array): string {
  const parts: string[] = [];
  const CHUNK = 0x4000;
  for (let start = 0; start < bytes.length; start += CHUNK) {
    const end = Math.min(bytes.length, start + CHUNK);
    const codes = new Array<number>(end - start);
    for (let i = start; i < end; i++) {
      const byte = bytes[i]!;
      codes[i - start] = byte >= 0x80 && byte <= 0x9f ? WINDOWS_1252_HIGH[byte - 0x80]! : byte;
    }
    parts.push(String.fromCharCode(...codes));
  }
  return parts.join('');
}

function decoded(raw: string, encoding: EncodingId, bom: boolean, replaced = false): DecodedText {
  const counts = lineEndingCounts(raw);
  const kinds = (counts.crlf > 0 ? 1 : 0) + (counts.lf > 0 ? 1 : 0) + (counts.cr > 0 ? 1 : 0);
  return { text: normalizeLineEndings(raw), encoding, bom, eol: dominantEnding(counts), replaced, exact: !replaced && kinds <= 1 };
}

// Decodes strictly first, so that a replacement is known for what it is: a file may hold
// U+FFFD itself, faithfully.
function decodedWith(strict: TextDecoder, lenient: TextDecoder, bytes: Uint8Array, encoding: EncodingId): DecodedText {
  try {
    return decoded(strict.decode(bytes), encoding, true);
  } catch {
    return decoded(lenient.decode(bytes), encoding, true, true);
  }
}

/** Turns a file's bytes into text, reporting its encoding, mark and line ending. */
export function decodeText(bytes: Uint8Array): DecodedText {
  if (bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) {
    return decodedWith(utf8Strict, utf8Lenient, bytes.subarray(3), 'utf-8-bom');
  }
  if (bytes.length >= 2 && bytes[0] === 0xff && bytes[1] === 0xfe) {
    return decodedWith(utf16leStrict, utf16le, bytes.subarray(2), 'utf-16le');
  }
  if (bytes.length >= 2 && bytes[0] === 0xfe && bytes[1] === 0xff) {
    return decodedWith(utf16beStrict, utf16be, bytes.subarray(2), 'utf-16be');
  }
  try {
    return decoded(utf8Strict.decode(bytes), 'utf-8', false);
  } catch {
    if (looksSingleByte(bytes)) return decoded(decodeWindows1252(bytes), 'latin1', false);
    return decoded(utf8Lenient.decode(bytes), 'utf-8', false, true);
  }
}

// A text read from fewer bytes is made one string at once: that costs little, and the editor
// needs a text of that size whole for its first frame anyway (colours and bracket marks).
const KEEP_PIECES_FROM = 1024 * 1024;

function joined(pieces: readonly Uint8Array[], size: number): Uint8Array {
  if (pieces.length === 1) return pieces[0]!;
  const all = new Uint8Array(size);
  pieces.reduce((at, piece) => (all.set(piece, at), at + piece.length), 0);
  return all;
}

// Notes where lines start in `bytes` (offset `base` in the text) when all of them are ASCII,
// and answers whether they were; nothing is noted when they were not. Whole 32-bit words are
// looked at where the machine is little-endian, several times faster than byte by byte: a
// high bit anywhere is a byte above ASCII, and a word can hold an LF only when the word XOR
// four LFs has a zero byte (then each of its bytes is looked at).
function scanAscii(bytes: Uint8Array, base: number, starts: number[]): boolean {
  const before = starts.length;
  const n = bytes.length;
  const head = MACHINE_LITTLE_ENDIAN ? Math.min(n, (4 - (bytes.byteOffset & 3)) & 3) : n;
  const words = (n - head) >>> 2;
  let high = 0;
  for (let i = 0; i < head; i++) {
    const byte = bytes[i]!;
    high |= byte;
    if (byte === 10) starts.push(base + i + 1);
  }
  const word = words > 0 ? new Int32Array(bytes.buffer, bytes.byteOffset + head, words) : new Int32Array(0);
  for (let k = 0; k < words; k++) {
    const v = word[k]!;
    high |= v;
    const x = v ^ 0x0a0a0a0a;
    if ((((x - 0x01010101) | 0) & ~x & 0x80808080) !== 0) {
      const at = base + head + k * 4;
      if ((v & 0xff) === 0x0a) starts.push(at + 1);
      if ((v & 0xff00) === 0x0a00) starts.push(at + 2);
      if ((v & 0xff0000) === 0x0a0000) starts.push(at + 3);
      if (v >>> 24 === 0x0a) starts.push(at + 4);
    }
  }
  for (let i = head + words * 4; i < n; i++) {
    const byte = bytes[i]!;
    high |= byte;
    if (byte === 10) starts.push(base + i + 1);
  }
  if ((high & 0x80808080) === 0) return true;
  starts.length = before;
  return false;
}

/**
 * `decodeText` for bytes that arrive in pieces: the work is done as they come, while the rest
 * is still on its way, and `finish` answers what `decodeText` of all the bytes would. A UTF-8
 * piece that is all ASCII is only looked through for line breaks and kept as it is (one byte
 * is one code unit); the text then stays in its pieces until something needs it whole (see
 * `PieceText`). Bytes that are not clean in the form the first bytes announce leave the work
 * to `decodeText` at the end, which then decides as always.
 */
export class PieceDecoder {
  /** How many bytes have arrived. */
  size = 0;
  private readonly pieces: Uint8Array[] = [];
  // Bytes before the form is known (the first three decide it).
  private head: Uint8Array[] = [];
  private readonly parts: TextPiece[] = [];
  // Whether any piece held a CR: line breaks are then unified at the end, which moves them.
  private carriageReturns = false;
  // Where the lines of the text start, found piece by piece; dropped at the first CR.
  private lineStarts: number[] | null = [0];
  private decodedLength = 0;
  private form: { decoder: TextDecoder; encoding: EncodingId; bom: boolean; markBytes: number } | null = null;
  // Whether the streaming decoder may hold the first bytes of a character cut by a piece's end.
  private decoderHolds = false;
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
      const bytes = joined(this.head, this.size);
      this.head = [];
      this.form = formOf(bytes);
      piece = bytes.subarray(this.form.markBytes);
    }
    this.take(piece);
  }

  finish(): DecodedText {
    const form = this.form;
    if (form && !this.failed) this.flush();
    if (!form || this.failed) return decodeText(joined(this.pieces, this.size));
    const text = new PieceText(this.parts);
    const { encoding, bom } = form;
    if (this.carriageReturns) return decoded(text.toString(), encoding, bom);
    // No CR anywhere: nothing to unify, and LF is the ending whether or not there is one.
    if (this.size < this.keepPiecesFrom) return { text: text.toString(), encoding, bom, eol: '\n', replaced: false, exact: true };
    return {
      get text() {
        return text.toString();
      },
      encoding,
      bom,
      eol: '\n',
      replaced: false,
      exact: true,
      known: { text, lineStarts: this.lineStarts! },
    };
  }

  private take(bytes: Uint8Array): void {
    const form = this.form!;
    if (bytes.length === 0) return;
    // After a CR the line starts are of no use, but the bytes are still looked through.
    if (form.encoding.startsWith('utf-8') && scanAscii(bytes, this.decodedLength, this.lineStarts ?? [])) {
      if (!this.carriageReturns && bytes.indexOf(13) >= 0) {
        this.carriageReturns = true;
        this.lineStarts = null;
      }
      // A character cut by the last decoded piece's end cannot go on in ASCII: that is an error.
      if (this.decoderHolds && !this.flush()) return;
      this.parts.push(bytes);
      this.decodedLength += bytes.length;
      return;
    }
    this.decode(bytes, true);
  }

  // Ends the streaming decoder's run; false (and the work left to the end) when it held part
  // of a character.
  private flush(): boolean {
    this.decoderHolds = false;
    this.decode(new Uint8Array(0), false);
    return !this.failed;
  }

  private decode(bytes: Uint8Array, stream: boolean): void {
    try {
      const part = this.form!.decoder.decode(bytes, { stream });
      this.decoderHolds = stream;
      if (!part) return;
      if (!this.carriageReturns && part.indexOf('\r') >= 0) {
        this.carriageReturns = true;
        this.lineStarts = null;
      }
      const starts = this.lineStarts;
      if (starts) for (let i = part.indexOf('\n'); i !== -1; i = part.indexOf('\n', i + 1)) starts.push(this.decodedLength + i + 1);
      this.decodedLength += part.length;
      this.parts.push(part);
    } catch {
      this.failed = true;
      this.parts.length = 0;
    }
  }
}

// The form the first bytes of a file announce, with a strict decoder for the rest.
function formOf(head: Uint8Array): { decoder: TextDecoder; encoding: EncodingId; bom: boolean; markBytes: number } {
  const [encoding, markBytes]: [EncodingId, number] =
    head[0] === 0xef && head[1] === 0xbb && head[2] === 0xbf
      ? ['utf-8-bom', 3]
      : head[0] === 0xff && head[1] === 0xfe
      ? ['utf-16le', 2]
      : head[0] === 0xfe && head[1] === 0xff
      ? ['utf-16be', 2]
      : ['utf-8', 0];
  const label = encoding === 'utf-16le' || encoding === 'utf-16be' ? encoding : 'utf-8';
  return { decoder: new TextDecoder(label, { fatal: true, ignoreBOM: true }), encoding, bom: markBytes > 0, markBytes };
}

/** The line ending that dominates in a text; ties go to LF, then to CR. */
export function detectLineEnding(text: string): LineEnding {
  return dominantEnding(lineEndingCounts(text));
}

interface EndingCounts {
  crlf: number;
  lf: number;
  cr: number;
}

function lineEndingCounts(text: string): EndingCounts {
  // Most texts hold no CR at all; one native search settles those (how many LF there are
  // does not matter then). Otherwise the native search jumps from break to break, several
  // times faster than looking at every character.
  if (text.indexOf('\r') < 0) return { crlf: 0, lf: text.indexOf('\n') < 0 ? 0 : 1, cr: 0 };
  const counts = { crlf: 0, lf: 0, cr: 0 };
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) {
    if (at > 0 && text.charCodeAt(at - 1) === 13) counts.crlf++;
    else counts.lf++;
  }
  for (let at = text.indexOf('\r'); at >= 0; at = text.indexOf('\r', at + 1)) {
    if (text.charCodeAt(at + 1) !== 10) counts.cr++;
  }
  return counts;
}

function dominantEnding({ crlf, lf, cr }: EndingCounts): LineEnding {
  if (crlf > lf && crlf > cr) return '\r\n';
  if (cr > lf) return '\r';
  return '\n';
}

/** Every CR LF, then every remaining CR, becomes LF. */
export function normalizeLineEndings(text: string): string {
  if (text.indexOf('\r') < 0) return text;
  // Plain replacements are faster than a pattern on a large text; the CR left after the
  // pairs are gone stood alone (or before a pair), and each is one break.
  const paired = text.replaceAll('\r\n', '\n');
  return paired.indexOf('\r') < 0 ? paired : paired.replaceAll('\r', '\n');
}

/** Every LF becomes the given ending. */
export function applyLineEnding(text: string, eol: LineEnding): string {
  return eol === '\n' ? text : text.replace(/\n/g, eol);
}

// The mark and the code units in the machine's own order through a typed array, then the
// bytes of each unit swapped when the file wants the other order.
function encodeUtf16(text: string, littleEndian: boolean, mark: boolean): Uint8Array {
  const first = mark ? 1 : 0;
  const out = new Uint8Array((first + text.length) * 2);
  const units = new Uint16Array(out.buffer);
  if (mark) units[0] = 0xfeff;
  for (let i = 0; i < text.length; i++) units[i + first] = text.charCodeAt(i);
  if (littleEndian !== MACHINE_LITTLE_ENDIAN) {
    for (let i = 0; i < out.length; i += 2) {
      const first = out[i]!;
      out[i] = out[i + 1]!;
      out[i + 1] = first;
    }
  }
  return out;
}

/** The Windows-1252 byte of a UTF-16 code unit, or -1 when the code page has none. */
function windows1252Byte(code: number): number {
  if (code < 0x80 || (code >= 0xa0 && code <= 0xff)) return code;
  return WINDOWS_1252_REVERSE.get(code) ?? -1;
}

// A character the code page cannot hold is written as "?" so the file stays valid
// Windows-1252; `firstUnencodable` lets the caller warn before that happens.
function encodeWindows1252(text: string): Uint8Array {
  const out = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const byte = windows1252Byte(text.charCodeAt(i));
    out[i] = byte < 0 ? 0x3f : byte;
  }
  return out;
}

const utf8Encoder = new TextEncoder();

const UTF8_MARK = [0xef, 0xbb, 0xbf];

/** One piece of an encoded text, and whether the text ends with it. */
export interface EncodedPiece {
  body: Uint8Array;
  last: boolean;
}

// UTF-8 straight into pieces of at most `pieceSize` bytes with `encodeInto`, which in
// browsers is several times faster than `encode` on a large text. Each call is given as
// many code units as the piece has bytes left, and every unit needs at least one byte, so
// a unit cut from its partner by the slice never fits: a pair is never written in halves.
function* utf8Pieces(text: string, mark: boolean, pieceSize: number): Generator<EncodedPiece> {
  let at = 0;
  let first = true;
  do {
    const markBytes = first && mark ? UTF8_MARK.length : 0;
    // Three bytes per code unit is the most the rest can need.
    const piece = new Uint8Array(Math.min(pieceSize, markBytes + (text.length - at) * 3));
    if (markBytes) piece.set(UTF8_MARK);
    let filled = markBytes;
    first = false;
    while (at < text.length && filled < piece.length) {
      const end = Math.min(text.length, at + piece.length - filled);
      const { read, written } = utf8Encoder.encodeInto(text.slice(at, end), piece.subarray(filled));
      at += read;
      filled += written;
      if (at < end) break; // the next character does not fit
    }
    yield { body: piece.subarray(0, filled), last: at >= text.length };
  } while (at < text.length);
}

/** How many bytes the byte-order mark takes at the start of a file in this form. */
export function markLength(encoding: EncodingId, bom: boolean): number {
  if (encoding === 'utf-16le' || encoding === 'utf-16be') return 2;
  if (encoding === 'utf-8-bom' || (encoding === 'utf-8' && bom)) return 3;
  return 0;
}

/**
 * The bytes of `encodeText` in pieces of at most `pieceSize` bytes (at least 4), each made
 * when it is asked for, so that the first piece of a large text can be on its way while
 * the rest is still being encoded. There is always at least one piece; the last says so.
 * Without `withMark` the text is encoded as it would stand inside a file: no mark.
 */
export function* encodeTextPieces(
  text: string,
  encoding: EncodingId,
  bom: boolean,
  eol: LineEnding,
  pieceSize: number,
  withMark = true,
): Generator<EncodedPiece> {
  const body = applyLineEnding(text, eol);
  const mark = withMark && markLength(encoding, bom) > 0;
  if (encoding === 'utf-8' || encoding === 'utf-8-bom') {
    yield* utf8Pieces(body, mark, pieceSize);
    return;
  }
  const bytes = encoding === 'latin1' ? encodeWindows1252(body) : encodeUtf16(body, encoding === 'utf-16le', mark);
  let at = 0;
  do {
    const end = Math.min(bytes.length, at + pieceSize);
    yield { body: bytes.subarray(at, end), last: end >= bytes.length };
    at = end;
  } while (at < bytes.length);
}

/**
 * How many bytes the characters from `from` to `to` of `text` (LF line breaks) take in a
 * file of this encoding and line ending, without encoding them. A range must not begin
 * or end between the two halves of a pair.
 */
export function encodedLength(text: string, from: number, to: number, encoding: EncodingId, eol: LineEnding): number {
  let breaks = 0;
  for (let at = text.indexOf('\n', from); at >= 0 && at < to; at = text.indexOf('\n', at + 1)) breaks++;
  const extra = breaks * (eol.length - 1);
  if (encoding === 'latin1') return to - from + extra;
  if (encoding === 'utf-16le' || encoding === 'utf-16be') return (to - from + extra) * 2;
  let bytes = extra;
  for (let i = from; i < to; i++) {
    const code = text.charCodeAt(i);
    if (code < 0x80) bytes += 1;
    else if (code < 0x800) bytes += 2;
    else if (code >= 0xd800 && code <= 0xdbff && i + 1 < to && (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
      bytes += 4;
      i++;
    } else bytes += 3; // the rest of the plane, and a half pair alone (written as U+FFFD)
  }
  return bytes;
}

const WHOLE_TEXT_PIECE = 8 * 1024 * 1024;

/** Turns text (LF line breaks) into the bytes of a file in the given form. */
export function encodeText(text: string, encoding: EncodingId, bom: boolean, eol: LineEnding): Uint8Array {
  const pieces = [...encodeTextPieces(text, encoding, bom, eol, WHOLE_TEXT_PIECE)];
  const out = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.body.length, 0));
  let at = 0;
  for (const piece of pieces) {
    out.set(piece.body, at);
    at += piece.body.length;
  }
  return out;
}

/**
 * The index of the first character that the encoding cannot hold (only Windows-1252 can
 * lack characters), or -1 when the whole text can be written faithfully.
 */
export function firstUnencodable(text: string, encoding: EncodingId): number {
  if (encoding !== 'latin1') return -1;
  for (let i = 0; i < text.length; i++) if (windows1252Byte(text.charCodeAt(i)) < 0) return i;
  return -1;
}

/** The status bar's label of an encoding. */
export function encodingLabel(encoding: EncodingId, bom: boolean): string {
  switch (encoding) {
    case 'utf-8':
      return bom ? 'UTF-8 BOM' : 'UTF-8';
    case 'utf-8-bom':
      return 'UTF-8 BOM';
    case 'utf-16le':
      return 'UTF-16 LE';
    case 'utf-16be':
      return 'UTF-16 BE';
    case 'latin1':
      return 'Windows-1252';
  }
}

/** The status bar's label of a line ending. */
export function lineEndingLabel(eol: string): string {
  if (eol === '\r\n') return 'CRLF';
  if (eol === '\r') return 'CR';
  return 'LF';
}
