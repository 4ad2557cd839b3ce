// @vitest-environment jsdom
// The widget with a large document: the text control holds a window of lines, every operation
// still works in document offsets, and the widget's own history undoes across windows.
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { Editor, WINDOWED_LINES } from './editor';
import type { KnownText } from './editor-lines';
import { PieceText } from './piece-text';
import { commentEdit, deleteLineEdit, duplicateLineEdit, indentEdit, moveLinesEdit, type RangeEdit } from './editor-edits';

beforeAll(() => {
  HTMLCanvasElement.prototype.getContext = (() => null) as typeof HTMLCanvasElement.prototype.getContext;
});

const editors: Editor[] = [];
afterEach(() => {
  for (const ed of editors.splice(0)) ed.dispose();
});

function makeEditor(text: string): Editor {
  const area = document.createElement('div');
  document.body.append(area);
  const ed = new Editor(area, {});
  area.append(ed.el);
  ed.setValue(text);
  ed.render();
  editors.push(ed);
  return ed;
}

// 60000 lines "line 1" … "line 60000": large by its line count.
const numbered = (n: number): string => Array.from({ length: n }, (_, i) => `line ${i + 1}`).join('\n');
const BIG = numbered(60_000);
const lineStart = (text: string, line: number): number => text.indexOf(`line ${line}\n`);
const applied = (text: string, e: { from: number; to: number; insert: string }): string => text.slice(0, e.from) + e.insert + text.slice(e.to);

// What the text control does for a key typed at its caret: change its value, raise input.
function typeInControl(ed: Editor, insert: string): void {
  const ta = ed.ta;
  const at = ta.selectionStart;
  // A cancelled beforeinput means the widget made the edit itself.
  if (!ta.dispatchEvent(new InputEvent('beforeinput', { inputType: 'insertText', data: insert, cancelable: true }))) return;
  ta.setRangeText(insert, at, ta.selectionEnd, 'end');
  ta.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: insert }));
}

function clipboardEvent(type: 'copy' | 'cut'): { event: Event; data: () => string } {
  let stored = '';
  const event = new Event(type, { cancelable: true, bubbles: true });
  Object.defineProperty(event, 'clipboardData', { value: { setData: (_: string, v: string) => (stored = v) } });
  return { event, data: () => stored };
}

const press = (ed: Editor, key: string, mods: KeyboardEventInit = {}): void => {
  ed.ta.dispatchEvent(new KeyboardEvent('keydown', { key, cancelable: true, bubbles: true, ...mods }));
};

