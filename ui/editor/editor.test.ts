// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { Editor, WINDOWED_LINES, type EditorStatus } from './editor';

beforeAll(() => {
  // jsdom has no canvas; the widget then keeps its default cell width.
  HTMLCanvasElement.prototype.getContext = (() => null) as typeof HTMLCanvasElement.prototype.getContext;
});

const editors: Editor[] = [];
afterEach(() => {
  for (const ed of editors.splice(0)) ed.dispose();
  delete (document as { execCommand?: unknown }).execCommand;
});

// A widget in the page with a laid-out text control of the given view height.
function makeEditor(text = '', height = 230): Editor {
  const area = document.createElement('div');
  document.body.append(area);
  const ed = new Editor(area, {});
  area.append(ed.el);
  let top = 0;
  let left = 0;
  Object.defineProperty(ed.ta, 'clientHeight', { configurable: true, get: () => height });
  Object.defineProperty(ed.ta, 'clientWidth', { configurable: true, get: () => 600 });
  Object.defineProperty(ed.ta, 'scrollTop', { configurable: true, get: () => top, set: (v: number) => (top = v) });
  Object.defineProperty(ed.ta, 'scrollLeft', { configurable: true, get: () => left, set: (v: number) => (left = v) });
  ed.setValue(text);
  ed.render();
  editors.push(ed);
  return ed;
}

const lines = (n: number): string => Array.from({ length: n }, (_, i) => `line ${i + 1}`).join('\n');
// The shown gutter rows and drawn lines (spare elements are hidden); each line ends with an LF.
const shown = (parent: Element): HTMLElement[] => [...parent.children].filter((el): el is HTMLElement => !(el as HTMLElement).hidden);
const rows = (ed: Editor): string[] => shown(ed.gutterInner).map((r) => r.textContent ?? '');
const drawnLines = (ed: Editor): string[] => shown(ed.hl.firstElementChild!).map((l) => (l.textContent ?? '').replace(/\n$/, ''));
const typeText = (ed: Editor, value: string, caret = value.length): void => {
  ed.ta.value = value;
  ed.ta.setSelectionRange(caret, caret);
  ed.ta.dispatchEvent(new Event('input'));
};
const press = (ed: Editor, key: string, mods: KeyboardEventInit = {}): KeyboardEvent => {
  const e = new KeyboardEvent('keydown', { key, cancelable: true, bubbles: true, ...mods });
  ed.ta.dispatchEvent(e);
  return e;
};

describe('construction', () => {
  it('builds the element tree with its classes and attributes', () => {
    const ed = makeEditor();
    expect(ed.el.className).toBe('ed');
    expect(ed.el.getAttribute('role')).toBe('presentation');
    expect([...ed.el.children]).toEqual([ed.gutter, ed.hl.parentElement]);
    expect(ed.gutter.firstElementChild).toBe(ed.gutterInner);
    expect(ed.gutterInner.className).toBe('ed-gutter-inner');
    const body = ed.hl.parentElement!;
    expect(body.className).toBe('ed-body');
    expect([...body.children]).toEqual([ed.hl, ed.curLine, ed.overlays, ed.ta]);
    expect([ed.hl.tagName, ed.hl.className, ed.hl.getAttribute('aria-hidden')]).toEqual(['PRE', 'ed-hl', 'true']);
    expect([ed.curLine.className, ed.overlays.className, ed.ta.className]).toEqual(['ed-curline', 'ed-overlays', 'ed-ta']);
    for (const [name, value] of [['spellcheck', 'false'], ['autocapitalize', 'off'], ['autocorrect', 'off'], ['wrap', 'off']]) {
      expect(ed.ta.getAttribute(name)).toBe(value);
    }
  });

  it('takes its options and sets its metrics on the root', () => {
    const ed = new Editor(document.body, { fontSize: 20, tabWidth: 2, wordWrap: true, lineNumbers: false, showWhitespace: true });
    editors.push(ed);
    expect([ed.getFontSize(), ed.getTabWidth(), ed.getWordWrap(), ed.getLineNumbers(), ed.getShowWhitespace()]).toEqual([20, 2, true, false, true]);
    expect(ed.lineH).toBe(31);
    expect(ed.charW).toBe(8.8);
    expect(ed.el.style.getPropertyValue('--ed-font-size')).toBe('20px');
    expect(ed.el.style.getPropertyValue('--ed-line-height')).toBe('31px');
    expect(ed.el.style.getPropertyValue('--ed-tab-size')).toBe('2');
    expect([ed.el.style.fontSize, ed.el.style.lineHeight]).toEqual(['20px', '31px']);
    expect(ed.el.classList.contains('ed-wrap')).toBe(true);
    expect(ed.el.classList.contains('ed-no-lineno')).toBe(true);
    expect(ed.ta.getAttribute('wrap')).toBe('soft');
    expect(ed.el.isConnected).toBe(false);
  });

  it('reports an empty text as line 1, column 1, one line, length 0, with one gutter row', () => {
    const ed = makeEditor('');
    expect(ed.status()).toEqual({ line: 1, col: 1, totalLines: 1, length: 0, large: false });
    expect(rows(ed)).toEqual(['1']);
  });
});

