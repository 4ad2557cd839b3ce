import { describe, expect, it } from 'vitest';
import { fontFamilyOf, lineHeightFor, measureCharWidth } from './editor-metrics';

describe('fontFamilyOf', () => {
  it.each([
    [`'JetBrains Mono', ui-monospace,  "Cascadia Code" , monospace`, 'JetBrains Mono, ui-monospace, Cascadia Code, monospace'],
    ['', 'monospace'],
    ['   ', 'monospace'],
    [`"Fira Code"`, 'Fira Code'],
  ])('turns %j into %j', (value, family) => {
    expect(fontFamilyOf(value)).toBe(family);
  });
});

describe('lineHeightFor', () => {
  it.each([
    [15, 23],
    [10, 16],
    [30, 47],
    [8, 12],
    [48, 74],
  ])('gives %i px a line height of %i px', (size, height) => {
    expect(lineHeightFor(size)).toBe(height);
  });
});

describe('measureCharWidth', () => {
  const ctxMeasuring = (width: number): CanvasRenderingContext2D => {
    const ctx = { font: '', measureText: () => ({ width }) };
    return ctx as unknown as CanvasRenderingContext2D;
  };

  it('measures "M" in the font size and family', () => {
    const ctx = ctxMeasuring(9.5);
    expect(measureCharWidth(ctx, 16, 'Mono, monospace', 8.8)).toBe(9.5);
    expect(ctx.font).toBe('16px Mono, monospace');
  });

  it('keeps the old width without a context or with a width of zero', () => {
    expect(measureCharWidth(null, 16, 'monospace', 8.8)).toBe(8.8);
    expect(measureCharWidth(ctxMeasuring(0), 16, 'monospace', 7)).toBe(7);
  });
});
