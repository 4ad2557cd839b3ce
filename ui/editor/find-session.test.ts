// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

vi.mock('../core/dialogs', () => ({ promptBox: vi.fn() }));

import { promptBox } from '../core/dialogs';
import { Editor } from './editor';
import { SearchRunner, type WorkerLike } from './find-runner';
import { attachSearch, SearchSession, SPAN_SEARCH_FROM } from './find-session';
import { FakeKeptWorker } from '../../tests/support/fake-kept-worker';

beforeAll(() => {
  HTMLCanvasElement.prototype.getContext = (() => null) as typeof HTMLCanvasElement.prototype.getContext;
});

const cleanup: (() => void)[] = [];
afterEach(() => {
  for (const f of cleanup.splice(0)) f();
  vi.mocked(promptBox).mockReset();
});

// A session over one editor in the page, searching on this thread (no worker in jsdom).
function setup(text: string, runner = new SearchRunner({ createWorker: () => null })) {
  const area = document.createElement('div');
  document.body.append(area);
  const editor = new Editor(area, {});
  area.append(editor.el);
  editor.setValue(text);
  const toasts: string[] = [];
  let active: Editor | null = editor;
  const session = new SearchSession({ activeEditor: () => active, toast: (t) => toasts.push(t) }, runner);
  document.body.append(session.searchBar.el);
  const bar = session.searchBar;
  cleanup.push(() => {
    editor.dispose();
    area.remove();
    bar.el.remove();
    session.dispose();
  });
  const type = (query: string): void => {
    bar.findInput.value = query;
    bar.findInput.dispatchEvent(new Event('input'));
  };
  const key = (target: HTMLElement, k: string, shiftKey = false): void => {
    target.dispatchEvent(new KeyboardEvent('keydown', { key: k, shiftKey, bubbles: true, cancelable: true }));
  };
  const marks = (): string[] => editor.marks.filter((m) => m.cls.startsWith('ed-search')).map((m) => `${m.line}:${m.col}${m.cls.endsWith('cur') ? '*' : ''}`);
  const button = (text: string): HTMLButtonElement => [...bar.el.querySelectorAll('button')].find((b) => b.textContent === text)!;
  const setActive = (e: Editor | null): void => {
    active = e;
  };
  return { editor, session, bar, toasts, type, key, marks, button, setActive };
}

