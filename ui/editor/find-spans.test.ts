// Span-wise plain search against one scan of the whole string: the same matches for every
// query, option, span size and caret, however the spans cut the text.
import { describe, expect, it } from 'vitest';
import { randomSource } from '../../tests/support/seeded-random';
import { scanMatches, searchPattern, type Match, type SearchOptions } from './find';
import { plainMatchSpans, searchFromCaret } from './find-spans';
import { PieceText } from './piece-text';

const QUERIES = ['a', 'aa', 'aba', 'Ab', 'b a', 'é', '😀', '\n'];
const OPTIONS: SearchOptions[] = [
  { caseSensitive: false, wholeWord: false, regex: false },
  { caseSensitive: true, wholeWord: false, regex: false },
  { caseSensitive: false, wholeWord: true, regex: false },
];

function randomText(seed: number): string {
  const random = randomSource(seed);
  const alphabet = ['a', 'a', 'b', 'A', 'B', ' ', '\n', 'é', 'É', '😀', '_'];
  let out = '';
  for (let n = random.int(200); n > 0; n--) out += random.pick(alphabet);
  return out;
}

describe('plain search span by span', () => {
  it('finds exactly the matches of one scan over the whole string', () => {
    for (let seed = 1; seed <= 150; seed++) {
      const random = randomSource(seed * 7);
      const text = randomText(seed);
      const query = random.pick(QUERIES);
      const options = random.pick(OPTIONS);
      const pattern = searchPattern(query, options)!;
      const span = 1 + random.int(12);
      const spans: Match[] = [...plainMatchSpans(text, pattern, query.length, 0, text.length, span)].flat();
      expect({ seed, spans }).toEqual({ seed, spans: scanMatches(text, pattern) });
    }
  });

  it('searching from the caret ends with the whole scan, the first match at or after the caret known early', async () => {
    for (let seed = 1; seed <= 150; seed++) {
      const random = randomSource(seed * 13);
      const whole = randomText(seed);
      // The text in pieces, as the editor's chunks hold it (a pair may be cut).
      const pieces: string[] = [];
      for (let at = 0; at < whole.length; ) {
        const end = Math.min(whole.length, at + 1 + random.int(10));
        pieces.push(whole.slice(at, end));
        at = end;
      }
      const text = new PieceText(pieces);
      const query = random.pick(QUERIES);
      const pattern = searchPattern(query, random.pick(OPTIONS))!;
      const caret = random.int(whole.length + 1);
      const expected = scanMatches(whole, pattern);
      let firstShown: Match | null | undefined;
      const found = await searchFromCaret(text, pattern, query.length, caret, (known) => {
        if (known.firstKnown && firstShown === undefined) firstShown = known.first;
        return true;
      });
      expect({ seed, found }).toEqual({ seed, found: expected });
      // Shown early, the first match is the one after the caret (else the first of all),
      // unless a match running over the caret hides it.
      const pick = expected.find((m) => m.start >= caret) ?? expected[0] ?? null;
      if (expected.length > 0 && !expected.some((m) => m.start < caret && m.end > caret)) expect({ seed, firstShown }).toEqual({ seed, firstShown: pick });
    }
  });

  it('stops when a step answers false', async () => {
    const text = 'ab '.repeat(1000);
    let steps = 0;
    const found = await searchFromCaret(text, searchPattern('ab', OPTIONS[0]!)!, 2, 10, () => ++steps < 1);
    expect(found).toBeNull();
    expect(steps).toBe(1);
  });
});
