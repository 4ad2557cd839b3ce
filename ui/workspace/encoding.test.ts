import { describe, expect, it } from 'vitest';
import {
  decodeText,
  decodeTextAs,
  detectLineEnding,
  encodeText,
  encodingLabel,
  firstUnencodable,
  lineEndingLabel,
  looksSingleByte,
  normalizeLineEndings,
  utf8Census,
  type EncodingId,
  type LineEnding,
} from './encoding';

const bytes = (...values: number[]) => new Uint8Array(values);
const ascii = (text: string) => new TextEncoder().encode(text);

describe('decodeText', () => {
  it.each([
    ['an empty file', bytes(), '', 'utf-8', false, '\n', false, true],
    ['UTF-8 with a mark and CRLF', bytes(0xef, 0xbb, 0xbf, 0x61, 0x0d, 0x0a, 0x62), 'a\nb', 'utf-8-bom', true, '\r\n', false, true],
    ['UTF-16 LE with a mark', bytes(0xff, 0xfe, 0x41, 0x00, 0xac, 0x20), 'A€', 'utf-16le', true, '\n', false, true],
    ['UTF-16 BE with a mark', bytes(0xfe, 0xff, 0x00, 0x41, 0x20, 0xac), 'A€', 'utf-16be', true, '\n', false, true],
    ['FF FE 00 00 as UTF-16 LE', bytes(0xff, 0xfe, 0x00, 0x00), '\u0000', 'utf-16le', true, '\n', false, true],
    ['an odd final UTF-16 byte', bytes(0xff, 0xfe, 0x41, 0x00, 0x42), 'A\ufffd', 'utf-16le', true, '\n', true, false],
    ['a lone UTF-16 surrogate', bytes(0xfe, 0xff, 0xd8, 0x00, 0x00, 0x41), '\ufffdA', 'utf-16be', true, '\n', true, false],
    ['Windows-1252 café', bytes(0x63, 0x61, 0x66, 0xe9), 'café', 'latin1', false, '\n', false, true],
    ['a zero byte forbids Windows-1252', bytes(0x63, 0x00, 0xe9), 'c\u0000\ufffd', 'utf-8', false, '\n', true, false],
    ['a bad byte after a UTF-8 mark', bytes(0xef, 0xbb, 0xbf, 0x61, 0xff), 'a\ufffd', 'utf-8-bom', true, '\n', true, false],
    ['U+FFFD written in the file itself', bytes(0xef, 0xbf, 0xbd, 0x0a), '\ufffd\n', 'utf-8', false, '\n', false, true],
    ['UTF-16 without a mark stays UTF-8', bytes(0x68, 0x00, 0x69, 0x00), 'h\u0000i\u0000', 'utf-8', false, '\n', false, true],
    ['a second mark inside the content is kept', bytes(0xef, 0xbb, 0xbf, 0xef, 0xbb, 0xbf, 0x61), '\ufeffa', 'utf-8-bom', true, '\n', false, true],
    ['mixed line endings', bytes(0x61, 0x0d, 0x0a, 0x62, 0x0a, 0x63, 0x0d, 0x0a), 'a\nb\nc\n', 'utf-8', false, '\r\n', false, false],
  ])('reads %s', (_title, input, text, encoding, bom, eol, replaced, exact) => {
    expect(decodeText(input)).toEqual({ text, encoding, bom, eol, replaced, exact });
  });

  it('maps the Windows-1252 bytes to distinct characters that invert exactly', () => {
    const high = new Uint8Array(128).map((_, i) => 0x80 + i);
    const read = decodeText(high);
    expect(read.encoding).toBe('latin1');
    const codes = [...read.text].map((c) => c.codePointAt(0));
    expect(new Set(codes).size).toBe(128);
    expect(codes.slice(0, 32)).toEqual([
      0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160, 0x2039, 0x152, 0x8d, 0x17d, 0x8f,
      0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x2dc, 0x2122, 0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178,
    ]);
    expect(codes.slice(32)).toEqual(Array.from({ length: 96 }, (_, i) => 0xa0 + i));
    expect(Array.from(encodeText(read.text, 'latin1', false, '\n'))).toEqual(Array.from(high));
  });

  it('takes more than 2% high bytes in the first 8192 as Windows-1252', () => {
    const sample = (stray: number) => {
      const b = ascii('x'.repeat(100));
      for (let i = 0; i < stray; i++) b[10 + i * 20] = 0xe9;
      return b;
    };
    expect(looksSingleByte(sample(2))).toBe(false);
    expect(looksSingleByte(sample(3))).toBe(true);
    expect(decodeText(sample(3)).encoding).toBe('latin1');
    const b = new Uint8Array(8192 + 400).fill(0x61);
    b.fill(0xe9, 8192);
    expect(looksSingleByte(b)).toBe(false);
    b[100] = 0;
    b.fill(0xe9, 0, 50);
    expect(looksSingleByte(b)).toBe(false);
  });
});