describe('text and callbacks', () => {
  it('sets the text without raising onChange and puts the caret at the end', () => {
    const ed = makeEditor();
    const onChange = vi.fn();
    const seen: EditorStatus[] = [];
    ed.onChange = onChange;
    ed.onCursor = (s) => seen.push(s);
    ed.setValue('ab\n\tcd');
    expect(onChange).not.toHaveBeenCalled();
    expect(ed.selectionStart()).toBe(6);
    expect(seen.at(-1)).toEqual({ line: 2, col: 7, totalLines: 2, length: 6, large: false });
  });

  it('raises onChange and onCursor after typing and keeps the status exact', () => {
    const ed = makeEditor('hello\nworld');
    const onChange = vi.fn();
    const seen: EditorStatus[] = [];
    ed.onChange = onChange;
    ed.onCursor = (s) => seen.push(s);
    typeText(ed, 'hello\nwo\n\trld', 10);
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(seen.at(-1)).toMatchObject({ line: 3, col: 5, totalLines: 3, length: 13 });
  });

  it('raises exactly one onChange for replaceAll, through the insert command when there is one', () => {
    const ed = makeEditor('a\nb\nc');
    const onChange = vi.fn();
    ed.onChange = onChange;
    const exec = vi.fn((command: string, _ui?: boolean, text = '') => {
      if (command !== 'insertText') return false;
      ed.ta.setRangeText(text, ed.ta.selectionStart, ed.ta.selectionEnd, 'end');
      ed.ta.dispatchEvent(new Event('input'));
      return true;
    });
    (document as { execCommand?: unknown }).execCommand = exec;
    ed.replaceAll('a\nB\nc');
    expect(ed.getValue()).toBe('a\nB\nc');
    expect(exec).toHaveBeenCalledWith('insertText', false, 'B');
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it('falls back to assigning the text when the insert command is refused', () => {
    const ed = makeEditor('one');
    const onChange = vi.fn();
    ed.onChange = onChange;
    (document as { execCommand?: unknown }).execCommand = () => false;
    ed.replaceAll('two');
    expect(ed.getValue()).toBe('two');
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it('coalesces changes within one frame into one render', async () => {
    const ed = makeEditor('x');
    const render = vi.spyOn(ed, 'render');
    ed.setValue('a');
    ed.setValue('b');
    ed.setLanguage('javascript');
    await new Promise((resolve) => requestAnimationFrame(resolve));
    await new Promise((resolve) => requestAnimationFrame(resolve));
    expect(render).toHaveBeenCalledTimes(1);
    expect(ed.dirty).toBe(false);
  });

  it('tells a saved text apart without walking it when the lengths differ', () => {
    const ed = makeEditor('saved');
    expect(ed.differsFrom('saved')).toBe(false);
    typeText(ed, 'saved!');
    expect(ed.differsFrom('saved')).toBe(true);
    typeText(ed, 'saveD');
    expect(ed.differsFrom('saved')).toBe(true);
    expect(ed.length).toBe(5);
  });

  it('hands out a snapshot of a long text that later edits leave alone, and counts it as the saved text', () => {
    const text = 'line of a long text\n'.repeat(30_000);
    const ed = makeEditor(text);
    ed.setSelection(5);
    ed.insertText('X');
    // After an edit the text is its chunks, not one string.
    const shot = ed.snapshot();
    expect(typeof shot).not.toBe('string');
    expect(ed.snapshot()).toBe(shot);
    expect(ed.differsFrom(shot)).toBe(false);
    ed.insertText('Y');
    expect(ed.snapshot()).not.toBe(shot);
    expect(shot.slice(0, 10)).toBe('line Xof a');
    expect(shot.length).toBe(text.length + 1);
    expect(ed.differsFrom(shot)).toBe(true);
    ed.undo();
    expect(ed.differsFrom(shot)).toBe(false);
  });
});

describe('editing operations', () => {
  it.each<[string, string, [number, number], (ed: Editor) => void, string, [number, number]]>([
    ['duplicates the caret line', 'ab', [1, 1], (ed) => ed.duplicateLine(), 'ab\nab', [5, 5]],
    ['deletes the caret line', 'a\nb\nc', [2, 2], (ed) => ed.deleteLine(), 'a\nc', [2, 2]],
    ['inserts over the selection', 'abc', [1, 2], (ed) => ed.insertText('XY'), 'aXYc', [3, 3]],
    ['indents two whole lines and selects them', 'a\nb\nc', [0, 4], (ed) => ed.indentSelection(), '    a\n    b\nc', [0, 12]],
    ['outdents a tab', '\tx', [0, 2], (ed) => ed.outdentSelection(), 'x', [0, 1]],
    ['comments the caret line', 'x = 1', [0, 0], (ed) => ed.toggleLineComment('#'), '#x = 1', [0, 6]],
    ['converts tab indentation to spaces, caret at the end', '\ta\n\t\tb', [0, 0], (ed) => ed.convertIndent(false), '    a\n        b', [15, 15]],
    ['moves the selected lines down with their selection', 'a\nb\nc', [0, 3], (ed) => ed.moveLines(1), 'c\na\nb', [2, 5]],
  ])('%s and raises onChange once', (_, text, [s, e], op, expected, selection) => {
    const ed = makeEditor(text);
    ed.setSelection(s, e);
    const onChange = vi.fn();
    ed.onChange = onChange;
    op(ed);
    expect(ed.getValue()).toBe(expected);
    expect([ed.selectionStart(), ed.selectionEnd()]).toEqual(selection);
    expect(onChange).toHaveBeenCalledTimes(1);
  });

  it('keeps a text given by setValue through an Undo with nothing to undo', () => {
    const ed = makeEditor('first');
    ed.setValue('a\nb\n');
    ed.undo();
    expect(ed.getValue()).toBe('a\nb\n');
  });

  it('takes a line move back in one Undo and does nothing at the edge', () => {
    const ed = makeEditor('one\ntwo\nthree');
    ed.setSelection(5);
    ed.moveLines(-1);
    ed.moveLines(-1);
    expect(ed.getValue()).toBe('two\none\nthree');
    expect(ed.selectionStart()).toBe(1);
    ed.undo();
    expect(ed.getValue()).toBe('one\ntwo\nthree');
  });

  it('goes to a line clamped to the text and scrolls it to mid-height', () => {
    const ed = makeEditor(lines(100));
    ed.gotoLine(0);
    expect(ed.status().line).toBe(1);
    ed.gotoLine(-5);
    expect(ed.status().line).toBe(1);
    ed.gotoLine(50);
    expect(ed.selectionStart()).toBe(ed.getValue().indexOf('line 50'));
    expect(ed.ta.scrollTop).toBe(49 * 23 - 115);
    ed.gotoLine(1000);
    expect(ed.status().line).toBe(100);
  });

  it('moves the caret to a clamped offset without taking the focus', () => {
    const ed = makeEditor('abc');
    const other = document.createElement('input');
    document.body.append(other);
    other.focus();
    ed.gotoOffset(99);
    expect(ed.selectionStart()).toBe(3);
    expect(document.activeElement).toBe(other);
    other.remove();
  });
});

describe('keys', () => {
  it.each<[string, string, [number, number], string, KeyboardEventInit, string, boolean]>([
    ['Tab inserts a tab character', 'ab', [1, 1], 'Tab', {}, 'a\tb', true],
    ['Tab over a selection indents it', 'ab\ncd', [0, 4], 'Tab', {}, '    ab\n    cd', true],
    ['Shift+Tab outdents', '    ab', [6, 6], 'Tab', { shiftKey: true }, 'ab', true],
    ['Enter carries the indentation', '    ab', [6, 6], 'Enter', {}, '    ab\n    ', true],
    ['Enter without indentation is left to the text control', 'ab', [2, 2], 'Enter', {}, 'ab', false],
    ['Ctrl+/ toggles the comment marker', 'x', [0, 0], '/', { ctrlKey: true }, '//x', true],
    ['a bracket is not closed automatically by default', 'x', [1, 1], '(', {}, 'x(', true],
  ])('%s', (_, text, [s, e], key, mods, expected, handled) => {
    const ed = makeEditor(text);
    ed.lineCommentMarker = '//';
    ed.setSelection(s, e);
    const event = press(ed, key, mods);
    expect(ed.getValue()).toBe(expected);
    expect(event.defaultPrevented).toBe(handled);
  });

  // Keys in order, each dispatched as the browser would; the caret shown as |.
  const typed = (ed: Editor, keys: string[]): string => {
    for (const key of keys) {
      if (!press(ed, key).defaultPrevented && key.length === 1) typeText(ed, ed.getValue().slice(0, ed.selectionStart()) + key + ed.getValue().slice(ed.selectionEnd()), ed.selectionStart() + 1);
    }
    const v = ed.getValue();
    return v.slice(0, ed.selectionStart()) + '|' + v.slice(ed.selectionStart());
  };

  it.each<[string, string, [number, number], string[], string, string]>([
    ['a typed pair is one Undo step', 'f', [1, 1], ['('], 'f(|)', 'f'],
    ['the closer steps over the inserted one', 'f', [1, 1], ['(', 'a', ')'], 'f(a)|', 'f'],
    ['Backspace removes an empty inserted pair', 'x = ', [4, 4], ['[', 'Backspace'], 'x = |', 'x = []'],
    ['a selection is wrapped and stays selected', 'a b', [2, 3], ['"'], 'a "|b"', 'a b'],
    ['a quote after a word is typed alone', 'don', [3, 3], ["'"], "don'|", 'don'],
  ])('with bracket closing: %s', (_, text, [s, e], keys, expected, undone) => {
    const ed = makeEditor(text);
    ed.setCloseBrackets(true);
    ed.setSelection(s, e);
    expect(typed(ed, keys)).toBe(expected);
    ed.undo();
    expect(ed.getValue()).toBe(undone);
  });

  it('forgets an inserted closer once the caret leaves its line', () => {
    const ed = makeEditor('a\nb');
    ed.setCloseBrackets(true);
    ed.setSelection(1);
    press(ed, '(');
    press(ed, 'ArrowDown');
    ed.setSelection(2);
    press(ed, ')');
    // Typed, not stepped over.
    expect(ed.getValue()).toBe('a())\nb');
  });

  it.each<[string, string, string, number, string[], string]>([
    ['Enter between braces opens an indented line', '\t', 'f() {}', 5, ['Enter'], 'f() {\n\t|\n}'],
    ['Tab with a unit of two spaces', '  ', 'ab', 1, ['Tab'], 'a |b'],
    ['a closer in blank space steps back a unit', '    ', 'if (a) {\n        ', 17, ['}'], 'if (a) {\n    }|'],
  ])('with an indentation unit: %s', (_, unit, text, caret, keys, expected) => {
    const ed = makeEditor(text);
    ed.setIndentUnit(unit);
    ed.setSelection(caret);
    expect(typed(ed, keys)).toBe(expected);
  });

  it('leaves Ctrl+/ alone without a comment marker', () => {
    const ed = makeEditor('x');
    expect(press(ed, '/', { ctrlKey: true }).defaultPrevented).toBe(false);
    expect(ed.getValue()).toBe('x');
  });
});

describe('marks', () => {
  const boxOf = (el: HTMLElement): number[] => [el.style.left, el.style.top, el.style.width, el.style.height].map((v) => parseFloat(v));

  it('marks the bracket pair at the caret at its cells', () => {
    const ed = makeEditor('if (a)\n{\n\t(b)\n}');
    ed.setSelection(ed.getValue().length);
    const marks = ed.marks.filter((m) => m.cls === 'ed-bracket');
    expect(marks.map((m) => [m.line, m.col])).toEqual([[1, 0], [3, 0]]);
    expect(boxOf(marks[0].el)).toEqual([14, 6 + 23, 8.8, 23]);
    expect(marks[0].el.className).toBe('ed-mark ed-bracket');
    ed.setSelection(ed.getValue().indexOf('(b') + 1);
    expect(ed.marks.map((m) => [m.line, m.col])).toEqual([[2, 4], [2, 6]]);
  });

  it('gives no bracket mark for openers without a closer', () => {
    const ed = makeEditor('(((');
    ed.setSelection(1);
    expect(ed.marks).toHaveLength(0);
  });

  it('draws search marks, the current one apart, and scrolls it to mid-height', () => {
    const ed = makeEditor(lines(60));
    const text = ed.getValue();
    const starts = [text.indexOf('line 2'), text.indexOf('line 40')];
    ed.setSearchLen(6);
    ed.setSearchMatches(starts, 1);
    const search = ed.marks.filter((m) => m.cls.startsWith('ed-search'));
    expect(search.map((m) => [m.line, m.col, m.len, m.el.className])).toEqual([
      [1, 0, 6, 'ed-mark ed-search'],
      [39, 0, 6, 'ed-mark ed-search cur'],
    ]);
    expect(ed.ta.scrollTop).toBe(39 * 23 - 115);
    expect(boxOf(search[1].el)).toEqual([14, 6 + 39 * 23 - ed.ta.scrollTop, 6 * 8.8, 23]);
    expect(search[0].el.style.display).toBe('none');
    ed.clearSearchMarks();
    expect(ed.overlays.querySelectorAll('.ed-search')).toHaveLength(0);
  });

  it('selects the current match instead of marking while wrapping', () => {
    const ed = makeEditor('abc abc');
    ed.setWordWrap(true);
    ed.setSearchLen(3);
    ed.setSearchMatches([0, 4], 7);
    expect(ed.marks).toHaveLength(0);
    expect([ed.selectionStart(), ed.selectionEnd()]).toEqual([0, 3]);
  });

  it('removes marks by exact class text or all of them', () => {
    const ed = makeEditor('x');
    ed.addMark(0, 0, 1, 'ed-search');
    ed.addMark(0, 0, 1, 'ed-search cur');
    ed.addMark(0, 0, 1, 'ed-bracket');
    ed.clearMarks('ed-search');
    expect(ed.marks.map((m) => m.cls)).toEqual(['ed-search cur', 'ed-bracket']);
    ed.clearMarks();
    expect(ed.overlays.children).toHaveLength(0);
  });
});

describe('rendering', () => {
  it('draws only the lines near the view, level with the scroll', () => {
    // Below the window limits, so the text control holds the whole text and scrolls itself.
    const ed = makeEditor(lines(WINDOWED_LINES));
    const first = rows(ed);
    expect(first[0]).toBe('1');
    expect(first.length).toBeLessThan(60);
    expect(drawnLines(ed)).toHaveLength(first.length);

    ed.ta.scrollTop = 23 * 300;
    ed.ta.dispatchEvent(new Event('scroll'));
    const drawn = rows(ed);
    const from = Number(drawn[0]) - 1;
    expect(from).toBeLessThan(300);
    expect(Number(drawn.at(-1))).toBeGreaterThan(300 + 10);
    expect(drawnLines(ed)[0]).toBe(`line ${from + 1}`);
    const shift = from * 23 - 23 * 300;
    expect(ed.gutterInner.style.transform).toBe(`translateY(${shift}px)`);
    expect((ed.hl.firstElementChild as HTMLElement).style.transform).toBe(`translate(0px, ${shift}px)`);

    // A small scroll inside the drawn window only moves the layers.
    const before = ed.gutterInner.innerHTML;
    ed.ta.scrollTop += 46;
    ed.ta.dispatchEvent(new Event('scroll'));
    expect(ed.gutterInner.innerHTML).toBe(before);
    expect(ed.gutterInner.style.transform).toBe(`translateY(${shift - 46}px)`);
  });

  it('keeps the gutter as wide as the largest line number', () => {
    const ed = makeEditor(lines(12345));
    expect(ed.gutterInner.style.minWidth).toBe('calc(5ch + 17px)');
  });

  it('places the current-line bar behind the caret line and hides it while wrapping', () => {
    const ed = makeEditor(lines(10));
    ed.setSelection(ed.getValue().indexOf('line 4'));
    expect([ed.curLine.style.top, ed.curLine.style.height]).toEqual([`${6 + 3 * 23}px`, '23px']);
    ed.ta.scrollTop = 23;
    ed.ta.dispatchEvent(new Event('scroll'));
    expect(ed.curLine.style.top).toBe(`${6 + 2 * 23}px`);
    ed.setWordWrap(true);
    ed.render();
    expect(ed.curLine.style.display).toBe('none');
    expect(ed.gutter.style.display).toBe('none');
    expect(drawnLines(ed)).toHaveLength(10);
  });

  it('colours the visible lines with the language tokenizer and updates an edited line', () => {
    const ed = makeEditor('let a = 1;\nconst b = "x";');
    ed.setLanguage('javascript');
    ed.render();
    expect(ed.hl.querySelector('.tok-keyword')?.textContent).toBe('let');
    expect(ed.hl.querySelector('.tok-string')?.textContent).toBe('"x"');
    typeText(ed, 'var a = 1;\nconst b = "x";');
    ed.render();
    expect(ed.hl.querySelector('.tok-keyword')?.textContent).toBe('var');
  });

  it('redraws only the lines an edit touched, in place, and every line when the look changes', () => {
    const ed = makeEditor('let a = 1;\nlet b = 2;\nlet c = 3;');
    ed.setLanguage('javascript');
    ed.render();
    const lineEls = (): HTMLElement[] => shown(ed.hl.firstElementChild!);
    const [a, , c] = lineEls();
    const watch = new MutationObserver(() => {});
    watch.observe(ed.el, { subtree: true, childList: true, characterData: true });
    const touched = (): Node[] => watch.takeRecords().map((r) => r.target);
    typeText(ed, 'let a = 1;\nlet bb = 2;\nlet c = 3;', 16);
    ed.render();
    expect(drawnLines(ed)).toEqual(['let a = 1;', 'let bb = 2;', 'let c = 3;']);
    const changed = touched();
    expect(changed.length).toBeGreaterThan(0);
    expect(changed.every((node) => lineEls()[1].contains(node))).toBe(true);
    // A new line shifts the lines below it without rewriting them; the rows are renumbered.
    typeText(ed, 'let a = 1;\n\nlet bb = 2;\nlet c = 3;', 11);
    ed.render();
    expect(drawnLines(ed)).toEqual(['let a = 1;', '', 'let bb = 2;', 'let c = 3;']);
    expect([lineEls()[0], lineEls()[3]]).toEqual([a, c]);
    expect(touched().some((node) => a.contains(node) || c.contains(node))).toBe(false);
    expect(rows(ed)).toEqual(['1', '2', '3', '4']);
    // A comment opened above changes the tokens of every line below.
    typeText(ed, '/*let a = 1;\n\nlet bb = 2;\nlet c = 3;', 2);
    ed.render();
    expect(lineEls()[3].querySelector('.tok-comment')?.textContent).toBe('let c = 3;');
    ed.setShowWhitespace(true);
    ed.render();
    expect(drawnLines(ed)).toEqual(['/*let·a·=·1;¶', '¶', 'let·bb·=·2;¶', 'let·c·=·3;¶']);
    watch.disconnect();
  });

  // Chromium ends the text control's typing step (what one Undo takes back) whenever a node
  // leaves the page, so typing, a new line and a line joined must remove none.
  it('removes no node from the page while the user types', () => {
    const ed = makeEditor('f(a)\n' + lines(60));
    ed.setLanguage('javascript');
    ed.setSelection(2);
    ed.render();
    const watch = new MutationObserver(() => {});
    watch.observe(ed.el, { subtree: true, childList: true });
    const removed = (): number => watch.takeRecords().reduce((n, r) => n + r.removedNodes.length, 0);
    let text = ed.getValue();
    const steps: [string, (t: string) => string, number][] = [
      ['a key in brackets', (t) => 'f(ab' + t.slice(3), 4],
      ['a key after them', (t) => t.slice(0, 5) + 'x' + t.slice(5), 6],
      ['a new line', (t) => t.slice(0, 6) + '\n' + t.slice(6), 7],
      ['a new line in a comment', (t) => t.slice(0, 7) + '/*\n' + t.slice(7), 10],
      ['a line joined', (t) => t.slice(0, 9) + t.slice(10), 9],
    ];
    for (const [what, edit, caret] of steps) {
      text = edit(text);
      typeText(ed, text, caret);
      ed.render();
      expect([what, removed()]).toEqual([what, 0]);
    }
    expect(drawnLines(ed).slice(0, 3)).toEqual(['f(ab)x', '/*', 'line 1']);
    expect(ed.hl.querySelector('.tok-comment')?.textContent).toBe('/*');
    watch.disconnect();
  });

  it('shows whitespace when asked', () => {
    const ed = makeEditor('ab\tc d');
    ed.setShowWhitespace(true);
    ed.render();
    expect(drawnLines(ed)).toEqual(['ab→ c·d¶']);
    expect(ed.hl.querySelector('.tok-eol')).not.toBeNull();
  });

  it('hides the gutter when line numbers are off', () => {
    const ed = makeEditor('a\nb');
    ed.setLineNumbers(false);
    ed.render();
    expect(ed.gutter.style.display).toBe('none');
    expect(ed.el.classList.contains('ed-no-lineno')).toBe(true);
  });

  it('removes its root from the page on dispose', () => {
    const ed = makeEditor('a');
    ed.dispose();
    expect(ed.el.isConnected).toBe(false);
  });
});

describe('large-document mode', () => {
  it.each([
    ['exactly 500000 code units', 'x'.repeat(500_000), false],
    ['500001 code units', 'x'.repeat(500_001), true],
    ['exactly 25000 lines', '\n'.repeat(24_999), false],
    ['25001 lines', '\n'.repeat(25_000), true],
  ])('is %s large: %s', (_, text, large) => {
    const ed = makeEditor(text);
    expect(ed.isLarge()).toBe(large);
    expect(ed.status().large).toBe(large);
    expect(ed.el.classList.contains('ed-large')).toBe(large);
  });

  it('keeps colours, bracket marks and line numbers, and marks the current match alone', () => {
    const ed = makeEditor('(a)\n' + lines(25_000));
    ed.setLanguage('javascript');
    ed.render();
    expect(ed.hl.textContent).toContain('(a)');
    expect(ed.hl.querySelector('span[class]')).not.toBeNull();
    expect(rows(ed)[0]).toBe('1');
    ed.setSelection(0);
    expect(ed.marks.map((m) => [m.cls, m.line, m.col])).toEqual([['ed-bracket', 0, 0], ['ed-bracket', 0, 2]]);
    ed.setSearchLen(1);
    ed.setSearchMatches([1, 5], 0);
    // The current match is selected, and marked too, so that it shows while the find field has the focus.
    expect(ed.marks.filter((m) => m.cls.startsWith('ed-search')).map((m) => [m.cls, m.line, m.col, m.len])).toEqual([['ed-search cur', 0, 1, 1]]);
    expect([ed.selectionStart(), ed.selectionEnd()]).toEqual([1, 2]);
    // The windowed text control scrolls inside the scroller that stands for the whole text.
    const scroller = ed.el.querySelector<HTMLElement>('.ed-scroller')!;
    scroller.scrollTop = 23 * 20_000;
    scroller.dispatchEvent(new Event('scroll'));
    expect(rows(ed)).toContain('20001');
  });

  it('leaves the mode when the text shrinks below the limits', () => {
    const ed = makeEditor('y'.repeat(500_001));
    typeText(ed, 'y'.repeat(500_000));
    ed.render();
    expect(ed.el.classList.contains('ed-large')).toBe(false);
  });
});

describe('keys at several cursors', () => {
  // Three cursors at the ends of "ab", "cd" and "ef"; the main one is the first.
  function threeCursors(): Editor {
    const ed = makeEditor('ab\ncd\nef');
    ed.setSelection(2);
    ed.addCursors([5, 8]);
    return ed;
  }

  it('acts in a task after the key, and any later input or read finds the key done', async () => {
    const ed = threeCursors();
    press(ed, 'x');
    // The key's own handling changed nothing yet.
    expect(ed.ta.value).toBe('ab\ncd\nef');
    await vi.waitFor(() => expect(ed.ta.value).toBe('abx\ncdx\nefx'));

    // A key handled by the page (a shortcut) before the task ran sees the text with the key.
    let seen = '';
    const shortcut = (): void => void (seen = ed.ta.value);
    document.addEventListener('keydown', shortcut);
    try {
      press(ed, 'y');
      document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true }));
    } finally {
      document.removeEventListener('keydown', shortcut);
    }
    expect(seen).toBe('abxy\ncdxy\nefxy');

    // Keys in a row keep their order, and reads of the widget run what waits.
    press(ed, '1');
    press(ed, '2');
    expect(ed.getValue()).toBe('abxy12\ncdxy12\nefxy12');
    // One typed run, one Undo, the cursors back where they were.
    ed.undo();
    expect(ed.getValue()).toBe('ab\ncd\nef');
    expect(ed.cursorList().map((c) => c.head)).toEqual([2, 5, 8]);
  });

  it('drops the keys still waiting when the widget is removed', async () => {
    const ed = threeCursors();
    press(ed, 'x');
    ed.dispose();
    await new Promise((done) => setTimeout(done, 20));
    expect(ed.ta.value).toBe('ab\ncd\nef');
  });
});
