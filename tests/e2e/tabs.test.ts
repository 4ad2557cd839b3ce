// Tabs in Chromium against the real host, on a sandbox drive D: moving between tabs with the
// keyboard (row order, last used, nth) and with a changed keymap, forty tabs that all stay
// readable and reachable, the list of open tabs, full paths in tooltips and the title,
// opened files showing their first line, and the empty window saying what to press.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedDrive } from './harness';
import { openFromDrive } from './page-actions';

const served = useServedDrive('orveli-tabs-e2e-');
const sandbox = served.drive;
let page: Page;
beforeEach(() => {
  page = served.page;
});

const SHOTS = 'build/screenshots';
mkdirSync(SHOTS, { recursive: true });

const tabNames = () => page.locator('.tabs .tab-name').allTextContents();
const activeIndex = () => page.$eval('.tabs', (row) => [...row.children].findIndex((tab) => tab.classList.contains('on')));

/** Writes `text` to `folder/name` on drive D and opens it through Ctrl+O and the path bar. */
async function openFile(name: string, text: string, folder: string[] = []): Promise<void> {
  mkdirSync(join(sandbox, ...folder), { recursive: true });
  writeFileSync(join(sandbox, ...folder, name), text);
  const tabs = await page.locator('.tabs .tab').count();
  await openFromDrive(page, name, folder);
  // A second file of the same name is active by name before its tab is.
  await expect.poll(() => page.locator('.tabs .tab').count()).toBe(tabs + 1);
  expect(await page.textContent('.tabs .tab.on .tab-name')).toBe(name);
}

/** Opens a.txt, b.txt, c.txt, d.txt in that order (d is shown). */
async function openFour(): Promise<void> {
  for (const name of ['a.txt', 'b.txt', 'c.txt', 'd.txt']) await openFile(name, `${name}\n`);
  // The first tab is the start's empty Untitled; it goes, so the row is a b c d.
  await page.locator('.tabs .tab').first().locator('.tab-x').click();
  expect(await tabNames()).toEqual(['a.txt', 'b.txt', 'c.txt', 'd.txt']);
}

const activeName = () => page.textContent('.tabs .tab.on .tab-name');

describe('moving between tabs from the keyboard', () => {
  it('follows the row with Ctrl+PageDown / Ctrl+PageUp (wrapping) and jumps with Alt+number', async () => {
    await openFour();
    const steps: [string, string][] = [
      ['Control+PageDown', 'a.txt'],
      ['Control+PageDown', 'b.txt'],
      ['Control+PageUp', 'a.txt'],
      ['Control+PageUp', 'd.txt'],
      ['Alt+2', 'b.txt'],
      ['Alt+4', 'd.txt'],
      // No ninth tab: nothing changes.
      ['Alt+9', 'd.txt'],
      ['Alt+1', 'a.txt'],
    ];
    const seen: string[] = [];
    for (const [chord] of steps) {
      await page.keyboard.press(chord);
      seen.push((await activeName())!);
    }
    expect(seen).toEqual(steps.map(([, name]) => name));
    // The keys go to the editor of the tab shown.
    await page.keyboard.type('x');
    await expect.poll(activeName).toBe('* a.txt');
  });

  it('goes to the last used tab with Ctrl+Tab, further back while Ctrl stays down, and reorders on release', async () => {
    await openFour();
    await page.keyboard.press('Alt+2'); // recent order now b d c a
    await page.keyboard.press('Control+Tab');
    expect(await activeName()).toBe('d.txt');
    await page.keyboard.press('Control+Tab');
    expect(await activeName()).toBe('b.txt');

    await page.keyboard.down('Control');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    expect(await activeName()).toBe('c.txt');
    await page.keyboard.press('Shift+Tab');
    expect(await activeName()).toBe('d.txt');
    await page.keyboard.up('Control');
    // d is now the latest, b the one before.
    await page.keyboard.press('Control+Tab');
    expect(await activeName()).toBe('b.txt');
    // Backwards from the start of a run is the tab used longest ago.
    await page.keyboard.press('Control+Shift+Tab');
    expect(await activeName()).toBe('a.txt');
  });

  it('uses the chords of a changed keymap, and the palette and the Files menu list the commands', async () => {
    await page.evaluate(() => localStorage.setItem('ambrette.keymap', JSON.stringify({ 'tab.next': ['F6'], 'tab.3': ['Ctrl+K'] })));
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    await openFour();
    await page.keyboard.press('F6');
    expect(await activeName()).toBe('a.txt');
    await page.keyboard.press('Control+k');
    expect(await activeName()).toBe('c.txt');
    // The default chord is gone with the override.
    await page.keyboard.press('Control+PageDown');
    expect(await activeName()).toBe('c.txt');

    await page.keyboard.press('F9');
    const files = await page.locator('.menu-item').evaluateAll((rows) => rows.map((row) => `${row.querySelector('.mi-title')?.textContent}|${row.querySelector('.mi-keys')?.textContent}`));
    expect(files).toEqual(expect.arrayContaining(['Next tab|F6', 'Previous tab|Ctrl+PageUp', 'Last used tab|Ctrl+Tab', 'Go to tab 3|Ctrl+K', 'Go to tab 9|Alt+9', 'List open tabs|']));
    await page.keyboard.press('Escape');

    await page.keyboard.press('Control+Shift+P');
    await page.keyboard.type('previous tab');
    await page.keyboard.press('Enter');
    expect(await activeName()).toBe('b.txt');
  });
});