describe('a file that is not valid UTF-8 beyond what the first 8192 bytes tell', () => {
  const filler = 'x'.repeat(9 * 1024);
  const utf8 = (text: string) => new TextEncoder().encode(text);
  const join = (...parts: Uint8Array[]) => new Uint8Array(parts.flatMap((part) => [...part]));

  it.each([
    ['9 KiB of ASCII, then a Windows-1252 é', 'latin1', join(utf8(filler), bytes(0xe9, 0x0a)), false],
    ['two stray high bytes in 100 bytes of ASCII', 'latin1', join(utf8('x'.repeat(10)), bytes(0xe9), utf8('x'.repeat(20)), bytes(0xe9), utf8('x'.repeat(68))), false],
    ['stray bytes at the end only, the rest ASCII', 'latin1', join(utf8(filler), bytes(0xe2, 0x82)), false],
    ['UTF-8 characters late, one of them damaged', 'utf-8', join(utf8(`${filler}naïve café résumé`), bytes(0xff)), true],
    ['a zero byte anywhere', 'utf-8', join(utf8(filler), bytes(0x00, 0xe9)), true],
    ['a UTF-8 character across the 8192nd byte', 'utf-8', utf8(`${'x'.repeat(8191)}é${filler}`), false],
  ])('%s reads as %s', (_title, encoding, input, replaced) => {
    const read = decodeText(input);
    expect({ encoding: read.encoding, replaced: read.replaced }).toEqual({ encoding, replaced });
    // Every byte read is written back as it was.
    if (!replaced) expect(encodeText(read.text, read.encoding, read.bom, read.eol)).toEqual(input);
  });

  it('counts whole UTF-8 characters and stray bytes', () => {
    // é (2), € (3), 😀 (4), an over-long form, a surrogate, a lone continuation byte, a cut sequence.
    const input = join(utf8('é€😀'), bytes(0xc0, 0xaf, 0xed, 0xa0, 0x80, 0x80, 0x41, 0xf0, 0x9f), bytes(0x00));
    expect(utf8Census(input)).toEqual({ valid: 3, invalid: 2 + 3 + 1 + 2, zero: true });
  });
});

describe('decodeTextAs', () => {
  const abc = bytes(0x61, 0x0d, 0x0a, 0x62);
  it.each<[string, Uint8Array, EncodingId, string, EncodingId, boolean, boolean, boolean]>([
    ['UTF-8 without a mark', abc, 'utf-8', 'a\nb', 'utf-8', false, false, true],
    ['UTF-8 BOM names no mark the file lacks', abc, 'utf-8-bom', 'a\nb', 'utf-8', false, false, true],
    ['UTF-8 takes its mark as a mark', bytes(0xef, 0xbb, 0xbf, 0xc3, 0xa9), 'utf-8', 'é', 'utf-8-bom', true, false, true],
    ['Windows-1252 reads a UTF-8 mark as three letters', bytes(0xef, 0xbb, 0xbf, 0xc3, 0xa9), 'latin1', 'ï»¿Ã©', 'latin1', false, false, true],
    ['UTF-8 of Windows-1252 bytes', bytes(0x63, 0xe9), 'utf-8', 'c\ufffd', 'utf-8', false, true, false],
    ['UTF-16 LE with its mark', bytes(0xff, 0xfe, 0x41, 0x00), 'utf-16le', 'A', 'utf-16le', true, false, true],
    ['UTF-16 LE without a mark gains one on saving', bytes(0x41, 0x00), 'utf-16le', 'A', 'utf-16le', true, false, false],
    ['UTF-16 BE reads the other order\'s mark as a character', bytes(0xff, 0xfe, 0x00, 0x41), 'utf-16be', '\ufffeA', 'utf-16be', true, false, false],
    ['UTF-16 of an odd number of bytes', bytes(0xfe, 0xff, 0x00, 0x41, 0x42), 'utf-16be', 'A\ufffd', 'utf-16be', true, true, false],
  ])('%s', (_title, input, choice, text, encoding, bom, replaced, exact) => {
    const read = decodeTextAs(input, choice);
    expect({ text: read.text, encoding: read.encoding, bom: read.bom, replaced: read.replaced, exact: read.exact }).toEqual({ text, encoding, bom, replaced, exact });
    if (exact) expect(encodeText(read.text, read.encoding, read.bom, read.eol)).toEqual(input);
  });
});

