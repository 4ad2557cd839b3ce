// The border between a file's bytes and a document's text: decoding with the file's
// encoding, byte-order mark and line ending, and encoding back to the same form.
// Pure functions; none of them fails.
import type { KnownText } from '../editor/editor-lines';
import { MACHINE_LITTLE_ENDIAN, UTF8_MARK } from './text-encode';
import { WINDOWS_1252_HIGH } from './windows-1252';

export {
  applyLineEnding,
  encodedLength,
  encodeText,
  encodeTextPieces,
  firstUnencodable,
  MACHINE_LITTLE_ENDIAN,
  markLength,
  type EncodedPiece,
} from './text-encode';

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

// ignoreBOM keeps a mark inside the content as a character: only the decoder's own
// leading mark check may remove one.
const utf8Lenient = new TextDecoder('utf-8', { ignoreBOM: true });
/** UTF-8 that fails on any invalid byte and keeps a mark inside the text. */
export const utf8Strict = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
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

/** How the bytes of a file read as UTF-8: whole multi-byte characters, and bytes that begin none. */
export interface Utf8Census {
  /** Complete, valid sequences of two to four bytes. */
  valid: number;
  /** Bytes at which no valid sequence begins (each would be read as U+FFFD). */
  invalid: number;
  /** Whether a zero byte occurs anywhere. */
  zero: boolean;
}

// The byte ranges a second byte may take after each lead byte (the rest take 80 to BF): no
// over-long form, no surrogate, nothing past U+10FFFF.
function secondByteFits(lead: number, second: number): boolean {
  if (lead === 0xe0) return second >= 0xa0 && second <= 0xbf;
  if (lead === 0xed) return second >= 0x80 && second <= 0x9f;
  if (lead === 0xf0) return second >= 0x90 && second <= 0xbf;
  if (lead === 0xf4) return second >= 0x80 && second <= 0x8f;
  return second >= 0x80 && second <= 0xbf;
}

/** Counts the valid multi-byte sequences and the stray bytes of `bytes` read as UTF-8, in one pass. */
export function utf8Census(bytes: Uint8Array): Utf8Census {
  let valid = 0;
  let invalid = 0;
  let zero = false;
  for (let i = 0; i < bytes.length; ) {
    const lead = bytes[i]!;
    if (lead < 0x80) {
      if (lead === 0) zero = true;
      i++;
      continue;
    }
    const length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    let whole = length > 0 && i + length <= bytes.length && secondByteFits(lead, bytes[i + 1]!);
    for (let k = 2; whole && k < length; k++) whole = (bytes[i + k]! & 0xc0) === 0x80;
    if (whole) {
      valid++;
      i += length;
    } else {
      invalid++;
      i++;
    }
  }
  return { valid, invalid, zero };
}

/**
 * The second chance for a file that is not valid UTF-8 but whose first 8192 bytes did not look
 * single-byte (their high bytes, if any, were too few): true when it holds no zero byte and more
 * stray bytes than whole UTF-8 characters. Such a file is Windows-1252 text whose accented
 * letters come late (a long English text with one "café" deep inside); read as UTF-8 they would
 * become U+FFFD and be lost at the next save. A UTF-8 file with a few damaged bytes among many
 * good characters stays UTF-8.
 */
export function looksSingleByteThroughout(bytes: Uint8Array): boolean {
  const { valid, invalid, zero } = utf8Census(bytes);
  return !zero && invalid > valid;
}

// Every byte becomes its UTF-16 code unit in a typed array, which the platform's UTF-16 decoder
// then turns into a string in one native step (building the string from character codes in
// script took seconds for a few MiB). No byte maps to a surrogate or to a mark.
function decodeWindows1252Units(bytes: Uint8Array): string {
  const units = new Uint16Array(bytes.length);
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes[i]!;
    units[i] = byte >= 0x80 && byte <= 0x9f ? WINDOWS_1252_HIGH[byte - 0x80]! : byte;
  }
  return new TextDecoder(MACHINE_LITTLE_ENDIAN ? 'utf-16le' : 'utf-16be', { ignoreBOM: true }).decode(units);
}

