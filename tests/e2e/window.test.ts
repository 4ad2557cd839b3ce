// The whole window in Chromium against the real host: start-up state, the unsaved mark, the
// menu bar, the palette, the shortcut list, the keymap editor, tab closing and Quit.
import { type Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedPage } from './harness';

const served = useServedPage('orveli-e2e-');
let page: Page;
beforeEach(() => {
  page = served.page;
});

const tabNames = () => page.locator('.tabs .tab-name').allTextContents();
const activeTab = () => page.locator('.tabs .tab.on .tab-name').textContent();
const typeInEditor = async (text: string) => {
  await page.click('.ed-ta');
  await page.keyboard.type(text);
};
const dialogButton = (label: string) => page.locator('.overlay .dlg-btns .btn', { hasText: new RegExp(`^${label}$`) });

describe('the window after start', () => {
  it('has one Untitled tab, an empty status and the title "Untitled - Orveli"', async () => {
    expect(await tabNames()).toEqual(['Untitled']);
    expect(await page.textContent('.st-lncol')).toBe('Ln 1, Col 1');
    expect(await page.textContent('.st-len')).toBe('1 lines · 0 chars');
    expect(await page.textContent('.st-enc')).toBe('UTF-8');
    expect(await page.textContent('.st-eol')).toBe('LF');
    expect(await page.title()).toBe('Untitled - Orveli');
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('app');
  });

  it('marks the title while a typed character is there and clears it once it is deleted', async () => {
    await typeInEditor('x');
    await expect.poll(() => page.title()).toBe('* Untitled - Orveli');
    expect(await activeTab()).toBe('* Untitled');
    await page.keyboard.press('Backspace');
    await expect.poll(() => page.title()).toBe('Untitled - Orveli');
    expect(await activeTab()).toBe('Untitled');
  });
});

describe('the menu bar', () => {
  it('opens with F9, reaches View with Right three times and leaves the focus on the root after Escape', async () => {
    await typeInEditor('a');
    await page.keyboard.press('F9');
    await page.waitForSelector('.menu-overlay');
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowRight');
    expect(await page.textContent('.menu-name.on')).toBe('View');
    expect(await page.locator('.menu-item .mi-title').first().textContent()).toBe('Word wrap');
    await page.keyboard.press('Escape');
    expect(await page.locator('.menu-overlay').count()).toBe(0);
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('app');
  });

  it('opens the Search menu when its name is clicked, its drop-down under the name', async () => {
    await page.click('.topmenu .mb:text-is("Search")');
    expect(await page.textContent('.menu-name.on')).toBe('Search');
    const name = await page.locator('.menu-name.on').boundingBox();
    const drop = await page.locator('.menu-drop').boundingBox();
    expect(Math.abs(drop!.x - name!.x)).toBeLessThan(1);
    expect(drop!.y).toBeGreaterThan(name!.y + name!.height);
  });

  it('runs a menu entry chosen with the keyboard', async () => {
    await page.keyboard.press('F9');
    await page.keyboard.press('Enter'); // Files > New
    expect(await tabNames()).toEqual(['Untitled', 'Untitled']);
  });
});

describe('the command palette', () => {
  it.each([
    ['closeall', 'Close all'],
    ['ctrl+g', 'Go to line...'],
  ])('finds %s as "%s"', async (filter, title) => {
    await page.keyboard.press('Control+Shift+P');
    await page.waitForSelector('.overlay .pick-in');
    await page.keyboard.type(filter);
    expect(await page.locator('.overlay .pick-row .pick-label').allTextContents()).toEqual([title]);
  });

  it('runs the chosen command', async () => {
    await page.keyboard.press('Control+Shift+P');
    await page.keyboard.type('closeall');
    await page.keyboard.press('Enter');
    await expect.poll(tabNames).toEqual([]);
    expect(await page.title()).toBe('Orveli');
  });
});

