// The keeping write: the kept start and end of the old file's bytes and the freshly encoded
// middle must make exactly the bytes of the new text, in every form and for any edit.
import { describe, expect, it } from 'vitest';
import type { OutgoingChunk } from '../core/native-fs';
import { encodeText, type EncodingId, type LineEnding } from './encoding';
import { keepingWrite, KEEP_FROM_BYTES, type DiskImage } from './save-delta';
import { randomSource, type Random } from '../../tests/support/seeded-random';
import { PieceText } from '../editor/piece-text';

// Characters of every width, line breaks and pairs, from a small alphabet so that edits
// often meet equal neighbours (the borders then have to be found with care).
const ALPHABET = ['a', 'b', '\n', 'é', '€', '😀', '😁', '\u00ff'];
const LATIN_ALPHABET = ['a', 'b', '\n', 'é', '€', '\u00ff'];

// `text` as pieces cut at random places (a pair may be cut), as the editor's chunks hold it.
function inPieces(random: Random, text: string): PieceText {
  const pieces: string[] = [];
  for (let at = 0; at < text.length; ) {
    const end = Math.min(text.length, at + 1 + random.int(9));
    pieces.push(text.slice(at, end));
    at = end;
  }
  return new PieceText(pieces);
}

function text(random: Random, alphabet: string[], length: number): string {
  let out = '';
  for (let i = 0; i < length; i++) out += alphabet[random.int(alphabet.length)];
  return out;
}

/** What the host makes of the chunks: kept ranges from the old bytes, then each body. */
function applyChunks(old: Uint8Array, chunks: Iterable<OutgoingChunk>, pieceSize: number): number[] {
  const out: number[] = [];
  let lastSeen = false;
  for (const chunk of chunks) {
    expect(lastSeen).toBe(false);
    if (chunk.keep) {
      const [offset, length] = chunk.keep;
      expect(offset + length).toBeLessThanOrEqual(old.length);
      out.push(...old.subarray(offset, offset + length));
    }
    const body = chunk.body as Uint8Array;
    expect(body.length).toBeLessThanOrEqual(pieceSize);
    out.push(...body);
    lastSeen = chunk.last;
  }
  expect(lastSeen).toBe(true);
  return out;
}

const FORMS: [EncodingId, boolean, LineEnding][] = [
  ['utf-8', false, '\n'],
  ['utf-8', true, '\r\n'],
  ['utf-8-bom', true, '\r'],
  ['utf-16le', true, '\r\n'],
  ['utf-16be', true, '\n'],
  ['latin1', false, '\r\n'],
];

describe('keepingWrite', () => {
  it.each(FORMS)('rebuilds the new bytes exactly in %s (mark %s, ending %j) after any edit', (encoding, bom, eol) => {
    for (let seed = 1; seed <= 400; seed++) {
      const random = randomSource(seed);
      const alphabet = encoding === 'latin1' ? LATIN_ALPHABET : ALPHABET;
      const before = text(random, alphabet, random.int(80));
      const at = random.int(before.length + 1);
      const removed = random.int(before.length - at + 1);
      const after = before.slice(0, at) + text(random, alphabet, random.int(6)) + before.slice(at + removed);
      const oldBytes = encodeText(before, encoding, bom, eol);
      // Every other case reads both texts in pieces, as a save of a long document does.
      const pieces = seed % 2 === 0;
      const disk: DiskImage = { text: pieces ? inPieces(random, before) : before, size: oldBytes.length, encoding, bom, eol };
      const pieceSize = 4 + random.int(12);
      const write = keepingWrite(disk, pieces ? inPieces(random, after) : after, { encoding, bom, eol }, pieceSize, 0)!;
      const expected = [...encodeText(after, encoding, bom, eol)];
      expect({ seed, bytes: applyChunks(oldBytes, write.chunks, pieceSize) }).toEqual({ seed, bytes: expected });
      expect(write.size).toBe(expected.length);
    }
  });

  it('sends only the changed middle of a large file', () => {
    const before = `${'x'.repeat(KEEP_FROM_BYTES)}\nend\n`;
    const after = before.replace('end', 'END!');
    const disk: DiskImage = { text: before, size: before.length, encoding: 'utf-8', bom: false, eol: '\n' };
    const chunks = [...keepingWrite(disk, after, { encoding: 'utf-8', bom: false, eol: '\n' }, 1 << 20)!.chunks];
    expect(chunks.map((chunk) => [chunk.keep, new TextDecoder().decode(chunk.body as Uint8Array), chunk.last])).toEqual([
      [[0, KEEP_FROM_BYTES + 1], 'END!', false],
      [[before.length - 1, 1], '', true],
    ]);
  });

  it('sends text added at the very end in one chunk', () => {
    const before = 'z'.repeat(KEEP_FROM_BYTES);
    const disk: DiskImage = { text: before, size: before.length, encoding: 'utf-8', bom: false, eol: '\n' };
    const chunks = [...keepingWrite(disk, `${before}\nmore`, disk, 1 << 20)!.chunks];
    expect(chunks.map((chunk) => [chunk.keep, new TextDecoder().decode(chunk.body as Uint8Array), chunk.last])).toEqual([[[0, KEEP_FROM_BYTES], '\nmore', true]]);
  });

  it('leaves small files, and a file whose form changed, to the whole write', () => {
    const big = 'y'.repeat(KEEP_FROM_BYTES);
    const disk: DiskImage = { text: big, size: big.length, encoding: 'utf-8', bom: false, eol: '\n' };
    expect(keepingWrite({ ...disk, text: 'small', size: 5 }, 'smaller', disk, 8)).toBeNull();
    expect(keepingWrite(disk, `${big}!`, { ...disk, eol: '\r\n' }, 8)).toBeNull();
    expect(keepingWrite(disk, `${big}!`, { ...disk, encoding: 'utf-16le' }, 8)).toBeNull();
    expect(keepingWrite(disk, `${big}!`, { ...disk, bom: true }, 8)).toBeNull();
  });
});