// The platform's own decoder, where it follows the same table for all 256 bytes (browsers do;
// some runtimes read the label as ISO-8859-1, which differs from 0x80 to 0x9F).
const nativeWindows1252 = ((): TextDecoder | null => {
  try {
    const decoder = new TextDecoder('windows-1252');
    const all = new Uint8Array(256).map((_, i) => i);
    return decoder.decode(all) === decodeWindows1252Units(all) ? decoder : null;
  } catch {
    return null;
  }
})();

function decodeWindows1252(bytes: Uint8Array): string {
  return nativeWindows1252 ? nativeWindows1252.decode(bytes) : decodeWindows1252Units(bytes);
}

/**
 * What `decodeText` reports for `raw`, the characters read from a file in `encoding`: line
 * breaks unified, the dominant ending, and whether the text encodes back to the same bytes.
 */
export function decoded(raw: string, encoding: EncodingId, bom: boolean, replaced = false): DecodedText {
  const counts = lineEndingCounts(raw);
  const kinds = (counts.crlf > 0 ? 1 : 0) + (counts.lf > 0 ? 1 : 0) + (counts.cr > 0 ? 1 : 0);
  return { text: normalizeLineEndings(raw), encoding, bom, eol: dominantEnding(counts), replaced, exact: !replaced && kinds <= 1 };
}

// Decodes strictly first, so that a replacement is known for what it is: a file may hold
// U+FFFD itself, faithfully.
function decodedWith(strict: TextDecoder, lenient: TextDecoder, bytes: Uint8Array, encoding: EncodingId, bom = true): DecodedText {
  try {
    return decoded(strict.decode(bytes), encoding, bom);
  } catch {
    return decoded(lenient.decode(bytes), encoding, bom, true);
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
    if (looksSingleByte(bytes) || looksSingleByteThroughout(bytes)) return decoded(decodeWindows1252(bytes), 'latin1', false);
    return decoded(utf8Lenient.decode(bytes), 'utf-8', false, true);
  }
}

/** The byte-order mark of each encoding that has one. */
const MARKS: Partial<Record<EncodingId, readonly number[]>> = {
  'utf-8': UTF8_MARK,
  'utf-8-bom': UTF8_MARK,
  'utf-16le': [0xff, 0xfe],
  'utf-16be': [0xfe, 0xff],
};

function startsWith(bytes: Uint8Array, mark: readonly number[]): boolean {
  return bytes.length >= mark.length && mark.every((byte, i) => bytes[i] === byte);
}

/**
 * Reads a file's bytes in the encoding the user names, whatever they look like. Only that
 * encoding's own mark is taken as a mark (for both UTF-8 choices the UTF-8 mark, so the
 * result is "utf-8-bom" exactly when the file has one); any other leading bytes are content,
 * read like the rest. Windows-1252 has no mark and reads every byte. `exact` tells whether
 * saving the text in the reported form gives these very bytes back: a UTF-16 file without
 * its mark would gain one.
 */
export function decodeTextAs(bytes: Uint8Array, encoding: EncodingId): DecodedText {
  if (encoding === 'latin1') return decoded(decodeWindows1252(bytes), 'latin1', false);
  const mark = MARKS[encoding]!;
  const marked = startsWith(bytes, mark);
  const body = marked ? bytes.subarray(mark.length) : bytes;
  if (encoding === 'utf-8' || encoding === 'utf-8-bom') {
    return decodedWith(utf8Strict, utf8Lenient, body, marked ? 'utf-8-bom' : 'utf-8', marked);
  }
  const result =
    encoding === 'utf-16le' ? decodedWith(utf16leStrict, utf16le, body, 'utf-16le', true) : decodedWith(utf16beStrict, utf16be, body, 'utf-16be', true);
  return marked ? result : { ...result, exact: false };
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
