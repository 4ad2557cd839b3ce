// Several cursors and column selections in Chromium against the real host, with real keys and
// the mouse: cursors made by Ctrl+click, by the next-occurrence chord and by column selection
// (Shift+Alt+arrows, Alt+drag over ragged lines); typing, deleting, pasting a line per cursor,
// Home/End and word moves at every cursor, one Undo per action, Escape back to one cursor; the
// same in a windowed long text; and a look at the drawn cursors in several skins.
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedDrive } from './harness';
import { openTextFromDrive, runCommand } from './page-actions';

const served = useServedDrive('orveli-cursors-e2e-');
let page: Page;

beforeEach(async () => {
  page = served.page;
  await served.browser.grantPermissions(['clipboard-read', 'clipboard-write']);
});

const EDITOR = '.editor-host .ed-ta';
const SHOTS = 'build/screenshots';
// Keys at several cursors act in a task right after the key, so checks wait for the text.
const editorText = (): Promise<string> => page.inputValue(EDITOR);
const caretCount = (): Promise<number> => page.locator('.editor-host .ed-mcaret').count();

const openText = (name: string, text: string): Promise<void> => openTextFromDrive(page, served.drive, name, text);

async function press(keys: readonly string[]): Promise<void> {
  for (const key of keys) {
    if (key.startsWith('type:')) await page.keyboard.type(key.slice(5));
    else await page.keyboard.press(key);
  }
}

// The page point of 0-based `line` and visual column `col` of the drawn text (its cell's left
// edge, mid-height), measured on the drawn characters of line 0.
async function cellPoint(line: number, col: number): Promise<{ x: number; y: number }> {
  return page.$eval(
    '.editor-host .ed-hl-view',
    (view, [line, col]) => {
      const first = [...view.children].find((el) => !(el as HTMLElement).hidden)!;
      const walker = document.createTreeWalker(first, NodeFilter.SHOW_TEXT);
      const node = walker.nextNode()!;
      const range = document.createRange();
      range.setStart(node, 0);
      range.setEnd(node, 1);
      const cell = range.getBoundingClientRect();
      return { x: cell.left + col * cell.width + 1, y: cell.top + (line + 0.5) * parseFloat(getComputedStyle(view).lineHeight) };
    },
    [line, col] as const,
  );
}

async function ctrlClick(line: number, col: number): Promise<void> {
  const p = await cellPoint(line, col);
  await page.keyboard.down('Control');
  await page.mouse.click(p.x, p.y);
  await page.keyboard.up('Control');
}

const CODE = 'let a = 1;\nlet b = 2;\nlet c = 3;\n';
const FOO = 'foo(1);\nfoo(2);\nfoo(3);\n';

