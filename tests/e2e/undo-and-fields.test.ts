// Undo, Redo and the text fields in Chromium against the real host: a command's edit is its
// own Undo step after typing (in a short text and in a windowed long one), typed lines come
// back one at a time, Redo works from the keys, the palette and the menu, and the editing
// chords in every text field act on that field and never on the document.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedDrive } from './harness';
import { openFromDrive, runCommand } from './page-actions';

const served = useServedDrive('orveli-undo-e2e-');
const sandbox = served.drive;
let page: Page;

beforeEach(async () => {
  page = served.page;
  await served.browser.grantPermissions(['clipboard-read', 'clipboard-write']);
});

const EDITOR = '.editor-host .ed-ta';
const tabName = () => page.textContent('.tabs .tab.on .tab-name');
const editorText = () => page.inputValue(EDITOR);

// The whole document as the file holds it once saved (a windowed editor holds only a part).
async function savedText(name: string): Promise<string> {
  await page.keyboard.press('Control+s');
  await expect.poll(tabName).toBe(name);
  return readFileSync(join(sandbox, name), 'utf8');
}

// A messy JavaScript text (Format code re-indents it) of `lines` lines, ending in a line break.
const messy = (lines: number): string =>
  ['function f(a) {', 'if (a) {', 'return [a];', '}', '}', ...Array.from({ length: lines - 5 }, (_, i) => `let v${i} = f(${i});`)].join('\n') + '\n';

describe('undo after typing', () => {
  // Typed on the empty last line; each command then acts at the caret or on the whole text.
  const TYPED = '    return ab';
  const commands: [string, () => Promise<void>][] = [
    ['Format code', () => page.keyboard.press('Control+Shift+F')],
    ['Duplicate line', () => page.keyboard.press('Control+d')],
    ['Toggle line comment', () => page.keyboard.press('Control+/')],
    ['Delete line', () => page.keyboard.press('Control+Shift+K')],
    ['outdent (Shift+Tab)', () => page.keyboard.press('Shift+Tab')],
    ['Convert indentation to tabs', () => runCommand(page, 'Convert indentation to tabs')],
    [
      'Paste',
      async () => {
        await page.evaluate(() => navigator.clipboard.writeText('PASTED'));
        await page.keyboard.press('Control+v');
      },
    ],
    [
      'Replace',
      async () => {
        await page.keyboard.press('Control+h');
        await page.fill('.searchbar .search-in >> nth=0', 'return');
        await page.fill('.searchbar .search-in >> nth=1', 'yield');
        await expect.poll(() => page.textContent('.searchbar .search-count')).toMatch(/^1 \/ 2$/);
        await page.click('.searchbar .btn:text-is("Replace")');
        await expect.poll(() => page.textContent('.searchbar .search-count')).toMatch(/^1 \/ 1$/);
        await page.keyboard.press('Escape');
      },
    ],
    [
      'Replace all',
      async () => {
        await page.keyboard.press('Control+h');
        await page.fill('.searchbar .search-in >> nth=0', 'return');
        await page.fill('.searchbar .search-in >> nth=1', 'yield');
        await page.click('.searchbar .btn:text-is("Replace all")');
        await expect.poll(() => page.textContent('.toast')).toBe('Replaced 2 occurrences');
        await page.keyboard.press('Escape');
      },
    ],
  ];
  const modes: [string, number][] = [
    ['a short text', 8],
    ['a windowed long text', 1500],
  ];
  for (const [mode, lines] of modes) {
    it.each(commands)(`one Undo after typing and %s gives back exactly the typed text (${mode})`, async (_command, run) => {
      const name = `undo-${lines}.js`;
      const base = messy(lines);
      writeFileSync(join(sandbox, name), base);
      await openFromDrive(page, name);
      await page.click(EDITOR);
      await page.keyboard.press('Control+End');
      await page.keyboard.type(TYPED, { delay: 10 });
      await run();
      const commanded = await savedText(name);
      expect(commanded).not.toBe(base + TYPED);

      await page.click('.undo-btn');
      expect(await savedText(name)).toBe(base + TYPED);
      await page.click('.undo-btn');
      expect(await savedText(name)).toBe(base);
      await page.keyboard.press('Control+y');
      await page.keyboard.press('Control+y');
      expect(await savedText(name)).toBe(commanded);
    });
  }

  it('takes typed lines back at most one line per Undo', async () => {
    await page.click(EDITOR);
    await page.keyboard.type('one\ntwo\nthree', { delay: 10 });
    const seen: string[] = [];
    for (let i = 0; i < 3; i++) {
      await page.keyboard.press('Control+z');
      seen.push(await editorText());
    }
    expect(seen).toEqual(['one\ntwo\n', 'one\n', '']);
  });

  // Playwright types a character the keyboard has no key for as inserted text, as an input
  // method's commit arrives: right behind a typed key, before that key has landed.
  it('keeps text inserted without a key in its place among typed keys, one step with them', async () => {
    await page.click(EDITOR);
    await page.keyboard.type('aünïb €c // ünïcode €');
    await expect.poll(editorText).toBe('aünïb €c // ünïcode €');
    await page.keyboard.press('Control+z');
    expect(await editorText()).toBe('');
  });

  it('starts a new step after a pause in typing', async () => {
    await page.click(EDITOR);
    await page.keyboard.type('first');
    await page.waitForTimeout(1300);
    await page.keyboard.type(' second');
    await page.keyboard.press('Control+z');
    expect(await editorText()).toBe('first');
  });
});