describe('forty tabs', () => {
  it('keeps every tab readable and reachable: shown in full when active, by keys, wheel and the list', async () => {
    for (let i = 1; i < 40; i++) await page.keyboard.press('Control+n');
    expect(await tabNames()).toHaveLength(40);
    await page.screenshot({ path: `${SHOTS}/tabs-forty.png` });

    // Each tab in turn, from the first, by Ctrl+PageDown: wide enough and wholly in the row.
    await page.keyboard.press('Alt+1');
    const boxes: { index: number; width: number; inside: boolean }[] = [];
    for (let i = 0; i < 40; i++) {
      boxes.push(
        await page.$eval('.tabs', (row) => {
          const tabs = [...row.children];
          const index = tabs.findIndex((tab) => tab.classList.contains('on'));
          const box = row.getBoundingClientRect();
          const rect = tabs[index]!.getBoundingClientRect();
          return { index, width: rect.width, inside: rect.left >= box.left - 0.5 && rect.right <= box.right + 0.5 };
        }),
      );
      await page.keyboard.press('Control+PageDown');
    }
    expect(boxes.map((box) => box.index)).toEqual([...Array(40).keys()]);
    expect(boxes.filter((box) => box.width < 60 || !box.inside)).toEqual([]);

    // The wheel turns the row.
    await page.keyboard.press('Alt+1');
    expect(await page.$eval('.tabs', (row) => row.scrollLeft)).toBe(0);
    await page.hover('.tabs .tab.on');
    await page.mouse.wheel(0, 600);
    await expect.poll(() => page.$eval('.tabs', (row) => row.scrollLeft)).toBeGreaterThan(300);
    // Activating a tab by the mouse leaves the row where the wheel put it.
    const before = await page.$eval('.tabs', (row) => row.scrollLeft);
    const visible = await page.$eval('.tabs', (row) => {
      const box = row.getBoundingClientRect();
      return [...row.children].findIndex((tab) => tab.getBoundingClientRect().left > box.left + 20);
    });
    await page.locator('.tabs .tab').nth(visible).click({ position: { x: 10, y: 8 } });
    expect(await activeIndex()).toBe(visible);
    expect(await page.$eval('.tabs', (row) => row.scrollLeft)).toBe(before);

    // The list at the row's end reaches any tab.
    await page.click('.tab-list-btn');
    const rows = page.locator('.dialog[aria-label="Open tabs"] .pick-row');
    expect(await rows.count()).toBe(40);
    await page.screenshot({ path: `${SHOTS}/tabs-list.png` });
    await rows.nth(34).scrollIntoViewIfNeeded();
    await rows.nth(34).click();
    expect(await activeIndex()).toBe(34);
  });
});