describe('several cursors', () => {
  // [what, text, keys that make the cursors, keys that act, text after, text after one Undo]
  const cases: [string, string, string[], string[], string, string][] = [
    ['three cursors typing (Shift+Alt+Down)', CODE, ['Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown'], ['type:var '], 'var let a = 1;\nvar let b = 2;\nvar let c = 3;\n', CODE],
    ['three cursors deleting (next occurrence)', FOO, ['Control+Shift+D', 'Control+Shift+D', 'Control+Shift+D'], ['Backspace'], '(1);\n(2);\n(3);\n', FOO],
    ['Backspace and Delete at three carets', CODE, ['End', 'Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown', 'ArrowLeft'], ['Backspace', 'Delete'], 'let a = \nlet b = \nlet c = \n', 'let a = ;\nlet b = ;\nlet c = ;\n'],
    ['Enter keeps each line\'s indentation', '  a\n\tb\n', ['Shift+Alt+ArrowDown', 'End'], ['Enter', 'type:x'], '  a\n  x\n\tb\n\tx\n', '  a\n  \n\tb\n\t\n'],
    ['End and word moves act at every cursor', CODE, ['Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown'], ['End', 'Control+ArrowLeft', 'type:=', 'Home', 'type:#'], '#let a = =1;\n#let b = =2;\n#let c = =3;\n', 'let a = =1;\nlet b = =2;\nlet c = =3;\n'],
    ['Shift+End selects at every cursor, typing replaces each', CODE, ['Control+ArrowRight', 'Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown'], ['Shift+End', 'type:!'], 'let!\nlet!\nlet!\n', CODE],
  ];
  it.each(cases)('%s', async (_what, text, make, act, after, undone) => {
    await openText('cursors.txt', text);
    await press(make);
    await press(act);
    await expect.poll(editorText).toBe(after);
    await page.keyboard.press('Control+z');
    await expect.poll(editorText).toBe(undone);
  });

  it('pastes one line per cursor when the counts match, the whole text otherwise; one Undo each', async () => {
    await openText('paste.txt', CODE);
    await press(['End', 'Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown']);
    await page.evaluate(() => navigator.clipboard.writeText(' // one\n // two\n // three\n'));
    await page.keyboard.press('Control+v');
    await expect.poll(editorText).toBe('let a = 1; // one\nlet b = 2; // two\nlet c = 3; // three\n');
    await page.evaluate(() => navigator.clipboard.writeText('<\n>'));
    await page.keyboard.press('Control+v');
    await expect.poll(editorText).toBe('let a = 1; // one<\n>\nlet b = 2; // two<\n>\nlet c = 3; // three<\n>\n');
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+z');
    await expect.poll(editorText).toBe(CODE);
  });

  it('copies every selection, joined by line breaks, and cuts them in one step', async () => {
    await openText('copy.txt', FOO);
    await press(['Control+Shift+D', 'Control+Shift+D', 'Control+Shift+D']);
    await page.keyboard.press('Control+x');
    await expect.poll(editorText).toBe('(1);\n(2);\n(3);\n');
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe('foo\nfoo\nfoo');
    await page.keyboard.press('Control+z');
    await expect.poll(editorText).toBe(FOO);
  });

  it('adds and takes away cursors with Ctrl+click, draws each, and Escape keeps the main one', async () => {
    await openText('click.txt', CODE);
    await ctrlClick(1, 4);
    await ctrlClick(2, 4);
    await ctrlClick(2, 10);
    expect(await caretCount()).toBe(4);
    // A Ctrl+click on a cursor takes it away.
    await ctrlClick(2, 10);
    expect(await caretCount()).toBe(3);
    await page.keyboard.type('_');
    await expect.poll(editorText).toBe('_let a = 1;\nlet _b = 2;\nlet _c = 3;\n');
    await page.keyboard.press('Escape');
    expect(await caretCount()).toBe(0);
    await page.keyboard.type('=');
    // The last cursor added is the main one.
    await expect.poll(editorText).toBe('_let a = 1;\nlet _b = 2;\nlet _=c = 3;\n');
    await page.keyboard.press('Control+z');
    await expect.poll(editorText).toBe('_let a = 1;\nlet _b = 2;\nlet _c = 3;\n');
  });

  it('has its chords in the Edit menu and selects every occurrence from the palette', async () => {
    await openText('menu.txt', FOO + 'bar(foo);\n');
    await page.click('.topmenu .mb:text-is("Edit")');
    const row = (title: string) => page.textContent(`.menu-drop .menu-item:has(.mi-title:text-is("${title}")) .mi-keys`);
    expect(await row('Add next occurrence')).toBe('Ctrl+Shift+D');
    expect(await row('Select all occurrences')).toBe('Ctrl+Shift+A');
    await page.keyboard.press('Escape');
    await page.click(EDITOR);
    await page.keyboard.press('Control+Home');
    await runCommand(page, 'Select all occurrences');
    await expect.poll(caretCount).toBe(4);
    await page.keyboard.type('g');
    await expect.poll(editorText).toBe('g(1);\ng(2);\ng(3);\nbar(g);\n');
  });
});