describe('shortcuts', () => {
  it('lists Redo with both of its chords in the shortcut list', async () => {
    await page.keyboard.press('F1');
    const row = page.locator('.help table.keys tr', { has: page.locator('td:text-is("Redo")') });
    expect(await row.locator('td.k').textContent()).toBe('Ctrl+Y  /  Ctrl+Shift+Z');
  });

  it('moves Close tab\'s chord to New when the keymap editor gives New Ctrl+W', async () => {
    // Save's row arrives with opening and saving files; New shows the same move of a chord.
    await page.keyboard.press('Control+Shift+P');
    await page.keyboard.type('keyboard shortcuts');
    await page.keyboard.press('Enter');
    const area = page.locator('.overlay textarea.keymap-ta');
    const keymap = JSON.parse(await area.inputValue()) as Record<string, string[]>;
    expect(keymap['file.close']).toEqual(['Ctrl+W']);
    keymap['file.new'] = ['Ctrl+W'];
    await area.fill(JSON.stringify(keymap, null, 2));
    await dialogButton('Save').click();
    expect(await page.textContent('.toast')).toBe('Shortcuts saved.');
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('ambrette.keymap')))!)).toEqual({ 'file.new': ['Ctrl+W'] });

    await page.keyboard.press('Control+W');
    expect(await tabNames()).toEqual(['Untitled', 'Untitled']);
    await page.keyboard.press('Control+N');
    expect(await tabNames()).toEqual(['Untitled', 'Untitled']);

    await page.keyboard.press('F1');
    const row = (title: string) => page.locator('.help table.keys tr', { has: page.locator(`td:text-is("${title}")`) }).locator('td.k');
    expect(await row('New').textContent()).toBe('Ctrl+W');
    expect(await row('Close tab').textContent()).toBe('-');
  });

  it('gives every command its default keys back when the unchanged text is saved', async () => {
    await page.evaluate(() => localStorage.setItem('ambrette.keymap', JSON.stringify({ 'file.new': ['Ctrl+K'] })));
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    await page.keyboard.press('Control+Shift+P');
    await page.keyboard.type('keyboard shortcuts');
    await page.keyboard.press('Enter');
    await dialogButton('Reset to defaults').click();
    expect(await page.textContent('.toast')).toBe('Shortcuts reset to defaults.');
    await page.keyboard.press('Control+N');
    expect(await tabNames()).toEqual(['Untitled', 'Untitled']);
    await page.keyboard.press('Control+Shift+P');
    await page.keyboard.type('keyboard shortcuts');
    await page.keyboard.press('Enter');
    await dialogButton('Save').click();
    expect(await page.evaluate(() => localStorage.getItem('ambrette.keymap'))).toBe('{}');
  });

  it('does nothing for a chord while a dialog is open', async () => {
    await page.keyboard.press('F1');
    await page.waitForSelector('.overlay');
    await page.keyboard.press('Control+N');
    await page.keyboard.press('Escape');
    expect(await tabNames()).toEqual(['Untitled']);
  });
});

describe('tabs', () => {
  async function openTabs(count: number): Promise<void> {
    for (let i = 1; i < count; i++) await page.keyboard.press('Control+N');
    expect(await page.locator('.tabs .tab').count()).toBe(count);
  }
  /** Gives every tab a different text, so each can be told apart after a close. */
  async function label(): Promise<string[]> {
    const count = await page.locator('.tabs .tab').count();
    const names: string[] = [];
    for (let i = 0; i < count; i++) {
      await page.locator('.tabs .tab').nth(i).dispatchEvent('mousedown', { button: 0 });
      await page.keyboard.type(`tab ${i}`);
      names.push(`tab ${i}`);
    }
    return names;
  }
  const activeText = () => page.evaluate(() => document.querySelector<HTMLTextAreaElement>('.editor-host .ed-ta')?.value);

  it('activates the tab to the right after closing the middle of three, the left one after closing the last', async () => {
    await openTabs(3);
    await label();
    await page.locator('.tabs .tab').nth(1).dispatchEvent('mousedown', { button: 0 });
    await page.keyboard.press('Control+W');
    await dialogButton("Don't save").click();
    expect(await activeText()).toBe('tab 2');

    await page.keyboard.press('Control+N');
    await page.keyboard.type('tab 3');
    await page.locator('.tabs .tab-x').nth(2).click();
    await dialogButton("Don't save").click();
    expect(await activeText()).toBe('tab 2');
    expect(await page.locator('.tabs .tab').count()).toBe(2);
  });

  it('forgets the oldest of 21 closed tabs', async () => {
    await page.click('.ed-ta');
    for (let i = 1; i <= 21; i++) {
      await page.keyboard.press('Control+N');
      await page.keyboard.type(`closed ${i}`);
      await page.keyboard.press('Control+W');
      await page.keyboard.press('d'); // Don't save
    }
    for (let i = 21; i >= 2; i--) {
      await page.keyboard.press('Control+Shift+T');
      expect(await activeText()).toBe(`closed ${i}`);
    }
    await page.keyboard.press('Control+Shift+T');
    expect(await page.textContent('.toast')).toBe('No closed tab to reopen.');
  });

  it('closes nothing on Quit answered "Don\'t save" then "Cancel"', async () => {
    await typeInEditor('one');
    await page.keyboard.press('Control+N');
    await page.keyboard.type('two');
    await page.keyboard.press('Alt+X');
    await dialogButton("Don't save").click();
    await dialogButton('Cancel').click();
    expect(await tabNames()).toEqual(['* Untitled', '* Untitled']);
    expect(served.process.exitCode).toBeNull();
  });
});
