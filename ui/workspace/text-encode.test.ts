// The streamed encoder against a plain reference encoder of the whole string: the bytes of a
// text given in parts (strings, ASCII bytes, a pair cut between two parts) must be the very
// bytes of the same text encoded whole, in every form.
import { describe, expect, it } from 'vitest';
import { PieceText } from '../editor/piece-text';
import { ENCODING_FORMS, LINE_ENDINGS } from '../../tests/support/encoding-forms';
import { randomSource } from '../../tests/support/seeded-random';
import type { EncodingId, LineEnding } from './encoding';
import { encodedLength, encodeText, encodeTextPieces, firstUnencodable, type TextPart } from './text-encode';
import { WINDOWS_1252_HIGH } from './windows-1252';

// The file a whole string makes, written the plain way: one TextEncoder call, one loop over
// code units.
function reference(text: string, encoding: EncodingId, bom: boolean, eol: LineEnding): number[] {
  const body = text.replace(/\n/g, eol);
  if (encoding === 'latin1') {
    return Array.from({ length: body.length }, (_, i) => {
      const code = body.charCodeAt(i);
      const high = WINDOWS_1252_HIGH.indexOf(code);
      if (high >= 0) return 0x80 + high;
      return code < 0x80 || (code >= 0xa0 && code <= 0xff) ? code : 0x3f;
    });
  }
  if (encoding === 'utf-16le' || encoding === 'utf-16be') {
    const out = encoding === 'utf-16le' ? [0xff, 0xfe] : [0xfe, 0xff];
    for (let i = 0; i < body.length; i++) {
      const code = body.charCodeAt(i);
      out.push(...(encoding === 'utf-16le' ? [code & 0xff, code >> 8] : [code >> 8, code & 0xff]));
    }
    return out;
  }
  const mark = encoding === 'utf-8-bom' || bom ? [0xef, 0xbb, 0xbf] : [];
  return [...mark, ...new TextEncoder().encode(body)];
}

function joined(pieces: Iterable<{ body: Uint8Array; last: boolean }>, pieceSize: number): number[] {
  const all = [...pieces];
  for (const [i, piece] of all.entries()) {
    expect(piece.last).toBe(i === all.length - 1);
    expect(piece.body.length).toBeLessThanOrEqual(pieceSize);
  }
  return all.flatMap((piece) => [...piece.body]);
}

const ascii = (text: string): Uint8Array => new TextEncoder().encode(text);

// Texts in parts, each chosen to put something awkward at a part's edge.
const TEXTS: readonly { name: string; parts: TextPart[] }[] = [
  { name: 'a surrogate pair cut between two parts', parts: ['ab\u{d83d}', '\u{de00}cd\n', 'e'] },
  { name: 'a pair cut between a string and ASCII bytes', parts: ['x\n\u{d83d}', '\u{de00}', ascii('plain\nbytes\n')] },
  { name: 'a high surrogate alone at the very end', parts: ['end\n', '\u{d83d}'] },
  { name: 'a high surrogate alone before bytes', parts: ['\u{d83d}', ascii('z\n')] },
  { name: 'ASCII bytes only, breaks at the edges', parts: [ascii('\nline one\n'), ascii('line two\n')] },
  { name: 'characters of every width and Windows-1252 specials', parts: ['é€ü\n', '中文\u{1f600}', '—‘’\n', ascii('tail')] },
  { name: 'empty parts among others', parts: ['', 'a', '', ascii(''), '\n'] },
  { name: 'nothing at all', parts: [] },
];

describe('encodeTextPieces over parts', () => {
  for (const { name, parts } of TEXTS) {
    it(`writes the whole string's bytes for ${name}, in every form and piece size`, () => {
      const text = new PieceText([...parts]);
      const whole = text.toString();
      for (const [encoding, bom] of ENCODING_FORMS) {
        for (const eol of LINE_ENDINGS) {
          const expected = reference(whole, encoding, bom, eol);
          for (const pieceSize of [4, 5, 7, 64, 1 << 20]) {
            const streamed = joined(encodeTextPieces(new PieceText([...parts]), encoding, bom, eol, pieceSize), pieceSize);
            expect(streamed, `${encoding} bom=${bom} eol=${JSON.stringify(eol)} piece=${pieceSize}`).toEqual(expected);
          }
          expect([...encodeText(whole, encoding, bom, eol)]).toEqual(expected);
        }
      }
    });
  }

  it('matches the whole string over random texts cut at random places', () => {
    const alphabet = ['a', 'Z', ' ', '\n', 'é', '€', '中', '\u{1f600}', '\u{d83d}', '\u{de00}'];
    for (let seed = 1; seed <= 200; seed++) {
      const random = randomSource(seed);
      let whole = '';
      for (let n = random.int(300); n > 0; n--) whole += random.pick(alphabet);
      const parts: TextPart[] = [];
      for (let at = 0; at < whole.length; ) {
        const end = Math.min(whole.length, at + 1 + random.int(40));
        const piece = whole.slice(at, end);
        // Parts that are plain ASCII may come as bytes, as a reader hands them over.
        parts.push(/^[\x00-\x7f]*$/.test(piece) && random.int(2) ? ascii(piece) : piece);
        at = end;
      }
      const [encoding, bom] = random.pick(ENCODING_FORMS);
      const eol = random.pick(LINE_ENDINGS);
      const pieceSize = 4 + random.int(60);
      expect(joined(encodeTextPieces(new PieceText(parts), encoding, bom, eol, pieceSize), pieceSize), `seed ${seed}`).toEqual(reference(whole, encoding, bom, eol));
    }
  });

  it('encodes only the range asked for, read in spans', () => {
    const whole = 'head\n' + 'x\u{1f600}\n'.repeat(300_000) + 'tail';
    const text = new PieceText([whole.slice(0, 1_000_003), whole.slice(1_000_003)]);
    const from = 5;
    const to = whole.length - 4;
    const bytes = Buffer.concat([...encodeTextPieces(text, 'utf-8', false, '\r\n', 1 << 20, false, from, to)].map((piece) => piece.body));
    expect(bytes.equals(new TextEncoder().encode(whole.slice(from, to).replace(/\n/g, '\r\n')))).toBe(true);
    expect(encodedLength(text, from, to, 'utf-8', '\r\n')).toBe(bytes.length);
    expect(encodedLength(text, from, to, 'utf-16le', '\n')).toBe((to - from) * 2);
  });
});

describe('firstUnencodable over parts', () => {
  it.each([
    ['plain text', ['abc\n', ascii('def')], -1],
    ['a character past a part edge', ['ab', 'c\u{0100}'], 3],
    ['a pair cut between parts', ['ok', '\u{d83d}', '\u{de00}'], 2],
  ] as const)('finds the first character Windows-1252 lacks in %s', (_name, parts, at) => {
    expect(firstUnencodable(new PieceText([...parts]), 'latin1')).toBe(at);
    expect(firstUnencodable(new PieceText([...parts]), 'utf-8')).toBe(-1);
  });
});
