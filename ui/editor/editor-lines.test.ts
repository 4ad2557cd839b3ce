import { describe, expect, it } from 'vitest';
import { seeded, randomSource } from '../../tests/support/seeded-random';
import { LineIndex } from './editor-lines';
import { PieceText } from './piece-text';

// Every line start of an index, read through its public surface.
function startsOf(index: LineIndex): number[] {
  return Array.from({ length: index.lineCount }, (_, i) => index.startOf(i));
}


describe('LineIndex', () => {
  it('indexes an empty text as one empty line', () => {
    const index = new LineIndex('');
    expect(index.lineCount).toBe(1);
    expect(index.lineText(0)).toBe('');
    expect(index.lineColOf(0, 4)).toEqual({ line: 0, col: 0 });
  });

  it.each([
    ['typing a character inside a line', 'ab\ncd\nef', 'ab\ncXd\nef', { first: 1, oldCount: 1, newCount: 1 }],
    ['splitting a line', 'ab\ncd\nef', 'ab\nc\nd\nef', { first: 1, oldCount: 1, newCount: 2 }],
    ['joining two lines', 'ab\ncd\nef', 'abcd\nef', { first: 0, oldCount: 2, newCount: 1 }],
    ['deleting a whole line', 'ab\ncd\nef', 'ab\nef', { first: 1, oldCount: 2, newCount: 1 }],
    ['appending at the end', 'ab', 'ab\n\n', { first: 0, oldCount: 1, newCount: 3 }],
  ])('reports the lines replaced by %s', (_, before, after, change) => {
    const index = new LineIndex(before);
    expect(index.update(after)).toMatchObject(change);
    expect(startsOf(index)).toEqual(startsOf(new LineIndex(after)));
  });

  it('reports no change for the same text', () => {
    const index = new LineIndex('a\nb');
    expect(index.update('a\nb')).toBeNull();
  });

  it('stays equal to a fresh index through many random edits, large insertions included', () => {
    const next = seeded(7);
    const alphabet = 'ab \t\n\n(){}';
    let text = 'start\n';
    const index = new LineIndex(text);
    for (let step = 0; step < 200; step++) {
      const from = Math.floor(next() * (text.length + 1));
      const to = Math.min(text.length, from + Math.floor(next() * 12));
      let insert = '';
      const len = step % 67 === 0 ? 3000 : Math.floor(next() * 8);
      for (let i = 0; i < len; i++) insert += alphabet[Math.floor(next() * alphabet.length)];
      const before = text;
      text = text.slice(0, from) + insert + text.slice(to);
      const change = index.update(text);
      const fresh = new LineIndex(text);
      expect(startsOf(index).join()).toBe(startsOf(fresh).join());
      if (change) {
        // Lines outside the reported block are the old lines, unchanged.
        const old = new LineIndex(before);
        const head = (x: LineIndex): string => Array.from({ length: change.first }, (_, i) => x.lineText(i)).join('\n');
        expect(head(index)).toBe(head(old));
        const tail = old.lineCount - change.first - change.oldCount;
        expect(index.lineCount - change.first - change.newCount).toBe(tail);
        for (let k = 1; k <= Math.min(tail, 3); k++) expect(index.lineText(index.lineCount - k)).toBe(old.lineText(old.lineCount - k));
      }
    }
  });

  it.each([
    [0, 0, 0],
    [3, 0, 3],
    [4, 1, 0],
    [5, 1, 4],
    [6, 1, 5],
    [99, 1, 5],
  ])('places offset %i on line %i, visual column %i', (offset, line, col) => {
    const index = new LineIndex('abc\n\tx');
    expect(index.lineColOf(offset, 4)).toEqual({ line, col });
  });
});

describe('a text still in the pieces it was read in', () => {
  it('cuts any span from the pieces as from the joined text, and settles to the same text', () => {
    const random = randomSource(7);
    for (let round = 0; round < 40; round++) {
      const text = Array.from({ length: 1 + random.int(60) }, () => 'ab\ncd😀\n'[random.int(8)]).join('');
      const cuts = [0, ...Array.from({ length: random.int(5) }, () => random.int(text.length + 1)).sort((a, b) => a - b), text.length];
      // An ASCII piece may come as its bytes.
      const parts = cuts.slice(1).map((end, i) => text.slice(cuts[i], end)).map((part) => (/^[\x00-\x7f]*$/.test(part) && random.int(2) ? new TextEncoder().encode(part) : part));
      const lineStarts = [0, ...[...text.matchAll(/\n/g)].map((m) => m.index + 1)];
      const index = new LineIndex();
      index.reset({ text: new PieceText(parts), lineStarts });
      for (let k = 0; k < 20; k++) {
        const from = random.int(text.length + 1);
        const to = from + random.int(text.length - from + 1);
        expect({ round, from, to, cut: index.slice(from, to) }).toEqual({ round, from, to, cut: text.slice(from, to) });
      }
      for (let line = 0; line < index.lineCount; line++) expect(index.lineText(line)).toBe(text.split('\n')[line]);
      while (index.settleStep());
      expect(index.slice(0, text.length)).toBe(text);
      expect(index.text).toBe(text);
    }
  });
});
