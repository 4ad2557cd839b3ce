// Saving a large file that changed in one place without sending all of it: when the page
// knows exactly which bytes the file holds (it read them and they decode back to the same
// bytes, or it wrote them itself), the host keeps the unchanged start and end of the old
// file and only the changed middle travels.

import type { OutgoingChunk } from '../core/native-fs';
import type { EncodingId, LineEnding } from './encoding';
import { encodedLength, encodeTextPieces, markLength, type SourceText, type SpanText } from './text-encode';

/** What a file holds, as far as the page knows: exactly `encodeText(text, encoding, bom, eol)`, `size` bytes. */
export interface DiskImage {
  /** A string, or a text read in parts (a reader's pieces, the editor's chunks). */
  text: SourceText;
  size: number;
  /** The host's `id` of the file holding those bytes; without it nothing of the file is kept. */
  id?: string;
  encoding: EncodingId;
  bom: boolean;
  eol: LineEnding;
}

/** Below this size a file is always sent whole: there is nothing worth keeping. */
export const KEEP_FROM_BYTES = 1024 * 1024;

const BLOCK = 1 << 16;

// The length of the common start of `a` and `b`: whole blocks compared natively first,
// then the block where they part, ever more finely.
function commonPrefixLength(a: SpanText, b: SpanText): number {
  const limit = Math.min(a.length, b.length);
  let at = 0;
  for (let block = BLOCK; block >= 1; block >>= 4) {
    while (at + block <= limit && a.slice(at, at + block) === b.slice(at, at + block)) at += block;
  }
  return at;
}

// The length of the common end of `a` and `b`, at most `limit` code units.
function commonSuffixLength(a: SpanText, b: SpanText, limit: number): number {
  let length = 0;
  for (let block = BLOCK; block >= 1; block >>= 4) {
    while (length + block <= limit && a.slice(a.length - length - block, a.length - length) === b.slice(b.length - length - block, b.length - length)) length += block;
  }
  return length;
}

const isHighSurrogate = (code: number): boolean => (code & 0xfc00) === 0xd800;
const isLowSurrogate = (code: number): boolean => (code & 0xfc00) === 0xdc00;
const codeAt = (text: SpanText, at: number): number => text.slice(at, at + 1).charCodeAt(0);

/** The chunks of a save that keeps what did not change, and the file's size after it. */
export interface KeepingWrite {
  chunks: Generator<OutgoingChunk>;
  size: number;
}

/**
 * The write that turns the file holding `disk` into `text` in the same form by keeping its
 * unchanged start and end, or null when that is not worth it (a small file) or the form
 * changed. Pieces of the changed middle are at most `pieceSize` bytes.
 */
export function keepingWrite(
  disk: DiskImage,
  text: SourceText,
  form: Omit<DiskImage, 'text' | 'size'>,
  pieceSize: number,
  keepFrom = KEEP_FROM_BYTES,
): KeepingWrite | null {
  if (disk.size < keepFrom || disk.encoding !== form.encoding || disk.bom !== form.bom || disk.eol !== form.eol) return null;
  const old = disk.text;
  let prefix = commonPrefixLength(old, text);
  let suffix = commonSuffixLength(old, text, Math.min(old.length, text.length) - prefix);
  // A pair split by either border would be counted and encoded in halves.
  if (prefix > 0 && isHighSurrogate(codeAt(text, prefix - 1))) prefix--;
  if (suffix > 0 && isLowSurrogate(codeAt(text, text.length - suffix))) suffix--;

  const { encoding, eol } = form;
  const oldMiddle = encodedLength(old, prefix, old.length - suffix, encoding, eol);
  // Only the shorter of the two kept parts is counted; the other is what remains.
  let prefixBytes: number;
  let suffixBytes: number;
  if (prefix <= suffix) {
    prefixBytes = markLength(encoding, form.bom) + encodedLength(old, 0, prefix, encoding, eol);
    suffixBytes = disk.size - prefixBytes - oldMiddle;
  } else {
    suffixBytes = encodedLength(old, old.length - suffix, old.length, encoding, eol);
    prefixBytes = disk.size - suffixBytes - oldMiddle;
  }
  if (prefixBytes < 0 || suffixBytes < 0) return null;

  const middleEnd = text.length - suffix;
  const size = prefixBytes + encodedLength(text, prefix, middleEnd, encoding, eol) + suffixBytes;
  function* chunks(): Generator<OutgoingChunk> {
    let first = true;
    // Nothing kept at the end (text added at the end, say): the middle's last piece ends the file.
    for (const piece of encodeTextPieces(text, encoding, form.bom, eol, pieceSize, false, prefix, middleEnd)) {
      yield { body: piece.body, last: piece.last && suffixBytes === 0, ...(first ? { keep: [0, prefixBytes] as const } : {}) };
      first = false;
    }
    if (suffixBytes > 0) yield { body: new Uint8Array(0), last: true, keep: [disk.size - suffixBytes, suffixBytes] };
  }
  return { chunks: chunks(), size };
}
