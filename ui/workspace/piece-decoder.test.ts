import { describe, expect, it } from 'vitest';
import { randomSource } from '../../tests/support/seeded-random';
import { decodeText, encodeText, type DecodedText } from './encoding';
import { asciiPrefix, PieceDecoder } from './piece-decoder';

// Bytes pushed in the given pieces into a decoder that keeps any text in its pieces.
function decodeInPieces(pieces: readonly Uint8Array[]): DecodedText {
  const decoder = new PieceDecoder(0);
  for (const piece of pieces) decoder.push(piece);
  return decoder.finish();
}

const bytesOf = (...parts: (string | number[])[]): Uint8Array =>
  new Uint8Array(parts.flatMap((part) => (typeof part === 'string' ? [...new TextEncoder().encode(part)] : part)));

// What was learned of the text on the way, checked against the text itself: every line start,
// and spans cut at every place.
function expectKnownToDescribe(decoded: DecodedText, text: string): void {
  const known = decoded.known!;
  expect(known.lineStarts).toEqual([0, ...[...text.matchAll(/\n/g)].map((m) => m.index + 1)]);
  expect(known.text.length).toBe(text.length);
  for (let from = 0; from <= text.length; from++) {
    for (let to = from; to <= Math.min(text.length, from + 7); to++) expect({ from, to, cut: known.text.slice(from, to) }).toEqual({ from, to, cut: text.slice(from, to) });
  }
}

