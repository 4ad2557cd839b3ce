import { describe, expect, it } from 'vitest';
import {
  containsMatch,
  escapeRegex,
  expandReplacement,
  findMatches,
  firstMatchFrom,
  replaceRanges,
  replacementFor,
  type SearchOptions,
} from './find';

const plain: SearchOptions = { caseSensitive: false, wholeWord: false, regex: false };
const opts = (o: Partial<SearchOptions>): SearchOptions => ({ ...plain, ...o });
const ranges = (text: string, query: string, o: Partial<SearchOptions> = {}): [number, number][] =>
  findMatches(text, query, opts(o)).map((m) => [m.start, m.end]);

describe('escapeRegex', () => {
  it('escapes every pattern character so that the text matches itself literally', () => {
    const special = '.*+?^${}()|[]\\';
    expect(escapeRegex(special)).toBe('\\.\\*\\+\\?\\^\\$\\{\\}\\(\\)\\|\\[\\]\\\\');
    expect(new RegExp(escapeRegex(special)).exec(`x${special}y`)?.[0]).toBe(special);
  });

  it('leaves other characters alone', () => {
    expect(escapeRegex('a-b/c,d "é"')).toBe('a-b/c,d "é"');
  });
});

describe('findMatches', () => {
  it.each<[string, string, string, Partial<SearchOptions>, [number, number][]]>([
    ['an empty query finds nothing', 'abc', '', {}, []],
    ['a plain query finds every occurrence', 'a.a a.a', 'a.a', {}, [[0, 3], [4, 7]]],
    ['plain mode treats pattern characters literally', 'aXa a.a', 'a.a', {}, [[4, 7]]],
    ['matches never overlap', 'aaaa', 'aa', {}, [[0, 2], [2, 4]]],
    ['an upper-case query finds lower-case text', 'foo Foo', 'FOO', {}, [[0, 3], [4, 7]]],
    ['a lower-case query finds upper-case text', 'FOO', 'foo', {}, [[0, 3]]],
    ['case-sensitive matching keeps case apart', 'foo Foo', 'Foo', { caseSensitive: true }, [[4, 7]]],
    ['whole word skips a query inside a longer word', 'cat concat cat_ cat', 'cat', { wholeWord: true }, [[0, 3], [16, 19]]],
    ['whole word treats digits and the underscore as word characters', 'x1 x x_', 'x', { wholeWord: true }, [[3, 4]]],
    ['whole word with a query ending in a non-word character needs a word character after it', 'a. a.b a.', 'a.', { wholeWord: true }, [[3, 5]]],
    ['whole word counts only ASCII letters as word characters', 'éa aé', 'a', { wholeWord: true }, [[1, 2], [3, 4]]],
    ['whole word has no effect in regular-expression mode', 'concat', 'cat', { regex: true, wholeWord: true }, [[3, 6]]],
    ['the start anchor matches only at the start of the document', 'ab\nab', '^ab', { regex: true }, [[0, 2]]],
    ['the end anchor matches only at the end of the document', 'ab\nab', 'ab$', { regex: true }, [[3, 5]]],
    ['a pattern that can only match empty gives nothing', 'a\nb', '^', { regex: true }, []],
    ['empty matches are skipped but the scan goes on', 'xaxa', 'a*', { regex: true }, [[1, 2], [3, 4]]],
    ['the dot does not match LF', 'a\nb', 'a.b', { regex: true }, []],
    ['a pattern with a syntax error gives nothing', 'a(b', 'a(', { regex: true }, []],
    ['a pattern can span lines', 'a\nb', 'a\\nb', { regex: true }, [[0, 3]]],
    ['case folding never expands one code unit into two', 'STRASSE straße', 'ß', {}, [[12, 13]]],
  ])('%s', (_name, text, query, o, expected) => {
    expect(ranges(text, query, o)).toEqual(expected);
  });

  it('counts offsets in UTF-16 code units', () => {
    expect(ranges('😀a😀a', 'a')).toEqual([[2, 3], [5, 6]]);
  });
});

describe('expandReplacement', () => {
  it.each<[string, string, string, boolean, string, string]>([
    ['swaps two groups', 'John Smith', '(\\w+) (\\w+)', true, '$2 $1', 'Smith John'],
    ['turns a doubled dollar sign into one', 'x', 'x', true, '$$5', '$5'],
    ['keeps a reference to a missing group as written', 'ab', '(a)(b)', true, '$3-$1', '$3-a'],
    ['reads a whole run of digits as one reference', 'ab', '(a)(b)', true, '$12', '$12'],
    ['gives the whole match for $& and $0', 'ab', 'a(b)', true, '[$&|$0]', '[ab|ab]'],
    ['gives an empty text for a group that took no part', 'a', '(a)|(b)', true, '<$2>', '<>'],
    ['leaves other dollar signs alone', 'a', 'a', true, "$x $' $< $", "$x $' $< $"],
    ['returns the template when the pattern fails to compile', 'a', '(', true, '$1', '$1'],
    ['returns the template when the pattern no longer matches the piece alone', 'b', '(?<=a)b', true, '[$&]', '[$&]'],
    ['follows the case option', 'ABC', '(b)', false, '$1', 'B'],
    ['fails to match when case matters and differs', 'ABC', '(b)', true, '$1', '$1'],
    ['expands two-digit references to existing groups', 'abcdefghijk', '(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)', true, '$11$1', 'ka'],
  ])('%s', (_name, matched, pattern, caseSensitive, template, expected) => {
    expect(expandReplacement(matched, pattern, caseSensitive, template)).toBe(expected);
  });
});

describe('replacing', () => {
  it('swaps the two parts of every match with a group-swap template', () => {
    const text = 'key=value\nname=orveli\n';
    const query = '(\\w+)=(\\w+)';
    const o = opts({ regex: true, caseSensitive: true });
    const out = replaceRanges(text, findMatches(text, query, o), (m) => replacementFor(m, query, o, '$2 $1 $$ $3'));
    expect(out).toBe('value key $ $3\norveli name $ $3\n');
  });

  it('inserts dollar references literally with regular expressions off', () => {
    const text = 'a a';
    const out = replaceRanges(text, findMatches(text, 'a', plain), (m) => replacementFor(m, 'a', plain, '$1$&$$'));
    expect(out).toBe('$1$&$$ $1$&$$');
  });

  it('leaves the text unchanged without matches and handles pieces of other lengths', () => {
    expect(replaceRanges('abc', [], () => 'x')).toBe('abc');
    expect(replaceRanges('abcabc', [{ start: 0, end: 1 }, { start: 3, end: 4 }], () => 'XYZ')).toBe('XYZbcXYZbc');
  });
});

describe('looking matches up', () => {
  const list = [{ start: 2, end: 4 }, { start: 6, end: 7 }, { start: 9, end: 12 }];

  it('tells whether a stored range is still one of the matches', () => {
    expect(containsMatch(list, { start: 6, end: 7 })).toBe(true);
    expect(containsMatch(list, { start: 6, end: 8 })).toBe(false);
    expect(containsMatch(list, { start: 5, end: 7 })).toBe(false);
    expect(containsMatch([], { start: 0, end: 1 })).toBe(false);
  });

  it.each([[0, 0], [2, 0], [3, 1], [9, 2], [13, 0]])('finds the first match at or after offset %i (index %i), wrapping past the end', (offset, index) => {
    expect(firstMatchFrom(list, offset)).toBe(index);
  });
});