describe('finding in the active document', () => {
  it('counts and marks the matches of the typed query, the first current, and steps with Enter', async () => {
    const { editor, session, bar, type, key, marks } = setup('one two\ntwo one\none');
    bar.open('');
    type('one');
    await Promise.resolve();
    expect(bar.count.textContent).toBe('1 / 3');
    expect(marks()).toEqual(['0:0*', '1:4', '2:0']);
    expect(editor.selectionStart()).toBe(0);
    expect(document.activeElement).toBe(bar.findInput);

    key(bar.findInput, 'Enter');
    await Promise.resolve();
    expect(bar.count.textContent).toBe('2 / 3');
    expect(editor.selectionStart()).toBe(12);
    expect(document.activeElement).toBe(bar.findInput);
    key(bar.findInput, 'Enter', true);
    key(bar.findInput, 'Enter', true);
    await Promise.resolve();
    expect(bar.count.textContent).toBe('3 / 3');
    expect(session.searchIndex).toBe(2);
  });

  it('starts at the first match from the caret and marks each pattern match over its own length', async () => {
    const { editor, session, bar } = setup('ab axxxb ab\naxb');
    editor.setSelection(3);
    await session.runFind('a\\w*b', { caseSensitive: false, wholeWord: false, regex: true });
    expect(bar.count.textContent).toBe('2 / 4');
    const shown = editor.marks.filter((m) => m.cls.startsWith('ed-search')).map((m) => [m.line, m.col, m.len]);
    expect(shown.sort()).toEqual([[0, 0, 2], [0, 3, 5], [0, 9, 2], [1, 0, 3]]);
    // No match after the caret: the first of all.
    editor.setSelection(15);
    await session.runFind('ab', { caseSensitive: false, wholeWord: false, regex: false });
    expect(bar.count.textContent).toBe('1 / 2');
  });

  it('shows "No matches" and removes the marks for an empty query', async () => {
    const { bar, type, marks } = setup('aaa');
    type('a');
    await Promise.resolve();
    expect(marks()).toHaveLength(3);
    type('');
    await Promise.resolve();
    expect(bar.count.textContent).toBe('No matches');
    expect(marks()).toEqual([]);
  });

  it('searches again when a toggle is clicked', async () => {
    const { bar, type } = setup('Foo foo');
    type('Foo');
    await Promise.resolve();
    expect(bar.count.textContent).toBe('1 / 2');
    bar.caseBtn.click();
    await Promise.resolve();
    expect(bar.caseBtn.dataset.on).toBe('1');
    expect(bar.caseBtn.classList.contains('on')).toBe(true);
    expect(bar.count.textContent).toBe('1 / 1');
  });

  it('runs the search for the find field on Find next when there are no matches yet', async () => {
    const { session, bar } = setup('x y x');
    await session.nextMatch(1);
    expect(bar.count.textContent).toBe('No matches');
    bar.findInput.value = 'x';
    await session.nextMatch(1);
    expect(bar.count.textContent).toBe('1 / 2');
    await session.nextMatch(1);
    expect(bar.count.textContent).toBe('2 / 2');
  });

  it('opens with the selection as the query unless it spans lines, without searching', () => {
    const { editor, session, bar, marks } = setup('alpha beta\ngamma');
    editor.setSelection(6, 10);
    session.openSearch(false);
    expect(bar.isOpen()).toBe(true);
    expect(bar.el.classList.contains('open')).toBe(true);
    expect(bar.query()).toBe('beta');
    expect(bar.replaceInput.hidden).toBe(true);
    expect(marks()).toEqual([]);
    editor.setSelection(6, 13);
    session.openSearch(true);
    expect(bar.query()).toBe('');
    expect(bar.replaceInput.hidden).toBe(false);
    expect(document.activeElement).toBe(bar.replaceInput);
  });

  it('counts a pattern stopped for taking too long as no matches and says so', async () => {
    const silent: WorkerLike = { postMessage() {}, terminate() {}, onmessage: null, onerror: null };
    const { bar, type } = setup('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab', new SearchRunner({ timeLimit: 10, createWorker: () => silent }));
    bar.regexBtn.click();
    type('(a+)+$');
    await new Promise((r) => setTimeout(r, 30));
    expect(bar.count.textContent).toBe('No matches');
    expect(bar.count.classList.contains('search-stopped')).toBe(true);
    expect(bar.count.title).not.toBe('');
  });

  it('clears the matches, the marks and the bar on clearSearch, as on every activation', async () => {
    const { session, bar, type, marks } = setup('aa');
    bar.open('');
    type('a');
    await Promise.resolve();
    session.clearSearch();
    expect(session.searchMatches).toEqual([]);
    expect(bar.isOpen()).toBe(false);
    expect(marks()).toEqual([]);
    expect(bar.count.textContent).toBe('No matches');
  });

  it('closes the bar with Esc inside it and gives the editor the focus', () => {
    const { editor, bar, key } = setup('a');
    bar.open('a');
    key(bar.findInput, 'Escape');
    expect(bar.isOpen()).toBe(false);
    expect(editor.hasFocus()).toBe(true);
  });
});

