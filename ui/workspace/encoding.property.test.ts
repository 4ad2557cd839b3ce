// Round-trip properties of the file encodings, over seeded random texts and byte buffers:
// text survives encode-then-decode in every encoding, and bytes that decode cleanly come
// back byte for byte.
import { describe, expect, it } from 'vitest';
import { decodeText, encodeText, encodeTextPieces, encodingLabel, type EncodingId, type LineEnding } from './encoding';
import { PieceDecoder } from './piece-decoder';
import { WINDOWS_1252_HIGH } from './windows-1252';
import { ENCODING_FORMS, LINE_ENDINGS } from '../../tests/support/encoding-forms';
import { randomSource, type Random } from '../../tests/support/seeded-random';


const SEEDS = Array.from({ length: 300 }, (_, i) => i + 1);

/** One character of any plane: ASCII, Latin, other BMP scripts, or beyond the BMP (a surrogate pair). */
function anyCharacter(random: Random): string {
  const kind = random.int(10);
  if (kind < 4) return String.fromCharCode(0x20 + random.int(0x5f));
  if (kind < 5) return '\n';
  if (kind < 6) return String.fromCharCode(0xa0 + random.int(0x160));
  if (kind < 8) {
    // Any BMP character outside the surrogate block; CR never stays in a document's text.
    let code: number;
    do code = random.int(0x10000);
    while ((code >= 0xd800 && code <= 0xdfff) || code === 0x0d);
    return String.fromCharCode(code);
  }
  return String.fromCodePoint(0x10000 + random.int(0x100000));
}

// The 256 characters Windows-1252 holds (every byte maps to a distinct one), without CR.
const WINDOWS_1252_CHARS: readonly string[] = Array.from({ length: 256 }, (_, byte) =>
  String.fromCharCode(byte >= 0x80 && byte <= 0x9f ? WINDOWS_1252_HIGH[byte - 0x80]! : byte),
).filter((char) => char !== '\r');

function randomText(random: Random, character: (random: Random) => string, maxLength = 60): string {
  const length = random.int(maxLength);
  let text = '';
  for (let i = 0; i < length; i++) text += character(random);
  return text;
}

describe('any text encodes and decodes back to itself', () => {
  // A UTF-8 text that itself begins with U+FEFF cannot be told from a marked file; that
  // ambiguity belongs to the format, so such texts are left out of the mark-less case.
  const cases: [EncodingId, boolean][] = [
    ['utf-8', false],
    ['utf-8', true],
    ['utf-8-bom', true],
    ['utf-16le', true],
    ['utf-16be', true],
  ];

  it.each(cases)('in %s (mark flag %s), with every line ending', (encoding, bom) => {
    for (const seed of SEEDS) {
      const random = randomSource(seed);
      let text = randomText(random, anyCharacter);
      if (encoding === 'utf-8' && !bom) text = text.replace(/^\ufeff+/, '');
      const eol = random.pick(LINE_ENDINGS);
      const decoded = decodeText(encodeText(text, encoding, bom, eol));
      expect({ seed, text: decoded.text }).toEqual({ seed, text });
      expect(encodingLabel(decoded.encoding, decoded.bom)).toBe(encodingLabel(encoding, bom));
      expect(decoded.eol).toBe(text.includes('\n') ? eol : '\n');
    }
  });

  it('in Windows-1252, for texts made of its 256 characters', () => {
    for (const seed of SEEDS) {
      const random = randomSource(seed);
      // One é before an ASCII letter is never valid UTF-8, and the high characters keep the
      // single-byte sample well above its 2% mark, so the decoder must pick Windows-1252.
      const body = randomText(random, (r) => (r.next() < 0.3 ? r.pick(WINDOWS_1252_CHARS.slice(128)) : r.pick(WINDOWS_1252_CHARS.slice(1, 128))));
      const text = `é!${body}`;
      const eol = random.pick(LINE_ENDINGS);
      const decoded = decodeText(encodeText(text, 'latin1', false, eol));
      expect({ seed, text: decoded.text, encoding: decoded.encoding }).toEqual({ seed, text, encoding: 'latin1' });
    }
  });

  it('keeps each character beyond the BMP as one surrogate pair of four UTF-16 bytes', () => {
    const text = '\u{1F600}\u{10FFFF}';
    expect(encodeText(text, 'utf-16le', true, '\n')).toHaveLength(2 + 8);
    expect(decodeText(encodeText(text, 'utf-16be', true, '\n')).text).toBe(text);
  });
});

