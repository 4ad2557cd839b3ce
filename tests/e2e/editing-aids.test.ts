// The editor's typing aids in Chromium against the real host, with real keys: lines moved with
// Alt+Up and Alt+Down (one Undo each, the chords kept from the menu bar's Alt), brackets and
// quotes closed as they are typed (and the setting that stops it), and the indentation unit
// told from an opened file, shown in the status bar and followed by Tab, Enter and a closer.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedDrive } from './harness';
import { openTextFromDrive, runCommand } from './page-actions';

const served = useServedDrive('orveli-aids-e2e-');
let page: Page;

beforeEach(() => {
  page = served.page;
});

const EDITOR = '.editor-host .ed-ta';
const editorText = (): Promise<string> => page.inputValue(EDITOR);
const selectedText = (): Promise<string> =>
  page.$eval(EDITOR, (ta) => (ta as HTMLTextAreaElement).value.slice((ta as HTMLTextAreaElement).selectionStart, (ta as HTMLTextAreaElement).selectionEnd));

const openText = (name: string, text: string): Promise<void> => openTextFromDrive(page, served.drive, name, text);

async function press(keys: readonly string[]): Promise<void> {
  for (const key of keys) await page.keyboard.press(key);
}

describe('moving lines', () => {
  // [what, text, keys, text after, selected text after, text after one Undo]
  const cases: [string, string, string[], string, string, string][] = [
    ['Alt+Down moves the caret line down', 'a\nb\nc\n', ['Alt+ArrowDown'], 'b\na\nc\n', '', 'a\nb\nc\n'],
    ['Alt+Up moves the caret line up', 'a\nb\nc\n', ['ArrowDown', 'ArrowDown', 'Alt+ArrowUp'], 'a\nc\nb\n', '', 'a\nb\nc\n'],
    [
      'selected lines move together, the selection with them, one Undo per move',
      'a\nb\nc\nd\n',
      ['Shift+ArrowDown', 'Shift+ArrowDown', 'Alt+ArrowDown', 'Alt+ArrowDown'],
      'c\nd\na\nb\n',
      'a\nb\n',
      'c\na\nb\nd\n',
    ],
    ['nothing moves above the first line', 'a\nb\n', ['Alt+ArrowUp'], 'a\nb\n', '', 'a\nb\n'],
  ];
  it.each(cases)('%s', async (_what, text, keys, after, selected, undone) => {
    await openText('moves.txt', text);
    await press(keys);
    await expect.poll(editorText).toBe(after);
    expect(await selectedText()).toBe(selected);
    // Alt went up with another key between: the menus stay shut.
    expect(await page.$('.menu-drop')).toBeNull();
    await page.keyboard.press('Control+z');
    await expect.poll(editorText).toBe(undone);
  });

  it('is in the Edit menu with its chords and runs from the palette', async () => {
    await openText('menu.txt', 'one\ntwo\n');
    await page.click('.topmenu .mb:text-is("Edit")');
    const row = (title: string) => page.textContent(`.menu-drop .menu-item:has(.mi-title:text-is("${title}")) .mi-keys`);
    expect(await row('Move line up')).toBe('Alt+Up');
    expect(await row('Move line down')).toBe('Alt+Down');
    await page.keyboard.press('Escape');
    await runCommand(page, 'Move line down');
    await expect.poll(editorText).toBe('two\none\n');
  });
});

// The text with the caret shown as |, and the selected text.
async function caretView(): Promise<[string, string]> {
  const [value, start, end] = await page.$eval(EDITOR, (ta) => {
    const t = ta as HTMLTextAreaElement;
    return [t.value, t.selectionStart, t.selectionEnd] as const;
  });
  return [value.slice(0, start) + '|' + value.slice(start), value.slice(start, end)];
}