describe('decoding bytes in the pieces they arrive in', () => {
  const euro = [0xe2, 0x82, 0xac];

  it.each<[string, number[][]]>([
    ['a character cut by a piece end and then continued', [[0x61, 0x62, 0xe2], [0x82, 0xac, 0x0a, 0x63]]],
    ['ASCII pieces around a non-ASCII one', [[0x61, 0x0a], euro, [0x0a, 0x62], [0x63]]],
    ['a mark cut from the text after it', [[0xef, 0xbb], [0xbf, 0x61, 0x0a], [0x62]]],
    // Invalid: the start of a character, ASCII, then the rest of it.
    ['a character interrupted by ASCII in the next piece', [[0x61, 0x62, 0x63, 0xe2], [0x64, 0x65], [0x82, 0xac]]],
    ['a character cut off at the end', [[0x61, 0x0a, 0x62], [0xe2, 0x82]]],
    ['CR LF breaks cut between CR and LF', [[0x61, 0x0d], [0x0a, 0x62, 0x0d, 0x0a], [0x0d, 0x0a, 0x63]]],
    ['CR LF and LF breaks together', [[0x61, 0x0d, 0x0a, 0x62], [0x0a, 0x63]]],
    ['a CR alone in an otherwise LF text', [[0x61, 0x0a, 0x62, 0x0d, 0x63, 0x0a]]],
    ['a CR alone at the very end', [[0x61, 0x0d, 0x0a, 0x62, 0x0d]]],
    ['UTF-16 with CR LF breaks', [[0xff, 0xfe, 0x61, 0x00, 0x0d, 0x00], [0x0a, 0x00, 0x62, 0x00]]],
  ])('gives what decoding all at once gives for %s', (_, pieces) => {
    const { known, ...result } = decodeInPieces(pieces.map((piece) => new Uint8Array(piece)));
    const all = decodeText(new Uint8Array(pieces.flat()));
    expect(result).toEqual({ ...all });
    if (known) expect(known.text.slice(0, known.text.length)).toBe(all.text);
  });

  it('keeps a long ASCII text in its pieces and finds its lines on the way', () => {
    const decoded = decodeInPieces([bytesOf('a\n'), bytesOf('bb\nc')]);
    const known = decoded.known!;
    expect(known.lineStarts).toEqual([0, 2, 5]);
    expect(known.text.isWhole).toBe(false);
    expect(known.text.slice(1, 4)).toBe('\nbb');
    expect(decoded.text).toBe('a\nbb\nc');
    expect(known.text.isWhole).toBe(true);
  });

  it('reads a CR LF text with each break as LF, cut anywhere, and says so', () => {
    const text = 'ab\nc\n\nd€e\n' + 'x'.repeat(40) + '\nend';
    const bytes = bytesOf(text.replaceAll('\n', '\r\n'));
    for (const cut of [1, 3, 4, 7, 13, 20]) {
      const decoded = decodeInPieces([bytes.subarray(0, cut), bytes.subarray(cut)]);
      expect(decoded).toMatchObject({ encoding: 'utf-8', eol: '\r\n', exact: true, replaced: false });
      expectKnownToDescribe(decoded, text);
      expect(decoded.text).toBe(text);
    }
  });

  it('keeps the text of a long UTF-8 file with other scripts in places, each line read right', () => {
    const lines = Array.from({ length: 3000 }, (_, i) => (i % 400 === 7 ? `// Größe ${i} — ключ 😀` : `const v${i} = ${i};`));
    for (const eol of ['\n', '\r\n']) {
      const text = lines.join('\n');
      const bytes = bytesOf(lines.join(eol));
      const pieces: Uint8Array[] = [];
      for (let at = 0; at < bytes.length; at += 7001) pieces.push(bytes.subarray(at, at + 7001));
      const decoded = decodeInPieces(pieces);
      const known = decoded.known!;
      expect(known.lineStarts).toEqual([0, ...[...text.matchAll(/\n/g)].map((m) => m.index + 1)]);
      for (let line = 0; line < lines.length; line += 37) {
        const end = line + 1 < lines.length ? known.lineStarts[line + 1]! - 1 : known.text.length;
        expect(known.text.slice(known.lineStarts[line]!, end)).toBe(lines[line]);
      }
      for (let step = 0; step < 2000 && known.text.settleStep(); step++);
      expect(known.text.isWhole).toBe(true);
      expect(decoded.text).toBe(text);
    }
  });

  it('finds every line start in pieces of any length and alignment, a high byte now and then', () => {
    for (let seed = 1; seed <= 150; seed++) {
      const random = randomSource(seed);
      // Lines of every length, so that a break falls on every place in a word, with LF or
      // CR LF breaks or both; now and then a byte above ASCII at any place.
      const eol = random.pick(['\n', '\r\n', 'mixed']);
      const text = Array.from({ length: 1 + random.int(80) }, () => 'x'.repeat(random.int(9))).reduce((all, line) => all + (eol === 'mixed' ? random.pick(['\n', '\r\n']) : eol) + line);
      const bytes = new TextEncoder().encode(text);
      if (random.int(3) === 0 && bytes.length > 0) bytes[random.int(bytes.length)] = 0xc3;
      // Pieces cut from a larger buffer, so they start at any offset of their memory.
      const padded = new Uint8Array(bytes.length + 3);
      const shift = random.int(4);
      padded.set(bytes, shift);
      const pieces: Uint8Array[] = [];
      for (let at = 0; at < bytes.length; ) {
        const end = Math.min(bytes.length, at + 1 + random.int(40));
        pieces.push(padded.subarray(shift + at, shift + end));
        at = end;
      }
      const { known, ...result } = decodeInPieces(pieces);
      expect({ seed, ...result }).toEqual({ seed, ...decodeText(bytes) });
      if (known) expectKnownToDescribe({ ...result, known }, result.text);
    }
  }, 60_000); // 150 seeds: seconds on a loaded machine

  // A large file read in the pieces the host sends: the stray byte is seen only near the end,
  // long after the first pieces were taken as UTF-8, and the whole file is then read again.
  it.each<[string, (bytes: Uint8Array) => void, string, boolean]>([
    ['Windows-1252 once, near the end', (bytes) => (bytes[bytes.length - 10] = 0xe9), 'latin1', false],
    ['UTF-8 characters, one cut by a piece border', (bytes) => bytes.set([0xc3, 0xa9, 0xe2, 0x82, 0xac], 65_535), 'utf-8', true],
  ])('reads a 5 MiB file holding %s as %s', (_title, damage, encoding, known) => {
    const line = 'The quick brown fox jumps over the lazy dog.\n';
    const bytes = new TextEncoder().encode(line.repeat(Math.ceil((5 * 1024 * 1024) / line.length)));
    damage(bytes);
    const pieces: Uint8Array[] = [];
    for (let at = 0; at < bytes.length; at += 65_536) pieces.push(bytes.subarray(at, at + 65_536));
    const decoded = decodeInPieces(pieces);
    expect({ encoding: decoded.encoding, replaced: decoded.replaced, exact: decoded.exact, known: decoded.known !== undefined }).toEqual({ encoding, replaced: false, exact: true, known });
    // Compared as one buffer: an element-wise comparison of 5 MiB takes minutes.
    expect(Buffer.from(encodeText(decoded.text, decoded.encoding, decoded.bom, decoded.eol)).equals(Buffer.from(bytes))).toBe(true);
  });
});

describe('asciiPrefix', () => {
  it('counts the ASCII bytes before the first high one, at any alignment', () => {
    const buffer = new Uint8Array(40).fill(0x61);
    for (let shift = 0; shift < 4; shift++) {
      for (let high = 0; high < 30; high++) {
        const bytes = buffer.slice().subarray(shift, shift + 30);
        expect(asciiPrefix(bytes)).toBe(30);
        bytes[high] = 0x80;
        expect({ shift, high, prefix: asciiPrefix(bytes) }).toEqual({ shift, high, prefix: high });
      }
    }
  });
});