describe('names and paths', () => {
  it('shows the full path as the tooltip and the telling folder in the title when two files share a name', async () => {
    await openFile('notes.txt', 'one\n', ['work', 'alpha']);
    expect(await page.title()).toBe('notes.txt - Orveli');
    await openFile('notes.txt', 'two\n', ['work', 'beta']);
    expect(await page.title()).toBe('notes.txt \u2014 beta - Orveli');
    const tips = await page.locator('.tabs .tab').evaluateAll((tabs) => tabs.map((tab) => tab.getAttribute('title')));
    expect(tips).toEqual(['Untitled', join(sandbox, 'work', 'alpha', 'notes.txt'), join(sandbox, 'work', 'beta', 'notes.txt')]);
    await page.keyboard.press('Alt+2');
    expect(await page.title()).toBe('notes.txt \u2014 alpha - Orveli');
  });
});

describe('opening a file', () => {
  it.each([
    { label: 'a short file', lines: 300 },
    { label: 'a file long enough to be shown through a window of lines', lines: 30_000 },
  ])('shows $label from its first line with the caret there', async ({ lines }) => {
    const text = Array.from({ length: lines }, (_, i) => `line ${i + 1}`).join('\n');
    await openFile(`top-${lines}.txt`, text);
    expect(await page.textContent('.st-lncol')).toBe('Ln 1, Col 1');
    const view = await page.$eval('.ed-ta', (ta) => ({ start: (ta as HTMLTextAreaElement).selectionStart, focused: document.activeElement === ta }));
    expect(view).toEqual({ start: 0, focused: true });
    // The first line is drawn at the top of the editor.
    const firstLine = await page.evaluate(() => {
      const host = document.querySelector('.editor-host')!.getBoundingClientRect();
      const number = [...document.querySelectorAll('.editor-host .ed-gutter-inner *')].find((cell) => cell.children.length === 0 && cell.textContent === '1');
      return number ? number.getBoundingClientRect().top - host.top : null;
    });
    expect(firstLine).not.toBeNull();
    expect(firstLine!).toBeLessThan(40);
    // Typing starts at the top.
    await page.keyboard.type('X');
    await expect.poll(() => page.textContent('.st-lncol')).toBe('Ln 1, Col 2');
  });
});

describe('the empty window', () => {
  it('says what to press, from the keymap in force and in the interface language', async () => {
    await page.evaluate(() => {
      localStorage.setItem('ambrette.keymap', JSON.stringify({ 'file.new': ['Ctrl+Alt+N'] }));
      localStorage.setItem('ambrette.lang', JSON.stringify('de'));
    });
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    await page.keyboard.press('Control+w');
    const rows = await page.locator('.empty-state .empty-row').evaluateAll((all) =>
      all.map((row) => `${row.querySelector('.empty-title')?.textContent}|${row.querySelector('.empty-keys')?.textContent}`),
    );
    expect(await page.textContent('.empty-head')).toBe('Kein Dokument geöffnet.');
    expect(rows[0]).toBe('Neu|Ctrl+Alt+N');
    expect(rows[1]).toMatch(/\|Ctrl\+O$/);
    expect(await page.locator('.tab-list-btn').isVisible()).toBe(false);
    await page.screenshot({ path: `${SHOTS}/empty-window.png` });
    // Its lines are buttons too.
    await page.locator('.empty-state .empty-row').first().click();
    expect(await tabNames()).toHaveLength(1);
    expect(await page.locator('.empty-state').count()).toBe(0);
  });
});
