// The border between a file's bytes and a document's text: decoding with the file's
// encoding, byte-order mark and line ending, and encoding back to the same form.
// Pure functions; none of them fails.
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
}

const SAMPLE_BYTES = 8192;

// Built once: character code to Windows-1252 byte, for the 32 bytes that differ from
// their code point.
const WINDOWS_1252_REVERSE = new Map<number, number>(WINDOWS_1252_HIGH.map((code, i) => [code, 0x80 + i]));

// ignoreBOM keeps a mark inside the content as a character: only the decoder's own
// leading mark check may remove one.
const utf8Lenient = new TextDecoder('utf-8', { ignoreBOM: true });
const utf8Strict = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
const utf16le = new TextDecoder('utf-16le', { ignoreBOM: true });
const utf16be = new TextDecoder('utf-16be', { ignoreBOM: true });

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

function decoded(raw: string, encoding: EncodingId, bom: boolean): DecodedText {
  return { text: normalizeLineEndings(raw), encoding, bom, eol: detectLineEnding(raw) };
}

/** Turns a file's bytes into text, reporting its encoding, mark and line ending. */
export function decodeText(bytes: Uint8Array): DecodedText {
  if (bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) {
    return decoded(utf8Lenient.decode(bytes.subarray(3)), 'utf-8-bom', true);
  }
  if (bytes.length >= 2 && bytes[0] === 0xff && bytes[1] === 0xfe) {
    return decoded(utf16le.decode(bytes.subarray(2)), 'utf-16le', true);
  }
  if (bytes.length >= 2 && bytes[0] === 0xfe && bytes[1] === 0xff) {
    return decoded(utf16be.decode(bytes.subarray(2)), 'utf-16be', true);
  }
  try {
    return decoded(utf8Strict.decode(bytes), 'utf-8', false);
  } catch {
    if (looksSingleByte(bytes)) return decoded(decodeWindows1252(bytes), 'latin1', false);
    return decoded(utf8Lenient.decode(bytes), 'utf-8', false);
  }
}

/** The line ending that dominates in a text; ties go to LF, then to CR. */
export function detectLineEnding(text: string): LineEnding {
  let crlf = 0;
  let lf = 0;
  let cr = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 10) {
      if (i > 0 && text.charCodeAt(i - 1) === 13) crlf++;
      else lf++;
    } else if (c === 13 && text.charCodeAt(i + 1) !== 10) {
      cr++;
    }
  }
  if (crlf > lf && crlf > cr) return '\r\n';
  if (cr > lf) return '\r';
  return '\n';
}

/** Every CR LF, then every remaining CR, becomes LF. */
export function normalizeLineEndings(text: string): string {
  return text.indexOf('\r') < 0 ? text : text.replace(/\r\n?/g, '\n');
}

/** Every LF becomes the given ending. */
export function applyLineEnding(text: string, eol: LineEnding): string {
  return eol === '\n' ? text : text.replace(/\n/g, eol);
}

function encodeUtf16(text: string, littleEndian: boolean): Uint8Array {
  const out = new Uint8Array(2 + text.length * 2);
  const view = new DataView(out.buffer);
  view.setUint16(0, 0xfeff, littleEndian);
  for (let i = 0; i < text.length; i++) view.setUint16(2 + i * 2, text.charCodeAt(i), littleEndian);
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

/** Turns text (LF line breaks) into the bytes of a file in the given form. */
export function encodeText(text: string, encoding: EncodingId, bom: boolean, eol: LineEnding): Uint8Array {
  const body = applyLineEnding(text, eol);
  switch (encoding) {
    case 'utf-16le':
      return encodeUtf16(body, true);
    case 'utf-16be':
      return encodeUtf16(body, false);
    case 'latin1':
      return encodeWindows1252(body);
    case 'utf-8':
    case 'utf-8-bom': {
      const bytes = utf8Encoder.encode(body);
      if (encoding === 'utf-8' && !bom) return bytes;
      const out = new Uint8Array(bytes.length + 3);
      out.set([0xef, 0xbb, 0xbf]);
      out.set(bytes, 3);
      return out;
    }
  }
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