describe('redo', () => {
  const entryPoints: [string, () => Promise<void>][] = [
    ['Ctrl+Y', () => page.keyboard.press('Control+y')],
    ['Ctrl+Shift+Z', () => page.keyboard.press('Control+Shift+Z')],
    ['the palette (whose filter is a text field)', () => runCommand(page, 'Redo')],
    [
      'the Edit menu',
      async () => {
        await page.click('.topmenu .mb:text-is("Edit")');
        await page.click('.menu-drop .menu-item:has(.mi-title:text-is("Redo"))');
      },
    ],
  ];
  it.each(entryPoints)('brings an undone edit back from %s', async (_entry, redo) => {
    await page.click(EDITOR);
    await page.keyboard.type('kept text');
    await page.keyboard.press('Control+z');
    expect(await editorText()).toBe('');
    await redo();
    await expect.poll(editorText).toBe('kept text');
  });
});

describe('text fields', () => {
  // Each field: how to reach it with the focus in it, and how to leave it again.
  const fields: [string, () => Promise<void>, string][] = [
    ['the find field', () => page.keyboard.press('Control+f'), 'Escape'],
    [
      'the replace field',
      async () => {
        await page.keyboard.press('Control+h');
        await page.focus('.searchbar .search-in >> nth=1');
      },
      'Escape',
    ],
    [
      "the file browser's path bar",
      async () => {
        await page.keyboard.press('Control+o');
        await page.focus('.fb-path');
      },
      'Escape',
    ],
    ['a dialog input (Go to line)', () => page.keyboard.press('Control+g'), 'Escape'],
    ["the palette's filter", () => page.keyboard.press('Control+Shift+P'), 'Escape'],
    [
      'the keymap editor',
      async () => {
        await runCommand(page, 'Edit keyboard shortcuts');
        await page.focus('.keymap-ta');
      },
      'Escape',
    ],
  ];
  it.each(fields)('Ctrl+A, a key, Ctrl+Z and the clipboard chords in %s leave the document as it was', async (_field, reach, leave) => {
    await page.click(EDITOR);
    await page.keyboard.type('typed text');
    await reach();
    const field = page.locator(':focus');
    await page.keyboard.type('abc');
    await page.keyboard.press('Control+a');
    await page.keyboard.press('Control+c');
    await page.keyboard.type('Z');
    expect(await field.inputValue()).toBe('Z');
    await page.keyboard.press('Control+v');
    expect(await field.inputValue()).toMatch(/^Z.+/);
    for (let i = 0; i < 4; i++) await page.keyboard.press('Control+z');
    expect(await editorText()).toBe('typed text');
    await page.keyboard.press(leave);
    await page.keyboard.press(leave);
    expect(await editorText()).toBe('typed text');
    expect(await tabName()).toBe('* Untitled');
  });
});
