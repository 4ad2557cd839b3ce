import { describe, expect, it } from 'vitest';
import { commonPrefix, commonSuffix, countLines, escapeHtml, leadingBlanks, lineEnd, lineStart, matchBracket, visualColumn } from './editor-text';

describe('countLines', () => {
  it.each([
    ['', 1],
    ['a', 1],
    ['a\n', 2],
    ['\n\n\n', 4],
    ['a\nb\nc', 3],
  ])('counts %j as %i lines', (text, n) => {
    expect(countLines(text)).toBe(n);
  });
});

describe('visualColumn', () => {
  it.each([
    ['', 4, 0],
    ['abc', 4, 3],
    ['\t', 4, 4],
    ['ab\t', 4, 4],
    ['abcd\t', 4, 8],
    ['a\tb\t', 8, 16],
    ['\t\t', 2, 4],
    ['😀x', 4, 2],
    ['é\t', 4, 4],
  ])('measures %j at tab width %i as %i columns', (text, width, col) => {
    expect(visualColumn(text, width)).toBe(col);
  });
});

describe('line bounds', () => {
  const text = 'ab\ncd\n\nef';
  it.each([
    [0, 0, 2],
    [2, 0, 2],
    [3, 3, 5],
    [6, 6, 6],
    [7, 7, 9],
    [9, 7, 9],
  ])('offset %i lies on a line from %i to %i', (p, a, b) => {
    expect(lineStart(text, p)).toBe(a);
    expect(lineEnd(text, p)).toBe(b);
  });

  it('takes only spaces and tabs as leading blanks', () => {
    expect(leadingBlanks(' \t x ')).toBe(' \t ');
    expect(leadingBlanks('\u00a0x')).toBe('');
  });
});

describe('matchBracket', () => {
  it.each<[string, string, number, [number, number] | null]>([
    ['caret between an empty pair finds the closer at the caret', '()', 1, [0, 1]],
    ['caret after a closer uses the character before it', 'f(x)', 4, [1, 3]],
    ['caret on an opener walks forward over nested pairs', '(a(b)c)', 0, [0, 6]],
    ['a closer walks back over nested pairs', '{[()]}', 5, [0, 5]],
    ['three openers without a closer give nothing', '(((', 1, null],
    ['other bracket kinds are not counted', '(]', 0, null],
    ['a plain character gives nothing', 'abc', 1, null],
    ['offsets outside the text give nothing', 'a', 5, null],
    ['a closer inside a string still counts', '(")")', 0, [0, 2]],
  ])('%s', (_, text, p, pair) => {
    expect(matchBracket(text, p)).toEqual(pair);
  });
});

describe('escapeHtml', () => {
  it('escapes only ampersand, less-than and greater-than', () => {
    expect(escapeHtml(`a<b>&"c'`)).toBe(`a&lt;b&gt;&amp;"c'`);
    expect(escapeHtml('plain')).toBe('plain');
  });
});

describe('commonPrefix and commonSuffix', () => {
  const naivePrefix = (a: string, b: string): number => {
    let i = 0;
    while (i < a.length && i < b.length && a[i] === b[i]) i++;
    return i;
  };
  const naiveSuffix = (a: string, b: string, limit: number): number => {
    let i = 0;
    while (i < limit && i < a.length && i < b.length && a[a.length - 1 - i] === b[b.length - 1 - i]) i++;
    return i;
  };
  const long = 'x'.repeat(5000);
  it.each([
    ['', ''],
    ['abc', 'abc'],
    ['abc', 'abd'],
    [long, long + 'y'],
    [long + 'a' + long, long + 'b' + long],
    [long.slice(0, 1234) + 'q' + long, long],
    ['short', long],
  ])('agree with a character-by-character walk (case %#)', (a, b) => {
    const p = commonPrefix(a, b);
    expect(p).toBe(naivePrefix(a, b));
    const limit = Math.min(a.length, b.length) - p;
    expect(commonSuffix(a, b, limit)).toBe(naiveSuffix(a, b, limit));
  });
});
