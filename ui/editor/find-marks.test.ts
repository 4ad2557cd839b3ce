// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { Editor, WINDOWED_LINES } from './editor';
import { SearchMarks } from './find-marks';

beforeAll(() => {
  HTMLCanvasElement.prototype.getContext = (() => null) as typeof HTMLCanvasElement.prototype.getContext;
});

const editors: Editor[] = [];
afterEach(() => {
  for (const ed of editors.splice(0)) ed.dispose();
});

// An editor in the page whose view is 230 px (10 lines) high and 600 px wide.
function editorWith(text: string): Editor {
  const area = document.createElement('div');
  document.body.append(area);
  const ed = new Editor(area, {});
  area.append(ed.el);
  let top = 0;
  let left = 0;
  Object.defineProperty(ed.ta, 'clientHeight', { configurable: true, get: () => 230 });
  Object.defineProperty(ed.ta, 'clientWidth', { configurable: true, get: () => 600 });
  Object.defineProperty(ed.ta, 'scrollTop', { configurable: true, get: () => top, set: (v: number) => (top = v) });
  Object.defineProperty(ed.ta, 'scrollLeft', { configurable: true, get: () => left, set: (v: number) => (left = v) });
  ed.setValue(text);
  ed.setSearchLen(1);
  editors.push(ed);
  return ed;
}

const searchMarks = (ed: Editor): { line: number; col: number; cur: boolean }[] =>
  ed.marks.filter((m) => m.cls.startsWith('ed-search')).map((m) => ({ line: m.line, col: m.col, cur: m.cls === 'ed-search cur' }));

describe('search marks', () => {
  // As many lines as the text control holds whole (a longer text is windowed).
  const text = Array.from({ length: WINDOWED_LINES }, () => 'x').join('\n');
  const starts = Array.from({ length: WINDOWED_LINES }, (_, i) => 2 * i);

  it('marks the matches near the view only, the current one scrolled to mid-height', () => {
    const ed = editorWith(text);
    new SearchMarks().show(ed, text, starts, 200);
    const marks = searchMarks(ed);
    expect(marks.filter((m) => m.cur)).toEqual([{ line: 200, col: 0, cur: true }]);
    const lines = marks.map((m) => m.line);
    expect(Math.min(...lines)).toBeGreaterThan(170);
    expect(Math.max(...lines)).toBeLessThan(230);
    // Every line in view carries its mark.
    for (let l = 195; l <= 205; l++) expect(lines).toContain(l);
  });

  it('marks the matches that scrolling brings into view, keeping the current one', async () => {
    const ed = editorWith(text);
    new SearchMarks().show(ed, text, starts, 0);
    ed.ta.scrollTop = 300 * ed.lineH;
    ed.ta.dispatchEvent(new Event('scroll'));
    await vi.waitFor(() => expect(searchMarks(ed).map((m) => m.line)).toContain(305));
    expect(searchMarks(ed).filter((m) => m.cur)).toEqual([{ line: 0, col: 0, cur: true }]);
    expect(searchMarks(ed).length).toBeLessThan(60);
  });

  it('marks only the columns near the view on a very long line, measuring columns after tabs', () => {
    const long = '\ta' + 'a'.repeat(100_000);
    const ed = editorWith(long);
    const all = Array.from({ length: 100_000 }, (_, i) => i + 1);
    new SearchMarks().show(ed, long, all, 0);
    const cols = searchMarks(ed).map((m) => m.col);
    expect(cols[0]).toBe(4);
    expect(cols.length).toBeLessThan(400);
  });

  it('clears every search mark and stops following the view', async () => {
    const ed = editorWith(text);
    const marks = new SearchMarks();
    marks.show(ed, text, starts, 3);
    marks.clear(ed);
    expect(searchMarks(ed)).toEqual([]);
    ed.ta.scrollTop = 500 * ed.lineH;
    ed.ta.dispatchEvent(new Event('scroll'));
    await new Promise((r) => setTimeout(r, 40));
    expect(searchMarks(ed)).toEqual([]);
  });
});
