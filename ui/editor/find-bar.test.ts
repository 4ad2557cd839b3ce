// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { SearchBar, type SearchCallbacks } from './find-bar';

function makeBar() {
  const calls: unknown[][] = [];
  const record = (name: string) => (...args: unknown[]) => void calls.push([name, ...args]);
  const callbacks: SearchCallbacks = {
    find: record('find'),
    next: record('next'),
    replace: record('replace'),
    replaceAll: record('replaceAll'),
    close: record('close'),
  };
  const bar = new SearchBar(callbacks);
  document.body.append(bar.el);
  return { bar, calls };
}

describe('the search bar', () => {
  it('holds its elements in order with their classes, texts and tooltips', () => {
    const { bar } = makeBar();
    expect(bar.el.getAttribute('role')).toBe('search');
    const items = [...bar.el.children].map((e) => [e.className, e.textContent, e.getAttribute('title') ?? e.getAttribute('placeholder')]);
    expect(items).toEqual([
      ['input search-in', '', 'Find'],
      ['input search-in', '', 'Replace with'],
      ['search-count muted', 'No matches', null],
      ['btn search-opt', 'Aa', 'Case sensitive'],
      ['btn search-opt', 'ab', 'Whole word'],
      ['btn search-opt', '.*', 'Regular expression'],
      ['btn', '↑', 'Previous match (Shift+Enter)'],
      ['btn', '↓', 'Next match (Enter)'],
      ['btn', 'Replace', null],
      ['btn', 'Replace all', null],
      ['btn dlg-x search-x', '×', 'Close (Esc)'],
    ]);
    expect([...bar.el.querySelectorAll('button')].every((b) => b.type === 'button')).toBe(true);
    expect(bar.findInput.getAttribute('spellcheck')).toBe('false');
    // Each toggle's name begins with the text it shows (speech input names what it sees).
    expect([bar.caseBtn, bar.wordBtn, bar.regexBtn].map((b) => b.getAttribute('aria-label'))).toEqual([
      'Aa Case sensitive',
      'ab Whole word',
      '.* Regular expression',
    ]);
  });

  it('passes input, toggles, keys and buttons to its callbacks', () => {
    const { bar, calls } = makeBar();
    bar.findInput.value = 'q';
    bar.findInput.dispatchEvent(new Event('input'));
    bar.wordBtn.click();
    bar.regexBtn.click();
    bar.regexBtn.click();
    const enter = new KeyboardEvent('keydown', { key: 'Enter', cancelable: true, bubbles: true });
    bar.findInput.dispatchEvent(enter);
    bar.findInput.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', shiftKey: true, bubbles: true }));
    bar.replaceInput.value = 'r';
    const buttons = [...bar.el.querySelectorAll('button')];
    for (const i of [3, 4, 5, 6, 7]) buttons[i].click();
    const off = { caseSensitive: false, wholeWord: false, regex: false };
    expect(enter.defaultPrevented).toBe(true);
    // A press on a toggle does not take the focus from the field.
    const press = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    bar.caseBtn.dispatchEvent(press);
    expect(press.defaultPrevented).toBe(true);
    expect(calls).toEqual([
      ['find', 'q', off],
      ['find', 'q', { ...off, wholeWord: true }],
      ['find', 'q', { ...off, wholeWord: true, regex: true }],
      ['find', 'q', { ...off, wholeWord: true }],
      ['next', 1],
      ['next', -1],
      ['next', -1],
      ['next', 1],
      ['replace', 'r'],
      ['replaceAll', 'r'],
      ['close'],
    ]);
  });

  it('opens focused with its query selected and closes on Esc', () => {
    const { bar, calls } = makeBar();
    bar.open('abc');
    expect(bar.isOpen()).toBe(true);
    expect(document.activeElement).toBe(bar.findInput);
    expect([bar.findInput.selectionStart, bar.findInput.selectionEnd]).toEqual([0, 3]);
    bar.findInput.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(calls).toEqual([['close']]);
    bar.close();
    expect(bar.el.classList.contains('open')).toBe(false);
  });

  it.each<[number, number, string]>([[0, 0, 'No matches'], [5, 1, '2 / 5'], [1, 0, '1 / 1']])('shows %i matches at index %i as "%s"', (count, index, text) => {
    const { bar } = makeBar();
    bar.setCount(count, index);
    expect(bar.count.textContent).toBe(text);
  });
});