describe('brackets and quotes', () => {
  // [what, typed text, keys pressed after it, text with the caret, selected text, text after one Undo]
  const cases: [string, string, string[], string, string, string][] = [
    ['an opener inserts its pair, taken back whole with the typing', 'f(', [], 'f(|)', '', ''],
    ['the closer typed steps over the inserted one, the run still one Undo step', 'f(a, [1])', [], 'f(a, [1])|', '', ''],
    ['Backspace between an empty pair removes both', 'x = {', ['Backspace'], 'x = |', '', 'x = {}'],
    ['a quote after a word is typed alone', "don't", [], "don't|", '', ''],
    ['a quote that ends a string is typed alone', 's = "', ['Delete', 'a', '"'], 's = "a"|', '', 's = "'],
    ['a selection is wrapped in the pair and stays selected', 'word', ['Shift+Home', '('], '(|word)', 'word', 'word'],
  ];
  it.each(cases)('%s', async (_what, typed, keys, shown, selected, undone) => {
    await page.click(EDITOR);
    await page.keyboard.type(typed, { delay: 10 });
    await press(keys);
    await expect.poll(caretView).toEqual([shown, selected]);
    await page.keyboard.press('Control+z');
    await expect.poll(editorText).toBe(undone);
  });

  it('stops closing them once the Config setting is turned off, and remembers that', async () => {
    await runCommand(page, 'Close brackets and quotes');
    await page.click(EDITOR);
    await page.keyboard.type('f("', { delay: 10 });
    await expect.poll(caretView).toEqual(['f("|', '']);
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    await page.click('.topmenu .mb:text-is("Config")');
    const row = page.locator('.menu-drop .menu-item:has(.mi-title:text-is("Close brackets and quotes"))');
    expect(await row.getAttribute('aria-checked')).toBe('false');
  });
});

describe('indentation that follows the file', () => {
  // [what, file, its text, status shown, keys, typed text, text afterwards]
  const cases: [string, string, string, string, string[], string, string][] = [
    ['a tab file: Enter after a brace adds a tab', 'tabs.c', 'if (a) {\n\tb();\n}\n', 'Tabs', ['End', 'Enter'], 'x', 'if (a) {\n\tx\n\tb();\n}\n'],
    ['a 2-space YAML file: Enter after a colon adds two spaces', 'two.yaml', 'a:\n  b: 1\n', 'Spaces: 2', ['End', 'Enter'], 'c: 2', 'a:\n  c: 2\n  b: 1\n'],
    ['a 4-space file: Tab goes to the next multiple of four', 'four.js', 'function f() {\n    return 1;\n}\n', 'Spaces: 4', ['ArrowDown', 'End', 'Tab'], '//', 'function f() {\n    return 1;   //\n}\n'],
    [
      'a 4-space file: Shift+Tab takes one unit off',
      'four.js',
      'function f() {\n    if (a) {\n        return 1;\n    }\n}\n',
      'Spaces: 4',
      ['ArrowDown', 'ArrowDown', 'End', 'Shift+Tab'],
      '',
      'function f() {\n    if (a) {\n    return 1;\n    }\n}\n',
    ],
    ['a 4-space file: a closing brace on a blank line steps back', 'four.js', 'function f() {\n    if (a) {\n        g();\n}\n', 'Spaces: 4', ['ArrowDown', 'ArrowDown', 'End', 'Enter'], '}', 'function f() {\n    if (a) {\n        g();\n    }\n}\n'],
    ['a Python file: Enter after a colon adds four spaces', 'four.py', 'def f():\n    pass\n', 'Spaces: 4', ['End', 'Enter'], 'x = 1', 'def f():\n    x = 1\n    pass\n'],
  ];
  it.each(cases)('%s', async (_what, name, text, status, keys, typed, after) => {
    await openText(name, text);
    expect(await page.textContent('.statusbar .st-indent')).toBe(status);
    await press(keys);
    if (typed) await page.keyboard.type(typed, { delay: 10 });
    await expect.poll(editorText).toBe(after);
  });

  it('opens an indented line between braces typed in a new document, with tabs', async () => {
    await page.click(EDITOR);
    expect(await page.textContent('.statusbar .st-indent')).toBe('Tabs');
    await page.keyboard.type('f() {', { delay: 10 });
    await page.keyboard.press('Enter');
    await expect.poll(caretView).toEqual(['f() {\n\t|\n}', '']);
  });

  it('changes the unit from the status bar', async () => {
    await openText('pick.js', 'a\n    b\n');
    await page.click('.statusbar .st-indent');
    await page.click('.overlay .pick-row:has(.pick-label:text-is("2 spaces"))');
    await expect.poll(() => page.textContent('.statusbar .st-indent')).toBe('Spaces: 2');
    await page.click(EDITOR);
    await page.keyboard.press('Control+Home');
    await page.keyboard.press('Tab');
    await expect.poll(editorText).toBe('  a\n    b\n');
  });
});
