// Text to a file's bytes: the encoding, byte-order mark and line ending of a file, applied to
// a text given whole or as the parts it is held in (the editor's chunks, a reader's pieces).
// A large text is encoded part by part into pieces of bounded size, so a save never makes the
// document one string or one byte array. Pure functions; none of them fails.
import type { SpanText } from '../editor/piece-text';
import type { TextPart } from '../editor/text-tree';
import type { EncodingId, LineEnding } from './encoding';
import { WINDOWS_1252_HIGH } from './windows-1252';

export type { SpanText, TextPart };

/** A text read part by part, in order, besides in spans. */
export interface PartedText extends SpanText {
  parts(): Iterable<TextPart>;
}

/** A whole string, or a text read in parts. */
export type SourceText = string | PartedText;

/** One piece of an encoded text, and whether the text ends with it. */
export interface EncodedPiece {
  body: Uint8Array;
  last: boolean;
}

export const UTF8_MARK: readonly number[] = [0xef, 0xbb, 0xbf];

/** True on a machine that keeps the low byte of a number first. */
export const MACHINE_LITTLE_ENDIAN = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;

// Built once: character code to Windows-1252 byte, for the 32 bytes that differ from
// their code point.
const WINDOWS_1252_REVERSE = new Map<number, number>(WINDOWS_1252_HIGH.map((code, i) => [code, 0x80 + i]));

const utf8Encoder = new TextEncoder();
const ascii = new TextDecoder('utf-8');

// Code units read at a time from a text given in spans, and gathered from small parts
// before they are encoded (a chunk of the editor's tree is 1 to 2 KiB).
const SPAN = 1 << 20;
const GATHER = 1 << 16;

const isHighSurrogate = (code: number): boolean => (code & 0xfc00) === 0xd800;

/** Every LF becomes the given ending. */
export function applyLineEnding(text: string, eol: LineEnding): string {
  return eol === '\n' ? text : text.replace(/\n/g, eol);
}

/** How many bytes the byte-order mark takes at the start of a file in this form. */
export function markLength(encoding: EncodingId, bom: boolean): number {
  if (encoding === 'utf-16le' || encoding === 'utf-16be') return 2;
  if (encoding === 'utf-8-bom' || (encoding === 'utf-8' && bom)) return 3;
  return 0;
}

/** The Windows-1252 byte of a UTF-16 code unit, or -1 when the code page has none. */
function windows1252Byte(code: number): number {
  if (code < 0x80 || (code >= 0xa0 && code <= 0xff)) return code;
  return WINDOWS_1252_REVERSE.get(code) ?? -1;
}

/** The parts of `text` from `from` to `to` (the whole text when not given), in order. */
export function* partsOf(text: SourceText, from = 0, to = text.length): Generator<TextPart> {
  if (typeof text !== 'string' && from <= 0 && to >= text.length) {
    yield* text.parts();
    return;
  }
  if (typeof text === 'string' && to - from <= SPAN) {
    yield from === 0 && to === text.length ? text : text.slice(from, to);
    return;
  }
  for (let at = from; at < to; at += SPAN) yield text.slice(at, Math.min(to, at + SPAN));
}

// Calls `visit` with the text of `from`..`to` in spans that never part a surrogate pair,
// and the offset of each.
function eachSpan(text: SpanText, from: number, to: number, visit: (span: string, at: number) => boolean | void): void {
  for (let at = from; at < to; ) {
    let span = text.slice(at, Math.min(to, at + SPAN));
    if (at + span.length < to && span.length > 1 && isHighSurrogate(span.charCodeAt(span.length - 1))) span = span.slice(0, -1);
    if (visit(span, at) === false) return;
    at += span.length;
  }
}

// The pieces as they fill: bytes are written into the current piece, a full piece goes out
// only when more bytes follow it (so the last piece can say it is last), and each new piece
// is no larger than what can still come.
class PieceSink {
  readonly ready: EncodedPiece[] = [];
  private piece: Uint8Array;
  private filled = 0;
  private sent = 0;

  constructor(
    private readonly pieceSize: number,
    // At most this many bytes in all.
    private readonly bound: number,
  ) {
    this.piece = this.fresh();
  }

  /** Room left in the current piece, after sending it when it is full. */
  room(): Uint8Array {
    if (this.filled === this.piece.length) this.next();
    return this.piece.subarray(this.filled);
  }

  /** Counts `n` bytes written into `room()`. */
  wrote(n: number): void {
    this.filled += n;
  }

  /** Sends the current piece although it has room (the next character does not fit). */
  next(): void {
    this.ready.push({ body: this.piece.subarray(0, this.filled), last: false });
    this.sent += this.filled;
    this.filled = 0;
    this.piece = this.fresh();
  }

  write(bytes: Uint8Array | readonly number[]): void {
    for (let at = 0; at < bytes.length; ) {
      const room = this.room();
      const n = Math.min(room.length, bytes.length - at);
      if (bytes instanceof Uint8Array) room.set(bytes.subarray(at, at + n));
      else room.set(bytes.slice(at, at + n));
      this.wrote(n);
      at += n;
    }
  }

  end(): void {
    this.ready.push({ body: this.piece.subarray(0, this.filled), last: true });
  }

  private fresh(): Uint8Array {
    return new Uint8Array(Math.min(this.pieceSize, Math.max(4, this.bound - this.sent)));
  }
}

// UTF-8 straight into the pieces with `encodeInto`, which in browsers is several times
// faster than `encode` on a large text. Each call is given as many code units as the piece
// has bytes left, and every unit needs at least one byte, so a unit cut from its partner by
// the slice never fits: a pair is never written in halves.
function utf8Into(sink: PieceSink, text: string): void {
  let at = 0;
  while (at < text.length) {
    const room = sink.room();
    const end = Math.min(text.length, at + room.length);
    const { read, written } = utf8Encoder.encodeInto(at === 0 && end === text.length ? text : text.slice(at, end), room);
    at += read;
    sink.wrote(written);
    if (at < end) sink.next(); // the next character does not fit
  }
}