describe('replacing', () => {
  it('replaces the current match and shows the match after it', async () => {
    const { editor, bar, type, key, button } = setup('cat cat cat');
    bar.open('', true);
    type('cat');
    key(bar.findInput, 'Enter');
    await Promise.resolve();
    bar.replaceInput.value = 'dog';
    button('Replace').click();
    await vi.waitFor(() => expect(editor.getValue()).toBe('cat dog cat'));
    await vi.waitFor(() => expect(bar.count.textContent).toBe('2 / 2'));
  });

  it('does not replace a stored match that the text no longer holds, and searches again', async () => {
    const { editor, session, bar, type, key } = setup('foo bar foo');
    type('foo');
    key(bar.findInput, 'Enter');
    await Promise.resolve();
    editor.setValue('xfoo bar foo');
    await session.replaceOne('Z');
    expect(editor.getValue()).toBe('xfoo bar foo');
    expect(bar.count.textContent).toBe('2 / 2');
    await session.replaceOne('Z');
    expect(editor.getValue()).toBe('xfoo bar Z');
  });

  it('does not replace with a query changed since the search', async () => {
    const { editor, session, bar, type } = setup('ab ab');
    type('ab');
    await Promise.resolve();
    bar.findInput.value = 'b';
    await session.replaceOne('Z');
    expect(editor.getValue()).toBe('ab ab');
    expect(bar.count.textContent).toBe('1 / 2');
    await session.replaceOne('Z');
    expect(editor.getValue()).toBe('aZ ab');
  });

  it.each<[string, string, string, boolean, string, string]>([
    ['swaps two groups and keeps a missing group as written', 'a=1, b=2', '(\\w)=(\\d)', true, '$2=$1 $$ $3', '1=a $ $3, 2=b $ $3'],
    ['inserts dollar references literally with regular expressions off', 'x x', 'x', false, '$1$&', '$1$& $1$&'],
  ])('Replace all %s', async (_name, text, query, regex, template, expected) => {
    const { editor, session, bar, toasts } = setup(text);
    if (regex) bar.regexBtn.click();
    bar.findInput.value = query;
    await session.replaceAllMatches(template);
    expect(editor.getValue()).toBe(expected);
    expect(toasts).toEqual(['Replaced 2 occurrences']);
  });

  it('Replace all names a single replacement in the singular and does nothing without matches', async () => {
    const { editor, session, bar, toasts } = setup('one');
    bar.findInput.value = 'one';
    await session.replaceAllMatches('1');
    expect(toasts).toEqual(['Replaced 1 occurrence']);
    await session.replaceAllMatches('2');
    expect(editor.getValue()).toBe('1');
    expect(toasts).toHaveLength(1);
  });

  it('Replace does nothing without a current match', async () => {
    const { editor, session } = setup('abc');
    await session.replaceOne('x');
    expect(editor.getValue()).toBe('abc');
  });
});