describe('line endings', () => {
  it.each([
    ['a\r\nb\r\nc\nd', '\r\n'],
    ['a\r\nb\nc', '\n'],
    ['a\r\nb\rc', '\r'],
    ['a\rb\nc', '\n'],
    ['no breaks', '\n'],
    ['\r\r\n', '\r'],
  ])('detects the dominant ending of %j', (text, eol) => {
    expect(detectLineEnding(text)).toBe(eol);
  });

  it.each([
    ['\r\r\n', '\n\n'],
    ['\r\n\r', '\n\n'],
    ['\n\r\r', '\n\n\n'],
    ['a\rb\r\nc\nd', 'a\nb\nc\nd'],
    ['none', 'none'],
  ])('turns every break of %j into one LF', (text, normal) => {
    expect(normalizeLineEndings(text)).toBe(normal);
  });

  it('unifies mixed endings on saving', () => {
    const read = decodeText(ascii('a\r\nb\r\nc\nd\re'));
    expect(read.text).toBe('a\nb\nc\nd\ne');
    expect(new TextDecoder().decode(encodeText(read.text, read.encoding, read.bom, read.eol))).toBe('a\r\nb\r\nc\r\nd\r\ne');
  });
});

describe('encodeText', () => {
  it.each<[string, Uint8Array]>([
    ['UTF-8 with a mark and CRLF', bytes(0xef, 0xbb, 0xbf, 0x61, 0x0d, 0x0a, 0x62)],
    ['UTF-16 LE', bytes(0xff, 0xfe, 0x41, 0x00, 0xac, 0x20, 0x0d, 0x00, 0x0a, 0x00)],
    ['UTF-16 BE', bytes(0xfe, 0xff, 0x00, 0x41, 0x20, 0xac)],
    ['Windows-1252 with the euro sign', bytes(0x63, 0x61, 0x66, 0xe9, 0x80, 0x81, 0x9d)],
    ['plain UTF-8 with CR endings', ascii('one\rtwo\rthree')],
    ['an empty file', bytes()],
  ])('writes %s back byte for byte', (_title, input) => {
    const read = decodeText(input);
    expect(Array.from(encodeText(read.text, read.encoding, read.bom, read.eol))).toEqual(Array.from(input));
  });

  it('writes marks by encoding and flag', () => {
    const cases: [EncodingId, boolean, number[]][] = [
      ['utf-8', false, [0x41]],
      ['utf-8', true, [0xef, 0xbb, 0xbf, 0x41]],
      ['utf-8-bom', false, [0xef, 0xbb, 0xbf, 0x41]],
      ['utf-16le', false, [0xff, 0xfe, 0x41, 0x00]],
      ['utf-16be', false, [0xfe, 0xff, 0x00, 0x41]],
      ['latin1', true, [0x41]],
    ];
    for (const [encoding, bom, expected] of cases) expect(Array.from(encodeText('A', encoding, bom, '\n'))).toEqual(expected);
  });

  it('writes a character beyond the BMP as a surrogate pair in UTF-16', () => {
    expect(Array.from(encodeText('😀', 'utf-16le', true, '\n'))).toEqual([0xff, 0xfe, 0x3d, 0xd8, 0x00, 0xde]);
  });

  it('writes "?" for a character Windows-1252 lacks, and tells where it is', () => {
    expect(Array.from(encodeText('aЖb', 'latin1', false, '\n'))).toEqual([0x61, 0x3f, 0x62]);
    expect(firstUnencodable('aЖb', 'latin1')).toBe(1);
    expect(firstUnencodable('café €', 'latin1')).toBe(-1);
    expect(firstUnencodable('aЖb', 'utf-8')).toBe(-1);
  });
});

describe('labels', () => {
  it.each<[EncodingId, boolean, string]>([
    ['utf-8', false, 'UTF-8'],
    ['utf-8', true, 'UTF-8 BOM'],
    ['utf-8-bom', true, 'UTF-8 BOM'],
    ['utf-16le', true, 'UTF-16 LE'],
    ['utf-16be', true, 'UTF-16 BE'],
    ['latin1', false, 'Windows-1252'],
  ])('labels %s (mark %s) as %s', (encoding, bom, label) => {
    expect(encodingLabel(encoding, bom)).toBe(label);
  });

  it.each<[LineEnding | string, string]>([
    ['\r\n', 'CRLF'],
    ['\r', 'CR'],
    ['\n', 'LF'],
    ['anything', 'LF'],
  ])('labels the ending %j as %s', (eol, label) => {
    expect(lineEndingLabel(eol)).toBe(label);
  });
});