// The code units in the machine's own order through a typed array, then the bytes of each
// unit swapped when the file wants the other order.
function utf16Of(text: string, littleEndian: boolean): Uint8Array {
  const out = new Uint8Array(text.length * 2);
  const units = new Uint16Array(out.buffer);
  for (let i = 0; i < text.length; i++) units[i] = text.charCodeAt(i);
  if (littleEndian !== MACHINE_LITTLE_ENDIAN) {
    for (let i = 0; i < out.length; i += 2) {
      const first = out[i]!;
      out[i] = out[i + 1]!;
      out[i + 1] = first;
    }
  }
  return out;
}

// A character the code page cannot hold is written as "?" so the file stays valid
// Windows-1252; `firstUnencodable` lets the caller warn before that happens.
function windows1252Of(text: string): Uint8Array {
  const out = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const byte = windows1252Byte(text.charCodeAt(i));
    out[i] = byte < 0 ? 0x3f : byte;
  }
  return out;
}

/**
 * The bytes of a file holding `text` (LF line breaks) in this form, in pieces of at most
 * `pieceSize` bytes (at least 4), each made when it is asked for, so that the first piece of
 * a large text can be on its way while the rest is still being encoded. The text is read
 * part by part (a pair of surrogates may be cut between two parts). There is always at least
 * one piece; the last says so. Without `withMark` the text is encoded as it would stand
 * inside a file: no mark.
 */
export function* encodeTextPieces(
  text: SourceText,
  encoding: EncodingId,
  bom: boolean,
  eol: LineEnding,
  pieceSize: number,
  withMark = true,
  from = 0,
  to = text.length,
): Generator<EncodedPiece> {
  const utf8 = encoding === 'utf-8' || encoding === 'utf-8-bom';
  const mark = withMark ? markLength(encoding, bom) : 0;
  const perUnit = utf8 ? 3 : encoding === 'latin1' ? eol.length : 2 * eol.length;
  const sink = new PieceSink(pieceSize, mark + Math.max(0, to - from) * perUnit);
  if (mark) sink.write(utf8 ? UTF8_MARK : encoding === 'utf-16le' ? [0xff, 0xfe] : [0xfe, 0xff]);
  // ASCII bytes with LF breaks are already the file's bytes in UTF-8 and Windows-1252.
  const bytesAsTheyAre = eol === '\n' && encoding !== 'utf-16le' && encoding !== 'utf-16be';
  // A high surrogate ending a part waits for its partner in the next.
  let held = '';
  let gathered: string[] = [];
  let gatheredLength = 0;
  const encode = (chars: string): void => {
    const body = applyLineEnding(chars, eol);
    if (utf8) utf8Into(sink, body);
    else sink.write(encoding === 'latin1' ? windows1252Of(body) : utf16Of(body, encoding === 'utf-16le'));
  };
  const flush = (): void => {
    if (gatheredLength === 0) return;
    let chars = gathered.length === 1 ? gathered[0]! : gathered.join('');
    gathered = [];
    gatheredLength = 0;
    if (isHighSurrogate(chars.charCodeAt(chars.length - 1))) {
      held = chars.slice(-1);
      chars = chars.slice(0, -1);
    }
    encode(chars);
  };
  for (const part of partsOf(text, from, to)) {
    if (typeof part !== 'string' && bytesAsTheyAre && held === '') {
      flush();
      if (held === '') {
        sink.write(part);
        yield* sink.ready.splice(0);
        continue;
      }
    }
    const chars = held + (typeof part === 'string' ? part : ascii.decode(part));
    held = '';
    gathered.push(chars);
    gatheredLength += chars.length;
    if (gatheredLength >= GATHER) flush();
    yield* sink.ready.splice(0);
  }
  flush();
  // A lone high surrogate at the very end: U+FFFD, as a whole-string encode writes it.
  if (held) encode(held);
  sink.end();
  yield* sink.ready.splice(0);
}

/**
 * How many bytes the characters from `from` to `to` of `text` (LF line breaks) take in a
 * file of this encoding and line ending, without encoding them. A range must not begin
 * or end between the two halves of a pair.
 */
export function encodedLength(text: SpanText, from: number, to: number, encoding: EncodingId, eol: LineEnding): number {
  if (typeof text !== 'string') {
    let bytes = 0;
    eachSpan(text, from, to, (span) => void (bytes += encodedLength(span, 0, span.length, encoding, eol)));
    return bytes;
  }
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
export function encodeText(text: SourceText, encoding: EncodingId, bom: boolean, eol: LineEnding): Uint8Array {
  const pieces = [...encodeTextPieces(text, encoding, bom, eol, WHOLE_TEXT_PIECE)];
  const only = pieces.length === 1 ? pieces[0]!.body : null;
  if (only && only.byteLength === only.buffer.byteLength) return only;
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
export function firstUnencodable(text: SpanText, encoding: EncodingId): number {
  if (encoding !== 'latin1') return -1;
  let found = -1;
  eachSpan(text, 0, text.length, (span, at) => {
    for (let i = 0; i < span.length; i++) {
      if (windows1252Byte(span.charCodeAt(i)) < 0) {
        found = at + i;
        return false;
      }
    }
    return true;
  });
  return found;
}

/** The character (a whole pair where one starts) at `at` of `text`. */
export function characterAt(text: SpanText, at: number): string {
  return String.fromCodePoint(text.slice(at, at + 2).codePointAt(0)!);
}
