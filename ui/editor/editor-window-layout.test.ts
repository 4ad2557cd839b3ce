import { describe, expect, it } from 'vitest';
import { LineIndex } from './editor-lines';
import { chooseWindow, clipToWindow, contentHeight, lineAtY, lineTop, outsideLineHeight, windowServes, windowSpan, type WindowGeometry } from './editor-window-layout';

const numbered = (n: number, width = 9): string => Array.from({ length: n }, (_, i) => String(i).padStart(width, '0')).join('\n');

describe('chooseWindow', () => {
  it.each([
    // lines of 10 code units with their LF
    ['centred in a long text', 10_000, 5000, 100, 1_000_000, { from: 4951, to: 5051 }],
    ['held against the start', 10_000, 3, 100, 1_000_000, { from: 0, to: 100 }],
    ['held against the end', 10_000, 9_999, 100, 1_000_000, { from: 9_900, to: 10_000 }],
    ['bounded by code units', 10_000, 5000, 100, 205, { from: 4991, to: 5011 }],
    ['whole for a short text', 7, 3, 100, 1_000_000, { from: 0, to: 7 }],
  ])('%s', (_, count, center, maxLines, maxChars, expected) => {
    expect(chooseWindow(new LineIndex(numbered(count)), center, maxLines, maxChars)).toEqual(expected);
  });

  it('holds a line longer than the bound alone, and clamps the centre to the text', () => {
    const lines = new LineIndex('a\n' + 'x'.repeat(5000) + '\nb');
    expect(chooseWindow(lines, 1, 100, 1000)).toEqual({ from: 1, to: 2 });
    expect(chooseWindow(lines, 99, 100, 1000)).toEqual({ from: 2, to: 3 });
  });

  it('spans whole lines without the LF after the last one', () => {
    const lines = new LineIndex('ab\ncd\nef');
    const span = windowSpan(lines, { from: 1, to: 2 });
    expect(lines.text.slice(span.start, span.end)).toBe('cd');
    expect([clipToWindow(0, span.start, span.end), clipToWindow(4, span.start, span.end), clipToWindow(8, span.start, span.end)]).toEqual([0, 1, 2]);
  });
});

describe('window geometry', () => {
  const geometry = (lineCount: number, from: number, to: number, lineH = 20): WindowGeometry => ({
    window: { from, to },
    lineCount,
    lineH,
    k: outsideLineHeight(lineCount, lineH),
  });

  it('gives every line its own height while the document fits', () => {
    const g = geometry(1000, 400, 600);
    expect(g.k).toBe(20);
    expect([lineTop(g, 0), lineTop(g, 400), lineTop(g, 999)]).toEqual([0, 8000, 19_980]);
    expect(contentHeight(g)).toBe(20_000);
  });

  it('shortens the lines outside the window of a very tall document, keeping the window full height', () => {
    const g = geometry(5_000_000, 1_000_000, 1_001_000);
    expect(g.k).toBeLessThan(20);
    expect(lineTop(g, 1_000_010) - lineTop(g, 1_000_000)).toBe(200);
    expect(contentHeight(g)).toBeLessThan(9_000_000);
  });

  it.each([
    ['before the window', 100.5],
    ['inside it', 1_000_500.25],
    ['after it', 4_000_000],
  ])('maps a line %s to its height and back', (_, line) => {
    const g = geometry(5_000_000, 1_000_000, 1_001_000);
    expect(lineAtY(g, lineTop(g, line))).toBeCloseTo(line, 6);
  });

  it('serves a view while it keeps the margin, or reaches the document end', () => {
    const g = geometry(10_000, 1000, 2000);
    expect(windowServes(g, 1200, 1240, 150)).toBe(true);
    expect(windowServes(g, 1100, 1140, 150)).toBe(false);
    expect(windowServes(g, 1900, 1940, 150)).toBe(false);
    expect(windowServes(geometry(10_000, 9000, 10_000), 9960, 10_000, 150)).toBe(true);
    expect(windowServes(geometry(10_000, 0, 1000), 0, 40, 150)).toBe(true);
  });
});