/** Random lines of `unit` values joined by one line ending: a buffer with uniform endings. */
function linesOf<T>(random: Random, unit: (random: Random) => T[], eolUnits: T[]): T[] {
  const lines = 1 + random.int(6);
  const out: T[] = [];
  for (let line = 0; line < lines; line++) {
    if (line > 0) out.push(...eolUnits);
    const length = random.int(20);
    for (let i = 0; i < length; i++) out.push(...unit(random));
  }
  return out;
}

const EOL_CODES: Record<LineEnding, number[]> = { '\n': [0x0a], '\r\n': [0x0d, 0x0a], '\r': [0x0d] };

/** Byte buffers of the shapes files come in, some of them damaged. */
const byteFlavours: Record<string, (random: Random, eol: LineEnding) => Uint8Array> = {
  'UTF-8 text, with or without a mark': (random, eol) => {
    const text = linesOf(random, (r) => [...anyCharacter(r).replace('\n', 'x')], [eol]).join('');
    const body = new TextEncoder().encode(text);
    return random.next() < 0.5 ? new Uint8Array([0xef, 0xbb, 0xbf, ...body]) : body;
  },
  'UTF-16 code units in either byte order, stray surrogates included': (random, eol) => {
    const units = linesOf(
      random,
      (r) => {
        const roll = r.next();
        if (roll < 0.1) return [0xd800 + r.int(0x400), 0xdc00 + r.int(0x400)];
        if (roll < 0.12) return [0xd800 + r.int(0x800)];
        let code: number;
        do code = r.int(0x10000);
        while ((code >= 0xd800 && code <= 0xdfff) || code === 0x0a || code === 0x0d);
        return [code];
      },
      [...eol].map((c) => c.charCodeAt(0)),
    );
    const littleEndian = random.next() < 0.5;
    const out = new Uint8Array(2 + units.length * 2);
    const view = new DataView(out.buffer);
    view.setUint16(0, 0xfeff, littleEndian);
    units.forEach((unit, i) => view.setUint16(2 + i * 2, unit, littleEndian));
    return out;
  },
  'single bytes of any value but CR and LF': (random, eol) =>
    new Uint8Array(
      linesOf(
        random,
        (r) => {
          let byte: number;
          do byte = r.next() < 0.6 ? 0x20 + r.int(0x5f) : r.int(256);
          while (byte === 0x0a || byte === 0x0d);
          return [byte];
        },
        EOL_CODES[eol],
      ),
    ),
};

describe('bytes that decode cleanly, with uniform line endings, encode back byte for byte', () => {
  it.each(Object.keys(byteFlavours))('for %s', (flavour) => {
    let checked = 0;
    const seen = new Set<EncodingId>();
    for (const seed of SEEDS) {
      const random = randomSource(seed);
      const eol = random.pick(LINE_ENDINGS);
      const bytes = byteFlavours[flavour]!(random, eol);
      const decoded = decodeText(bytes);
      // Whatever was not read as a replacement must come back exactly.
      if (decoded.replaced) continue;
      expect(decoded.exact).toBe(true);
      checked++;
      seen.add(decoded.encoding);
      const again = encodeText(decoded.text, decoded.encoding, decoded.bom, decoded.eol);
      expect({ seed, bytes: [...again] }).toEqual({ seed, bytes: [...bytes] });
    }
    // Guards the generator: most buffers must reach the comparison, or the property says little.
    expect(checked).toBeGreaterThan(SEEDS.length / 3);
    if (flavour.startsWith('single')) expect(seen).toContain('latin1');
  });
});