describe('a long document', () => {
  // More than a million code units: plain queries are searched over the editor's chunks.
  const line = 'alpha beta gamma\n';
  const count = Math.ceil((SPAN_SEARCH_FROM + 1000) / line.length);

  it('finds, counts and replaces without making the text one string', async () => {
    const { editor, session, bar } = setup(line.repeat(count));
    const whole = vi.spyOn(editor, 'getValue');
    const middle = line.length * 5000 + 3;
    editor.setSelection(middle);
    bar.open('BETA');
    const searching = session.runFind('BETA', bar.options());
    // The match after the caret is shown before the rest is counted.
    await vi.waitFor(() => expect(editor.selectionStart()).toBe(line.length * 5000 + 6));
    await searching;
    expect(bar.count.textContent).toBe(`5001 / ${count}`);
    await session.replaceOne('delta');
    expect(editor.snapshot().slice(line.length * 5000, line.length * 5001 + 2)).toBe('alpha delta gamma\na');
    expect(editor.length).toBe(line.length * count + 1);
    expect(bar.count.textContent).toBe(`5001 / ${count - 1}`);
    expect(whole).not.toHaveBeenCalled();
  });

  it('finds a regular expression in a worker that keeps the text across keys', async () => {
    const worker = new FakeKeptWorker();
    const { editor, session, bar, type, button } = setup(line.repeat(count), new SearchRunner({ createWorker: () => null, createKeptWorker: () => worker }));
    const whole = vi.spyOn(editor, 'getValue');
    editor.setSelection(line.length * 7000 + 1);
    bar.open('', true);
    button('.*').click();
    // Turning the option on sends the text before the first key.
    expect(worker.texts()).toBe(1);
    type('g');
    type('g\\w+a');
    expect(bar.count.textContent).toBe('… / 0…');
    // The match after the caret is shown before the rest is counted.
    await vi.waitFor(() => expect(editor.selectionStart()).toBe(line.length * 7000 + 11));
    await vi.waitFor(() => expect(bar.count.textContent).toBe(`7001 / ${count}`));
    await session.replaceOne('G');
    expect(editor.snapshot().slice(line.length * 7000, line.length * 7001 - 4)).toBe('alpha beta G\n');
    expect(bar.count.textContent).toBe(`7001 / ${count - 1}`);
    // One text for the two keys, one more after the replacement; never the whole string here.
    expect(worker.texts()).toBe(2);
    expect(whole).not.toHaveBeenCalled();
    // Closing the bar lets the worker drop its copy; opening it again sends the text anew.
    button('×').click();
    expect(worker.posted.at(-1)).toEqual({ kind: 'forget' });
    session.openSearch(false);
    expect(worker.texts()).toBe(3);
  });

  it('replaces every match of a pattern in a long text through the worker that keeps it', async () => {
    // The worker of short texts never answers: a whole long text has more than its second.
    const silent = { postMessage: () => {}, terminate: () => {}, onmessage: null, onerror: null };
    const { editor, session, bar, button, toasts } = setup(line.repeat(count), new SearchRunner({ createWorker: () => silent, createKeptWorker: () => new FakeKeptWorker() }));
    bar.open('b(e)ta', true);
    button('.*').click();
    await session.replaceAllMatches('[$1]');
    expect(toasts).toEqual([`Replaced ${count} occurrences`]);
    expect(editor.snapshot().slice(0, 30)).toBe('alpha [e] gamma\nalpha [e] gamm');
    expect(editor.length).toBe((line.length - 1) * count);
  });

  it('drops a search that a newer one overtook', async () => {
    const { session, bar } = setup(line.repeat(count));
    const first = session.runFind('gamma', { caseSensitive: true, wholeWord: false, regex: false });
    const second = session.runFind('alpha', { caseSensitive: true, wholeWord: false, regex: false });
    await Promise.all([first, second]);
    // The first search had shown its first match (at 11) before the second started there.
    expect(bar.count.textContent).toBe(`2 / ${count}`);
    expect(session.searchMatches.length).toBe(count);
    expect(session.searchMatches[1]).toEqual({ start: line.length, end: line.length + 5 });
  });
});

describe('going to a line', () => {
  it.each<[string | null, number | null]>([
    [' 3 ', 3],
    ['0x2', 2],
    ['', 1],
    ['0', 1],
    ['99', 5],
    ['abc', null],
    [null, null],
  ])('for the answer %j puts the caret on line %j', async (answer, line) => {
    const { editor, session } = setup('1\n2\n3\n4\n5');
    editor.setSelection(4);
    vi.mocked(promptBox).mockResolvedValueOnce(answer);
    await session.gotoLine();
    expect(vi.mocked(promptBox)).toHaveBeenCalledWith('Go to line', 'Line number:', '3', { ok: 'Go' });
    expect(editor.status().line).toBe(line ?? 3);
  });
});

describe('attaching to the controller', () => {
  it('gives the Search rows with their keys, the find bar, and clears on activation', async () => {
    const { editor } = setup('aa');
    const feature = attachSearch();
    const app = { active: { editor }, toast: vi.fn() };
    const rows = feature.commands(app);
    expect(rows.map((r) => [r.id, r.title, r.menu, r.keys])).toEqual([
      ['search.find', 'Find', 'Search', ['Ctrl+F']],
      ['search.replace', 'Replace', 'Search', ['Ctrl+H']],
      ['search.next', 'Find next', 'Search', ['F3']],
      ['search.prev', 'Find previous', 'Search', ['Shift+F3']],
      ['search.gotoLine', 'Go to line...', 'Search', ['Ctrl+G']],
    ]);
    const bar = feature.places(app).findBar;
    expect(bar.className).toBe('searchbar');
    await rows[2].run();
    rows[0].run();
    expect(bar.classList.contains('open')).toBe(true);
    feature.activated(app);
    expect(bar.classList.contains('open')).toBe(false);
    feature.stop(app);
  });
});