describe('windowed text control', () => {
  it('holds only a window of lines but answers for the whole text', () => {
    const ed = makeEditor(BIG);
    expect(ed.el.querySelector('.ed-scroller')?.contains(ed.ta)).toBe(true);
    expect(ed.ta.value.length).toBeLessThan(BIG.length / 10);
    expect(ed.ta.value.startsWith('line 1\nline 2\n')).toBe(true);
    expect(ed.getValue()).toBe(BIG);
    expect(ed.length).toBe(BIG.length);
    // setValue leaves the caret at the end of the whole text, outside the window.
    expect([ed.selectionStart(), ed.selectionEnd()]).toEqual([BIG.length, BIG.length]);
    expect(ed.status()).toEqual({ line: 60_000, col: 11, totalLines: 60_000, length: BIG.length, large: true });
    expect(ed.differsFrom(BIG)).toBe(false);
  });

  it('moves the window to a selection set far away and edits there', () => {
    const ed = makeEditor(BIG);
    const at = lineStart(BIG, 40_000);
    ed.setSelection(at, at + 4);
    expect(ed.ta.value).toContain('line 40000\n');
    expect([ed.selectionStart(), ed.selectionEnd()]).toEqual([at, at + 4]);
    ed.insertText('LINE');
    expect(ed.getValue()).toBe(applied(BIG, { from: at, to: at + 4, insert: 'LINE' }));
    expect(ed.status().line).toBe(40_000);
    expect(ed.differsFrom(BIG)).toBe(true);
  });

  it('goes to a line far down, showing its number in the gutter', () => {
    const ed = makeEditor(BIG);
    ed.gotoLine(45_000);
    ed.render();
    expect(ed.selectionStart()).toBe(lineStart(BIG, 45_000));
    const rows = [...ed.gutterInner.querySelectorAll('.ed-ln')].map((r) => r.textContent);
    expect(rows).toContain('45000');
  });

  it.each<[string, (ed: Editor) => void, (text: string, at: number) => RangeEdit]>([
    ['deletes the caret line', (ed) => ed.deleteLine(), (text, at) => deleteLineEdit(text, at)],
    ['duplicates the caret line', (ed) => ed.duplicateLine(), (text, at) => duplicateLineEdit(text, at)],
    ['comments the caret line', (ed) => ed.toggleLineComment('//'), (text, at) => commentEdit(text, at, at, '//')],
    ['indents the caret line', (ed) => ed.indentSelection(), (text, at) => indentEdit(text, at, at, '    ', 1)],
    ['moves the caret line down', (ed) => ed.moveLines(1), (text, at) => moveLinesEdit(text, at, at, 1)!],
  ])('%s far from the window, and undoes it', (_, run, edit) => {
    const ed = makeEditor(BIG);
    const at = lineStart(BIG, 30_000) + 2;
    ed.setSelection(at);
    run(ed);
    expect(ed.getValue()).toBe(applied(BIG, edit(BIG, at)));
    ed.undo();
    expect(ed.getValue()).toBe(BIG);
  });

  it('closes a bracket far from the window, steps over it after typing, and takes the typing back in one Undo', () => {
    const ed = makeEditor(BIG);
    ed.setCloseBrackets(true);
    const at = lineStart(BIG, 40_000) + 'line 40000'.length;
    ed.setSelection(at);
    press(ed, '(');
    typeInControl(ed, 'x');
    press(ed, ')');
    expect(ed.getValue().slice(at - 5, at + 4)).toBe('40000(x)\n');
    expect(ed.selectionStart()).toBe(at + 3);
    ed.undo();
    expect(ed.getValue()).toBe(BIG);
  });

  it('undoes typing exactly after the window has moved elsewhere, and redoes it', () => {
    const ed = makeEditor(BIG);
    const near = lineStart(BIG, 10);
    ed.setSelection(near);
    typeInControl(ed, 'a');
    typeInControl(ed, 'b');
    const far = lineStart(BIG + 'ab', 50_000) + 2;
    ed.setSelection(far);
    typeInControl(ed, '\n');
    const edited = ed.getValue();
    expect(edited).toBe(applied(applied(BIG, { from: near, to: near, insert: 'ab' }), { from: far, to: far, insert: '\n' }));
    ed.setSelection(0);
    ed.undo();
    expect(ed.selectionStart()).toBe(far);
    ed.undo();
    expect(ed.getValue()).toBe(BIG);
    ed.redo();
    ed.redo();
    expect(ed.getValue()).toBe(edited);
  });

  it('takes Ctrl+End and Ctrl+Home through the whole text, Shift extending the selection', () => {
    const ed = makeEditor(BIG);
    ed.setSelection(0);
    press(ed, 'End', { ctrlKey: true });
    expect(ed.selectionStart()).toBe(BIG.length);
    expect(ed.ta.value.endsWith('line 60000')).toBe(true);
    typeInControl(ed, '!');
    expect(ed.getValue()).toBe(BIG + '!');
    press(ed, 'Home', { ctrlKey: true, shiftKey: true });
    expect([ed.selectionStart(), ed.selectionEnd()]).toEqual([0, BIG.length + 1]);
  });

  it('copies and cuts a selection wider than the window', () => {
    const ed = makeEditor(BIG);
    ed.selectAll();
    const copy = clipboardEvent('copy');
    ed.ta.dispatchEvent(copy.event);
    expect(copy.event.defaultPrevented).toBe(true);
    expect(copy.data()).toBe(BIG);
    ed.setSelection(5, BIG.length - 5);
    const cut = clipboardEvent('cut');
    ed.ta.dispatchEvent(cut.event);
    expect(cut.data()).toBe(BIG.slice(5, -5));
    // The rest is small: the text control holds it all again, and Undo brings the cut back.
    expect(ed.getValue()).toBe(BIG.slice(0, 5) + BIG.slice(-5));
    expect(ed.el.querySelector('.ed-scroller')).toBeNull();
    expect(ed.ta.value).toBe(ed.getValue());
    ed.undo();
    expect(ed.getValue()).toBe(BIG);
    expect(ed.isLarge()).toBe(true);
  });

  it('types over a selection that reaches beyond the window', () => {
    const ed = makeEditor(BIG);
    ed.setSelection(10, BIG.length - 10);
    typeInControl(ed, 'Z');
    expect(ed.getValue()).toBe(BIG.slice(0, 10) + 'Z' + BIG.slice(-10));
  });

  it('switches into the window when a paste makes the text large, keeping the selection and the undo step', () => {
    const small = numbered(24_990);
    const ed = makeEditor(small);
    expect(ed.isLarge()).toBe(false);
    ed.setSelection(small.length);
    typeInControl(ed, '\n' + numbered(20));
    expect(ed.isLarge()).toBe(true);
    expect(ed.el.querySelector('.ed-scroller')).not.toBeNull();
    const pasted = ed.getValue();
    expect(ed.selectionStart()).toBe(pasted.length);
    ed.undo();
    expect(ed.getValue()).toBe(small);
    expect(ed.isLarge()).toBe(false);
    ed.redo();
    expect(ed.getValue()).toBe(pasted);
  });

  it('keeps the keyboard focus as typing makes the text large, so the next keys still land', () => {
    const small = numbered(25_000);
    const ed = makeEditor(small);
    ed.setSelection(small.length);
    expect(ed.isLarge()).toBe(false);
    typeInControl(ed, '\n');
    expect(ed.isLarge()).toBe(true);
    expect(document.activeElement).toBe(ed.ta);
    typeInControl(ed, 'x');
    expect(ed.getValue()).toBe(small + '\nx');
    // And back: deleting the line gives the text control the whole text, focus kept.
    ed.setSelection(small.length, small.length + 2);
    typeInControl(ed, '');
    expect(ed.isLarge()).toBe(false);
    expect(document.activeElement).toBe(ed.ta);
  });

  it('types character keys itself: over a selection beyond the window, and as one Undo step', () => {
    // The insert command as the web view runs it: no beforeinput, then input.
    const doc = document as { execCommand?: unknown };
    doc.execCommand = (_command: string, _ui: boolean, text: string): boolean => {
      const ta = document.activeElement as HTMLTextAreaElement;
      ta.setRangeText(text, ta.selectionStart, ta.selectionEnd, 'end');
      ta.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: text }));
      return true;
    };
    try {
      const ed = makeEditor(BIG);
      ed.focus();
      ed.setSelection(10, BIG.length - 10);
      for (const key of 'Zyx') press(ed, key);
      expect(ed.getValue()).toBe(BIG.slice(0, 10) + 'Zyx' + BIG.slice(-10));
      ed.undo();
      expect(ed.getValue()).toBe(BIG);
    } finally {
      delete doc.execCommand;
    }
  });

  it('undoes a typed run as one step once its own history is in use, in either mode', () => {
    for (const windowed of [true, false]) {
      const ed = makeEditor(BIG);
      if (!windowed) {
        // A large text cut small: the text control holds it all, the widget keeps the history.
        ed.setSelection(20, BIG.length);
        typeInControl(ed, '');
        expect(ed.isLarge()).toBe(false);
      }
      const before = ed.getValue();
      ed.setSelection(7);
      for (const ch of 'abc') typeInControl(ed, ch);
      expect(ed.getValue()).toBe(before.slice(0, 7) + 'abc' + before.slice(7));
      ed.undo();
      expect([windowed, ed.getValue()]).toEqual([windowed, before]);
    }
  });

  it('keeps word wrap off while windowed and restores it for a small text', () => {
    const ed = makeEditor(BIG);
    ed.setWordWrap(true);
    expect(ed.getWordWrap()).toBe(true);
    expect(ed.ta.getAttribute('wrap')).toBe('off');
    expect(ed.el.classList.contains('ed-wrap')).toBe(false);
    ed.setValue('short');
    expect(ed.ta.getAttribute('wrap')).toBe('soft');
  });
});