describe('encoded pieces', () => {
  it.each(ENCODING_FORMS)('join to the whole encoding in %s (mark flag %s), each within its size, the last marked', (encoding, bom) => {
    for (const seed of SEEDS) {
      const random = randomSource(seed);
      const text = randomText(random, encoding === 'latin1' ? (r) => r.pick(WINDOWS_1252_CHARS) : anyCharacter, 200);
      const eol = random.pick(LINE_ENDINGS);
      const size = 4 + random.int(13);
      const pieces = [...encodeTextPieces(text, encoding, bom, eol, size)];
      expect(pieces.length).toBeGreaterThan(0);
      pieces.forEach((piece, i) => {
        expect(piece.last, `seed ${seed}, piece ${i}`).toBe(i === pieces.length - 1);
        expect(piece.body.length).toBeLessThanOrEqual(size);
        // Only the last piece may come out short of a whole character's room.
        if (i < pieces.length - 1) expect(piece.body.length).toBeGreaterThan(0);
      });
      const joined = pieces.flatMap((piece) => [...piece.body]);
      expect({ seed, bytes: joined }).toEqual({ seed, bytes: [...encodeText(text, encoding, bom, eol)] });
    }
  });

  it("in UTF-8 are the platform encoder's bytes, pairs of surrogates never cut", () => {
    for (const seed of SEEDS) {
      const random = randomSource(seed);
      const text = randomText(random, anyCharacter, 200);
      const joined = [...encodeTextPieces(text, 'utf-8', false, '\n', 4 + random.int(5))].flatMap((piece) => [...piece.body]);
      expect({ seed, bytes: joined }).toEqual({ seed, bytes: [...new TextEncoder().encode(text)] });
    }
  });
});

describe('decoding bytes as they arrive in pieces', () => {
  it.each(Object.keys(byteFlavours))('gives what decoding them at once gives, for %s cut anywhere', (flavour) => {
    for (const seed of SEEDS) {
      const random = randomSource(seed);
      const bytes = byteFlavours[flavour]!(random, random.pick(LINE_ENDINGS));
      // Damage now and then, early or late, so that the fallback is taken too.
      if (bytes.length > 0 && random.int(4) === 0) bytes[random.int(bytes.length)] = 0xff;
      const decoder = new PieceDecoder(0);
      for (let at = 0; at < bytes.length; ) {
        const end = Math.min(bytes.length, at + random.int(6));
        decoder.push(bytes.subarray(at, end));
        at = end;
      }
      expect(decoder.size).toBe(bytes.length);
      const { known, ...result } = decoder.finish();
      expect({ seed, ...result }).toEqual({ seed, ...decodeText(bytes) });
      // What the decoding learned on the way is there for any clean text of three bytes or
      // more with one kind of line break (CR LF only in UTF-8), and describes it exactly.
      const oneKind = result.eol === '\n' || (result.eol === '\r\n' && result.encoding.startsWith('utf-8'));
      const clean = result.exact && oneKind && result.encoding !== 'latin1' && bytes.length >= 3;
      expect({ seed, known: known !== undefined }).toEqual({ seed, known: clean });
      if (known) {
        const lineStarts = [0, ...[...result.text.matchAll(/\n/g)].map((m) => m.index + 1)];
        expect({ seed, lineStarts: known.lineStarts, length: known.text.length }).toEqual({ seed, lineStarts, length: result.text.length });
        for (let k = 0; k < 8; k++) {
          const from = random.int(result.text.length + 1);
          const to = from + random.int(result.text.length - from + 1);
          expect({ seed, from, to, cut: known.text.slice(from, to) }).toEqual({ seed, from, to, cut: result.text.slice(from, to) });
        }
      }
    }
  });
});
