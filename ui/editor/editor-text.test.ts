import { describe, expect, it } from 'vitest';
import { commonPrefix, commonSuffix, countLines, escapeHtml, leadingBlanks, lineEnd, lineStart, matchBracket, indexAtColumn, visualColumn } from './editor-text';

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

describe('indexAtColumn', () => {
  it.each([
    ['', 3, 4, 0],
    ['abc', 0, 4, 0],
    ['abc', 1.4, 4, 1],
    ['abc', 1.6, 4, 2],
    ['abc', 9, 4, 3],
    // A tab at column 2 covers columns 2 and 3: its nearer side wins.
    ['ab\tc', 2.9, 4, 2],
    ['ab\tc', 3.1, 4, 3],
    ['ab\tc', 4.2, 4, 3],
    // A surrogate pair is one column and never split.
    ['😀x', 0.8, 4, 2],
    ['😀x', 1.2, 4, 2],
    ['😀x', 1.6, 4, 3],
  ])('finds in %j column %d (tab width %i) at index %i', (text, col, width, index) => {
    expect(indexAtColumn(text, col, width)).toBe(index);
  });

  it('agrees with visualColumn at every character boundary', () => {
    const text = 'a\tbc\t\td😀e\tf';
    for (let i = 0; i <= text.length; i++) {
      if (i > 0 && (text.charCodeAt(i - 1) & 0xfc00) === 0xd800) continue;
      expect(indexAtColumn(text, visualColumn(text.slice(0, i), 4), 4)).toBe(i);
    }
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
