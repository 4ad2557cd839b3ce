import { describe, expect, it } from 'vitest';
import { DiffTracker } from './editor-diff';
import { LineIndex } from './editor-lines';

describe('DiffTracker', () => {
  it('answers exactly through random edits, undoing back to the reference included', () => {
    const reference = 'function f(a) {\n  return a + 1;\n}\n'.repeat(30);
    const index = new LineIndex(reference);
    const tracker = new DiffTracker();
    let seed = 11;
    const next = (n: number): number => {
      seed = (seed * 48271) % 2147483647;
      return seed % n;
    };
    const history: string[] = [];
    let backAtReference = 0;
    for (let step = 0; step < 300; step++) {
      let text = index.text;
      if (history.length > 0 && next(2) === 0) text = history.pop()!;
      else {
        history.push(text);
        const at = next(text.length + 1);
        text = text.slice(0, at) + ['x', '', '\n', 'ab'][next(4)] + text.slice(Math.min(text.length, at + next(3)));
      }
      const change = index.update(text);
      if (change) tracker.edit(change.from, change.oldEnd, change.newEnd, text.length);
      expect(tracker.differs(reference, text)).toBe(text !== reference);
      if (step > 0 && text === reference) backAtReference++;
    }
    expect(backAtReference).toBeGreaterThan(0);
  });

  it('compares a new reference in full', () => {
    const tracker = new DiffTracker();
    expect(tracker.differs('abc', 'abc')).toBe(false);
    expect(tracker.differs('abd', 'abc')).toBe(true);
    expect(tracker.differs('abc', 'abc')).toBe(false);
  });
});