describe('windowed text below the large-document limits', () => {
  // A JavaScript text of `n` lines with a call on each, so that every line holds tokens.
  const code = (n: number): string => Array.from({ length: n }, (_, i) => `let v${i} = f(${i}); // n${i}`).join('\n');
  const js = (text: string): Editor => {
    const ed = makeEditor(text);
    ed.setLanguage('javascript');
    ed.render();
    return ed;
  };
  const drawnClasses = (ed: Editor, lineText: string): string[] => {
    const line = [...ed.hl.querySelectorAll<HTMLElement>('.ed-hl-view > *')].find((el) => !el.hidden && el.textContent?.startsWith(lineText));
    // Runs beyond a line's current ones stay as empty spans.
    return [...(line?.querySelectorAll('span') ?? [])].filter((s) => s.textContent).map((s) => s.className);
  };

  it('windows a long unwrapped text and still colours it, keeping the colours exact through edits', () => {
    const text = code(2_000);
    const ed = js(text);
    expect(ed.el.querySelector('.ed-scroller')?.contains(ed.ta)).toBe(true);
    expect(ed.ta.value.length).toBeLessThan(text.length / 2);
    expect(ed.status().large).toBe(false);
    expect(ed.el.classList.contains('ed-large')).toBe(false);
    expect(drawnClasses(ed, 'let v0 ')).toContain('tok-keyword');

    // Opening a block comment on line 2 turns the lines below it into comment.
    ed.setSelection(text.indexOf('\n') + 1);
    typeInControl(ed, '/*');
    ed.render();
    expect(drawnClasses(ed, 'let v2 ')).toEqual(['tok-comment']);
    // Edits far down, made through the widget, then the whole cache against a fresh one.
    const at = ed.getValue().indexOf('let v1500 ');
    ed.setSelection(at, at + 3);
    ed.insertText('const');
    ed.duplicateLine();
    const fresh = js(ed.getValue());
    expect(ed.buildHighlight()).toBe(fresh.buildHighlight());
    ed.undo();
    ed.undo();
    ed.undo();
    expect(ed.getValue()).toBe(text);
    expect(ed.buildHighlight()).toBe(js(text).buildHighlight());
    // replaceAll is one change and one step of Undo here too.
    let changes = 0;
    ed.onChange = () => changes++;
    ed.replaceAll(text.replaceAll('let ', 'var '));
    expect(changes).toBe(1);
    ed.undo();
    expect(ed.getValue()).toBe(text);
  });

  it('gives the whole text to the text control while wrapping, and windows it again without', () => {
    const text = code(2_000);
    const ed = js(text);
    ed.setSelection(10);
    typeInControl(ed, 'x');
    ed.setWordWrap(true);
    expect(ed.el.querySelector('.ed-scroller')).toBeNull();
    expect(ed.ta.value).toBe(ed.getValue());
    expect(ed.ta.getAttribute('wrap')).toBe('soft');
    expect(ed.selectionStart()).toBe(11);
    ed.setWordWrap(false);
    expect(ed.el.querySelector('.ed-scroller')?.contains(ed.ta)).toBe(true);
    expect(ed.selectionStart()).toBe(11);
    // The typed key stays undoable across both switches.
    ed.undo();
    expect(ed.getValue()).toBe(text);
    // A long text set while wrapping is not windowed either.
    ed.setWordWrap(true);
    ed.setValue(code(3_000));
    expect(ed.el.querySelector('.ed-scroller')).toBeNull();
  });

  // A text as a reader hands it over: pieces cut anywhere, even inside a line, some still in
  // bytes (all ASCII), and its line starts.
  function known(text: string, cuts: number[]): KnownText {
    const pieces = cuts.slice(1).map((end, i) => (i % 2 ? text.slice(cuts[i], end) : new TextEncoder().encode(text.slice(cuts[i], end))));
    return { text: new PieceText(pieces), lineStarts: [0, ...[...text.matchAll(/\n/g)].map((m) => m.index + 1)] };
  }

  it('takes what a reader learned of a text (line starts, pieces) instead of searching it, with the same result', () => {
    const text = code(3_000);
    const given = makeEditor('');
    given.setValue(known(text, [0, 7, 40_000, 40_001, 90_123, text.length]));
    const searched = makeEditor(text);
    for (const offset of [0, 5, 7, 39_990, 40_000, 40_001, text.length >> 1, text.length]) expect(given.lineColOf(offset)).toEqual(searched.lineColOf(offset));
    expect(given.status()).toEqual(searched.status());
    expect(given.ta.value).toBe(searched.ta.value);
    // Editing ends the pieces; the text stays right.
    given.setSelection(40_000);
    given.insertText('Z');
    expect(given.getValue()).toBe(text.slice(0, 40_000) + 'Z' + text.slice(40_000));
  });

  it('shows a large text from its pieces and edits it without making it one string', () => {
    const reader = known(BIG, [0, 100_000, 100_003, 250_000, BIG.length]);
    const ed = makeEditor('');
    ed.setValue(reader);
    ed.render();
    ed.setSelection(lineStart(BIG, 30_000));
    ed.render();
    expect(ed.status()).toMatchObject({ line: 30_000, totalLines: 60_000, length: BIG.length, large: true });
    expect(ed.ta.value).toContain('line 30000\nline 30001\n');
    expect(reader.text.isWhole).toBe(false);
    typeInControl(ed, 'Z');
    expect(reader.text.isWhole).toBe(false);
    expect(ed.status()).toMatchObject({ line: 30_000, col: 2, totalLines: 60_000, length: BIG.length + 1 });
    expect(ed.getValue()).toBe(BIG.replace('line 30000\n', 'Zline 30000\n'));
  });

  it('takes the text it was set from as the saved text, reading only what was edited since', () => {
    const reader = known(BIG, [0, 100_000, BIG.length]);
    const ed = makeEditor('');
    ed.setValue(reader);
    const read = vi.spyOn(reader.text, 'slice');
    const widest = (): number => Math.max(0, ...read.mock.calls.map(([from, to]) => to - from));
    expect(ed.differsFrom(reader.text)).toBe(false);
    expect(widest()).toBe(0);
    ed.setSelection(lineStart(BIG, 30_000));
    typeInControl(ed, 'Z');
    expect(ed.differsFrom(reader.text)).toBe(true);
    expect(widest()).toBeLessThan(10);
  });

  it('never makes a text shown from its pieces one string in idle moments, and reads it right after', async () => {
    const shown = known(BIG, [0, 100_000, 100_003, 250_000, BIG.length]);
    const ed = makeEditor('');
    ed.setValue(shown);
    await new Promise((done) => setTimeout(done, 50));
    expect(shown.text.isWhole).toBe(false);
    const last = BIG.split('\n');
    expect(ed.lineColOf(BIG.length)).toEqual({ line: last.length - 1, col: last[last.length - 1]!.length });
    expect(ed.getValue()).toBe(BIG);
  });

  it('measures the character cell again when the font changes, and sizes the window by it', () => {
    const ed = js(code(3_000));
    const widthFor = (cell: number): string => {
      ed.measureCtx = { font: '', measureText: () => ({ width: cell }) } as unknown as typeof ed.measureCtx;
      ed.remeasure();
      return ed.ta.style.width;
    };
    const narrow = widthFor(8);
    expect(ed.charW).toBe(8);
    const wide = widthFor(12);
    expect(ed.charW).toBe(12);
    // Padding plus the widest held line and two cells, in the new cell.
    expect((parseFloat(wide) - 14) / 12).toBeCloseTo((parseFloat(narrow) - 14) / 8, 5);
    expect(parseFloat(wide)).toBeGreaterThan(parseFloat(narrow));
  });

  it('places the window again at the new line height when the font size changes', () => {
    const ed = js(code(3_000));
    ed.gotoLine(2_000);
    const lineH = ed.lineH;
    ed.setFontSize(30);
    expect(ed.lineH).not.toBe(lineH);
    const held = ed.ta.value.split('\n').length;
    const first = ed.lineColOf(ed.getValue().indexOf(ed.ta.value)).line;
    expect(first).toBeGreaterThan(1_000);
    expect(parseFloat(ed.ta.style.height)).toBe(6 + (held + 1) * ed.lineH);
    expect(parseFloat(ed.ta.style.top)).toBe(first * ed.lineH);
  });

  it('switches at exactly one line past the limit, both ways, keeping focus and the undo step', () => {
    const text = numbered(WINDOWED_LINES);
    const ed = makeEditor(text);
    expect(ed.el.querySelector('.ed-scroller')).toBeNull();
    ed.setSelection(text.length);
    typeInControl(ed, '\n');
    expect(ed.el.querySelector('.ed-scroller')?.contains(ed.ta)).toBe(true);
    expect(document.activeElement).toBe(ed.ta);
    typeInControl(ed, 'y');
    expect(ed.getValue()).toBe(text + '\ny');
    ed.undo();
    expect(ed.getValue()).toBe(text + '\n');
    ed.undo();
    expect(ed.getValue()).toBe(text);
    expect(ed.el.querySelector('.ed-scroller')).toBeNull();
    expect(ed.ta.value).toBe(text);
    // A text of only line breaks, one more than the limit, is windowed when set.
    ed.setValue('\n'.repeat(WINDOWED_LINES));
    expect(ed.el.querySelector('.ed-scroller')).not.toBeNull();
    ed.setValue('\n'.repeat(WINDOWED_LINES - 1));
    expect(ed.el.querySelector('.ed-scroller')).toBeNull();
  });
});
