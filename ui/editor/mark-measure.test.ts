// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { drawnPoint, needsMeasuring } from './mark-measure';

// A drawn line as the rendering layer builds it: one span per run.
function line(...runs: string[]): HTMLDivElement {
  const el = document.createElement('div');
  for (const run of runs) {
    const span = document.createElement('span');
    span.textContent = run;
    el.append(span);
  }
  el.append('\n');
  return el;
}

describe('needsMeasuring', () => {
  it.each([
    ['plain ASCII\twith a tab', false],
    ['Latin-1 and Cyrillic: café, Привет', false],
    ['wide: 中文', true],
    ['emoji 😀', true],
    ['combining e\u0301', true],
    ['Hebrew שלום', true],
  ])('%s → %s', (text, expected) => {
    expect(needsMeasuring(text)).toBe(expected);
  });
});

describe('drawnPoint', () => {
  it('finds offsets across runs, over a shown tab and a surrogate pair', () => {
    const source = 'a\t😀b';
    // The tab is drawn as an arrow and padding; the emoji is two code units in both texts.
    const el = line('a', '→   ', '😀', 'b');
    const text = (at: number) => {
      const p = drawnPoint(el, source, at)!;
      return `${p.node.data}@${p.offset}`;
    };
    expect([0, 1, 2, 4, 5].map(text)).toEqual(['a@0', '→   @0', '😀@0', 'b@0', '\n@0']);
  });

  it('answers null past the line or for a line drawn with other text', () => {
    expect(drawnPoint(line('ab'), 'ab', 3)).toBeNull();
    expect(drawnPoint(line('a'), 'abc', 2)).toBeNull();
  });
});