describe('column selection', () => {
  // Ragged lines: a tab (to column 4), a short line, an empty line.
  const RAGGED = 'abcdefgh\n\tXYZW\nab\n\nabcdefgh\n';

  it('Alt+drag over ragged lines selects a rectangle of columns; typing replaces each line\'s part', async () => {
    await openText('ragged.txt', RAGGED);
    const from = await cellPoint(0, 3);
    const to = await cellPoint(4, 6);
    await page.keyboard.down('Alt');
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2);
    await page.mouse.move(to.x, to.y);
    await page.mouse.up();
    await page.keyboard.up('Alt');
    // The menus stay shut after Alt.
    expect(await page.$('.menu-drop')).toBeNull();
    // Lines 2 and 3 end left of the rectangle: no cursor there. The tab spans columns 0-3 and
    // column 3 is nearer its end, so line 1 loses the X and Y of columns 4 and 5.
    expect(await caretCount()).toBe(3);
    await page.keyboard.type('#');
    await expect.poll(editorText).toBe('abc#gh\n\t#ZW\nab\n\nabc#gh\n');
    await page.keyboard.press('Control+z');
    await expect.poll(editorText).toBe(RAGGED);
  });

  it('Shift+Alt+arrows grow a rectangle; one of no width gives short lines a caret at their end', async () => {
    await openText('keys.txt', RAGGED);
    await press(['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight']);
    await press(['Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown']);
    await page.keyboard.type('|');
    await expect.poll(editorText).toBe('abcde|fgh\n\tX|YZW\nab|\n|\nabcde|fgh\n');
    await page.keyboard.press('Control+z');
    await press(['Escape', 'Control+Home', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight']);
    await press(['Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown', 'Shift+Alt+ArrowRight', 'Shift+Alt+ArrowRight']);
    await page.keyboard.type('-');
    await expect.poll(editorText).toBe('abcde-h\n\tX-W\nab\n\nabcde-h\n');
  });
});

describe('in a windowed long text', () => {
  it('types at three cursors and takes it back with one Undo', async () => {
    const text = Array.from({ length: 1500 }, (_, i) => `line ${i}`).join('\n') + '\n';
    await openText('long.txt', text);
    await press(['Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown', 'type:>> ']);
    expect(await caretCount()).toBe(3);
    await page.keyboard.press('Control+s');
    await expect.poll(() => readFileSync(join(served.drive, 'long.txt'), 'utf8')).toBe('>> line 0\n>> line 1\n>> line 2\n' + text.split('\n').slice(3).join('\n'));
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+s');
    await expect.poll(() => readFileSync(join(served.drive, 'long.txt'), 'utf8')).toBe(text);
  });
});

describe('the look', () => {
  it('draws three cursors and a column selection in each house skin', async () => {
    mkdirSync(SHOTS, { recursive: true });
    await openText('look.js', 'function add(a, b) {\n\treturn a + b;\n}\nconst x = add(1, 2);\nconst y = add(3, 4);\nconst z = add(5, 6);\n');
    for (const skin of ['first', 'second']) {
      await page.click(EDITOR);
      await press(['Control+Home', 'End', 'Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown']);
      await ctrlClick(3, 10);
      await press(['Control+Shift+D', 'Control+Shift+D']);
      await expect.poll(caretCount).toBe(6);
      expect(await page.locator('.editor-host .ed-msel').count()).toBeGreaterThanOrEqual(2);
      await page.locator('.editor-host .ed').screenshot({ path: `${SHOTS}/multi-cursor-${skin}.png` });
      await page.keyboard.press('Escape');
      expect(await caretCount()).toBe(0);
      // A column selection over lines 3-5, columns 6 to 16.
      await press(['Control+Home', 'ArrowDown', 'ArrowDown', 'ArrowDown', ...Array(6).fill('ArrowRight'), 'Shift+Alt+ArrowDown', 'Shift+Alt+ArrowDown', ...Array(10).fill('Shift+Alt+ArrowRight')]);
      await expect.poll(caretCount).toBe(3);
      await page.locator('.editor-host .ed').screenshot({ path: `${SHOTS}/column-selection-${skin}.png` });
      await page.keyboard.press('Escape');
      await page.keyboard.press('Control+Shift+B');
    }
  });
});
