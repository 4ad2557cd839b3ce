// The keyboard in menus and dialogs, in Chromium against the real host: a resting pointer
// never takes the menu's item from the arrow keys, Alt and Alt with an access key open the
// menus, the View menu shows its toggles' state, a click on a dialog's title, text or
// backdrop leaves its keys working, and a double click chooses in every picker.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedDrive } from './harness';

const served = useServedDrive('orveli-keys-e2e-');
const sandbox = served.drive;
let page: Page;
beforeEach(() => {
  page = served.page;
});

const SHOTS = 'build/screenshots';
mkdirSync(SHOTS, { recursive: true });

const currentItem = () => page.textContent('.menu-item.on .mi-title');
const currentMenu = () => page.textContent('.menu-name.on');
const tabNames = () => page.locator('.tabs .tab-name').allTextContents();
const toast = () => page.textContent('.toast');

/** The centre of the `index`th row of the open drop-down. */
async function rowCentre(index: number): Promise<{ x: number; y: number }> {
  const box = (await page.locator('.menu-item').nth(index).boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

describe('the menus and the keyboard', () => {
  it('keeps the arrow keys\' item under a resting pointer; only a moving pointer takes it', async () => {
    await page.keyboard.press('F9');
    const third = await rowCentre(2);
    await page.mouse.move(third.x, third.y);
    expect(await currentItem()).toBe('Recent files');
    // The rows are drawn again under the resting pointer at every key.
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowDown');
    await page.waitForTimeout(150);
    expect(await currentItem()).toBe('Reopen with encoding...');
    await page.keyboard.press('ArrowUp');
    await page.waitForTimeout(150);
    expect(await currentItem()).toBe('Save as...');
    // Another menu opens under the same resting pointer at its first item.
    await page.keyboard.press('ArrowRight');
    await page.waitForTimeout(150);
    expect([await currentMenu(), await currentItem()]).toEqual(['Edit', 'Undo']);
    await page.keyboard.press('ArrowDown');
    await page.waitForTimeout(150);
    expect(await currentItem()).toBe('Redo');
    await page.mouse.move(third.x, third.y + 3);
    expect(await currentItem()).toBe('Cut');
    await page.keyboard.press('Escape');
  });

  it('opens the menus with Alt alone and a menu with Alt and its access key; a bound Alt chord keeps its command', async () => {
    // The access letters are marked in the top bar while Alt is down, and only then.
    await page.keyboard.down('Alt');
    expect(await page.locator('body.alt-held .topmenu .mb u.access').allTextContents()).toEqual(['F', 'E', 'a', 'V', 'L', 'C', 'H']);
    await page.keyboard.press('Shift');
    await page.keyboard.up('Alt');
    expect(await page.locator('.topmenu .mb u').count()).toBe(0);
    // Alt with another key between opens nothing.
    expect(await page.locator('.menu-overlay').count()).toBe(0);

    await page.keyboard.press('Alt');
    await page.waitForSelector('.menu-overlay');
    expect(await currentMenu()).toBe('Files');
    // Alt alone again closes them.
    await page.keyboard.press('Alt');
    await page.waitForSelector('.menu-overlay', { state: 'detached' });

    await page.keyboard.press('Alt+v');
    expect(await currentMenu()).toBe('View');
    await page.keyboard.press('Alt+h');
    expect(await currentMenu()).toBe('Help');
    await page.keyboard.press('Escape');
    // Alt+S is the skin picker's chord, so Search takes another letter (a).
    await page.keyboard.press('Alt+a');
    expect(await currentMenu()).toBe('Search');
    expect(await page.textContent('.menu-name.on u.access')).toBe('a');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Alt+s');
    await page.waitForSelector('.dialog[aria-label="Skins (live preview)"]');
    expect(await page.locator('.menu-overlay').count()).toBe(0);
    await page.keyboard.press('Escape');

    // Alt as part of a chord does not open the menus when let go.
    await page.keyboard.press('Alt+1');
    await page.waitForTimeout(100);
    expect(await page.locator('.menu-overlay').count()).toBe(0);
  });

  it('shows the View menu\'s toggles with their state', async () => {
    const states = async () => {
      await page.keyboard.press('Alt+v');
      const rows = await page.locator('.menu-item[role="menuitemcheckbox"]').evaluateAll((all) =>
        all.map((row) => `${row.querySelector('.mi-title')?.textContent}:${row.getAttribute('aria-checked')}:${row.querySelector('.mi-check')?.textContent}`),
      );
      return rows;
    };
    expect(await states()).toEqual(['Word wrap:false:', 'Line numbers:true:\u2713', 'Show whitespace:false:']);
    await page.screenshot({ path: `${SHOTS}/menu-view-toggles.png` });
    await page.keyboard.press('Enter'); // Word wrap on
    expect(await toast()).toBe('Word wrap on');
    expect(await states()).toEqual(['Word wrap:true:\u2713', 'Line numbers:true:\u2713', 'Show whitespace:false:']);
    await page.keyboard.press('Escape');
  });
});

/** Where to click in a dialog, and how. */
const spots = {
  title: async () => page.click('.dialog .dlg-title'),
  text: async () => page.click('.dialog .dlg-body', { position: { x: 4, y: 4 } }),
  backdrop: async () => page.mouse.click(8, 700),
};

describe('dialogs keep the keyboard after a click', () => {
  it.each(Object.keys(spots) as (keyof typeof spots)[])('Escape still closes the shortcut list after a click on its %s', async (spot) => {
    await page.keyboard.press('F1');
    await page.waitForSelector('.dialog .help');
    await spots[spot]();
    await page.keyboard.press('Escape');
    await page.waitForSelector('.overlay', { state: 'detached' });
  });

  it('Enter still chooses OK in a prompt after a click on its label', async () => {
    await page.click('.ed-ta');
    await page.keyboard.type('a\nb\nc');
    await page.keyboard.press('Control+g');
    await page.fill('.dialog .input', '2');
    await page.click('.dialog .lbl');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.overlay', { state: 'detached' });
    expect(await page.textContent('.st-lncol')).toBe('Ln 2, Col 1');
  });

  it('an access key still answers the close question after a click on its text', async () => {
    await page.click('.ed-ta');
    await page.keyboard.type('x');
    await page.keyboard.press('Control+w');
    await page.waitForSelector('.dialog .msg');
    await page.click('.dialog .msg');
    await page.keyboard.press('d');
    await page.waitForSelector('.overlay', { state: 'detached' });
    expect(await page.locator('.tabs .tab').count()).toBe(0);
  });

  it('arrows still move a picker\'s row after a click on its title, and typed letters filter', async () => {
    await page.keyboard.press('Control+Shift+P');
    await spots.title();
    await page.keyboard.press('ArrowDown');
    expect(await page.locator('.pick-row.on').getAttribute('data-index')).toBe('1');
    await page.keyboard.type('word wrap');
    expect(await page.inputValue('.pick-in')).toBe('word wrap');
    await page.keyboard.press('Enter');
    expect(await toast()).toBe('Word wrap on');
  });
});

describe('a double click chooses in every picker', () => {
  it('the palette runs the row once, and the second click touches nothing behind', async () => {
    await page.keyboard.press('Control+Shift+P');
    await page.fill('.pick-in', 'word wrap');
    await page.locator('.pick-row').first().dblclick();
    expect(await toast()).toBe('Word wrap on');
    expect(await page.locator('.overlay').count()).toBe(0);
    expect(await page.evaluate(() => localStorage.getItem('ambrette.wordWrap'))).toBe('true');
  });

  it('the palette\'s Open... leaves the file browser it opens untouched by the second click', async () => {
    writeFileSync(join(sandbox, 'keep.txt'), 'keep\n');
    const browserState = async () => {
      await page.waitForSelector('.fb-dlg .fb-list .fb-row');
      await page.waitForTimeout(300);
      const state = await page.evaluate(() => ({
        dialogs: document.querySelectorAll('.fb-dlg').length,
        highlighted: [...document.querySelectorAll('.fb-row.sel')].map((row) => row.textContent),
        focused: document.activeElement?.className,
        path: (document.querySelector('.fb-path') as HTMLInputElement).value,
      }));
      await page.keyboard.press('Escape');
      await page.waitForSelector('.overlay', { state: 'detached' });
      return state;
    };
    await page.keyboard.press('Control+o');
    const byKeys = await browserState();
    await page.keyboard.press('Control+Shift+P');
    await page.fill('.pick-in', 'open...');
    await page.locator('.pick-row').first().dblclick();
    expect(await browserState()).toEqual(byKeys);
  });

  it.each([
    { what: 'document language', open: 'Control+Shift+P', command: 'choose language', row: 'Python', check: async () => expect(await page.textContent('.st-lang')).toBe('Python') },
    { what: 'skins', open: 'F10', command: '', row: 'Corvane Bright', check: async () => expect(await page.evaluate(() => localStorage.getItem('ambrette.skin'))).toBe('"corvane-light"') },
  ])('the $what picker', async ({ open, command, row, check }) => {
    await page.keyboard.press(open);
    if (command) {
      await page.fill('.pick-in', command);
      await page.keyboard.press('Enter');
    }
    const target = page.locator('.dialog .pick-row', { has: page.locator(`.pick-label:text-is("${row}")`) });
    await target.scrollIntoViewIfNeeded();
    await target.dblclick();
    await page.waitForSelector('.overlay', { state: 'detached' });
    await check();
  });

  it('the open-tabs list and the recent-files list', async () => {
    await page.keyboard.press('Control+n');
    await page.click('.tab-list-btn');
    await page.locator('.dialog .pick-row').first().dblclick();
    await page.waitForSelector('.overlay', { state: 'detached' });
    expect(await page.$eval('.tabs', (tabs) => [...tabs.children].findIndex((tab) => tab.classList.contains('on')))).toBe(0);

    writeFileSync(join(sandbox, 'recent.txt'), 'recent\n');
    await page.keyboard.press('Control+o');
    await page.waitForSelector('.fb-dlg .fb-list');
    await page.fill('.fb-path', 'D:\\');
    await page.press('.fb-path', 'Enter');
    // The folder's own listing, not the start folder's that it replaces: the row stays put.
    await expect
      .poll(async () => {
        const row = await page.waitForSelector('.fb-list .fb-row:has(.fb-nm:text-is("recent.txt"))');
        await page.waitForTimeout(300);
        return row.evaluate((el) => el.isConnected);
      })
      .toBe(true);
    // The file browser: a double click on a file opens it.
    await page.locator('.fb-row', { has: page.locator('.fb-nm:text-is("recent.txt")') }).dblclick();
    await page.waitForSelector('.fb-dlg', { state: 'detached' });
    // The dialog closes before the file's bytes arrive.
    await expect.poll(tabNames).toEqual(['Untitled', 'Untitled', 'recent.txt']);
    await page.keyboard.press('Control+w');
    await page.keyboard.press('Control+Shift+P');
    await page.fill('.pick-in', 'recent files');
    await page.keyboard.press('Enter');
    await page.locator('.dialog[aria-label="Recent files"] .pick-row').first().dblclick();
    await page.waitForSelector('.overlay', { state: 'detached' });
    await expect.poll(tabNames).toEqual(['Untitled', 'Untitled', 'recent.txt']);
  });
});
