// Dialogs, pickers and the interface language in Chromium against the real host: focus
// that a stacked dialog takes and gives back, Tab wrapping, Enter on a focused button, access
// keys, a picker filtered to nothing, the language picker, and Arabic laid out right to left.
//
// Where the window has no flow that shows a case (a dialog opened from a dialog, a field
// beside access keys), the dialog module itself is bundled and run in the served page, over
// the window's real style sheet and beside its real dialogs.
import { mkdirSync } from 'node:fs';
import { build } from 'esbuild';
import { type Page } from 'playwright-core';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { useServedPage } from './harness';

const served = useServedPage('orveli-dialogs-');
let page: Page;
beforeEach(() => {
  page = served.page;
});

const SHOTS = 'build/screenshots';
let dialogsModule = '';
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  const bundle = await build({
    stdin: { contents: "import * as dialogs from './ui/core/dialogs'; (window as any).testDialogs = dialogs;", resolveDir: process.cwd(), loader: 'ts' },
    bundle: true,
    write: false,
    format: 'iife',
    loader: { '.css': 'empty' },
  });
  dialogsModule = bundle.outputFiles[0]!.text;
});

/** Makes the dialog module callable in the page as `testDialogs`. */
async function loadDialogs(): Promise<void> {
  await page.evaluate(dialogsModule);
}

/** Runs `open` (source of a call on `testDialogs`) in the page; its result lands in `window.answer`. */
async function openInPage(open: string): Promise<void> {
  // The evaluation must not wait for the dialog to end.
  await page.evaluate(`window.answer = 'pending'; void Promise.resolve(${open}).then((value) => { window.answer = value; });`);
  await page.waitForSelector('.overlay');
}
const answer = () => page.evaluate(() => (window as unknown as { answer: unknown }).answer);

/** What has the focus: the text of a button, or the class of anything else. */
const focused = () =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (active instanceof HTMLButtonElement) return active.textContent;
    return active ? `${active.tagName.toLowerCase()}.${[...active.classList].join('.')}` : null;
  });
const overlays = () => page.locator('.overlay').count();
const tabNames = () => page.locator('.tabs .tab-name').allTextContents();

/** Changes the document and asks to close it: the "Unsaved changes" question. */
async function askToCloseChanged(): Promise<void> {
  await page.click('.ed-ta');
  await page.keyboard.type('x');
  await page.keyboard.press('Control+W');
  await page.waitForSelector('.overlay .dlg-btns');
}

describe('focus in dialogs', () => {
  it('a dialog opened from a dialog holds the focus and gives it back when it ends', async () => {
    await page.keyboard.press('Control+G');
    await page.waitForSelector('.overlay .form .input');
    expect(await focused()).toBe('input.input');
    await loadDialogs();
    await openInPage("testDialogs.messageBox('Inner', 'Opened from the prompt.')");
    expect(await overlays()).toBe(2);
    expect(await focused()).toBe('OK');

    // Neither a click into the lower dialog nor Tab takes the focus out of the upper one.
    await page.locator('.overlay').first().locator('.input').focus();
    expect(await focused()).toBe('OK');
    await page.keyboard.press('Tab');
    expect(await focused()).toBe('OK');

    await page.keyboard.press('Escape');
    expect(await answer()).toBeNull();
    expect(await overlays()).toBe(1);
    expect(await focused()).toBe('input.input');
    // The prompt below works on as before.
    await page.keyboard.press('Control+a');
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    expect(await overlays()).toBe(0);
  });

  it('Tab and Shift+Tab wrap around inside the dialog', async () => {
    await askToCloseChanged();
    const seen = [await focused()];
    for (const key of ['Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab']) {
      await page.keyboard.press(key);
      seen.push(await focused());
    }
    expect(seen).toEqual(['Save', "Don't save", 'Cancel', 'Save', 'Cancel', "Don't save"]);

    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+G');
    await page.waitForSelector('.overlay .form .input');
    await page.keyboard.press('Shift+Tab');
    expect(await focused()).toBe('Cancel');
    await page.keyboard.press('Tab');
    expect(await focused()).toBe('input.input');
  });

  it('Enter on a focused Cancel gives null, not the primary button', async () => {
    await askToCloseChanged();
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    expect(await focused()).toBe('Cancel');
    await page.keyboard.press('Enter');
    expect(await overlays()).toBe(0);
    expect(await tabNames()).toEqual(['* Untitled']);

    await loadDialogs();
    await openInPage("testDialogs.promptBox('Name', 'Name:', 'kept text')");
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    expect(await answer()).toBeNull();
  });

  it('Enter in a prompt\'s field gives the field\'s text', async () => {
    await loadDialogs();
    await openInPage("testDialogs.promptBox('Name', 'Name:', 'old')");
    await page.keyboard.type('new');
    await page.keyboard.press('Enter');
    expect(await answer()).toBe('new');
  });
});

describe('access keys', () => {
  it('typing d chooses "Don\'t save"; Ctrl+D does not', async () => {
    await askToCloseChanged();
    await page.keyboard.press('Control+d');
    expect(await overlays()).toBe(1);
    await page.keyboard.press('d');
    expect(await overlays()).toBe(0);
    expect(await tabNames()).toEqual([]);
  });

  it('takes no access key while a text field has the focus', async () => {
    await loadDialogs();
    await openInPage(`testDialogs.showDialog('Rename', Object.assign(document.createElement('input'), { className: 'input' }), {
      buttons: [{ label: 'Save', value: 'save', primary: true, key: 's' }, { label: "Don't save", value: 'discard', key: 'd' }],
      focus: (dialog) => dialog.querySelector('input'),
    })`);
    await page.keyboard.type('dS');
    expect(await page.inputValue('.overlay input')).toBe('dS');
    expect(await overlays()).toBe(1);
    await page.keyboard.press('Tab');
    expect(await focused()).toBe('Save');
    await page.keyboard.press('D');
    expect(await answer()).toBe('discard');
  });
});

describe('the list picker', () => {
  it('says "Nothing matches." when filtered to nothing, ignores Enter, and highlights the first row again', async () => {
    await page.keyboard.press('Control+Shift+P');
    await page.waitForSelector('.overlay .pick-in');
    await page.keyboard.type('no such command');
    expect(await page.locator('.overlay .pick-row').count()).toBe(0);
    expect(await page.textContent('.overlay .pick-empty')).toBe('Nothing matches.');
    await page.keyboard.press('Enter');
    expect(await overlays()).toBe(1);
    await page.fill('.overlay .pick-in', 'zoom');
    expect(await page.locator('.overlay .pick-row.on .pick-label').textContent()).toBe('Zoom in');
  });
});

describe('the interface language', () => {
  const NATIVE_NAMES = ['English', '中文', 'हिन्दी', 'Español', 'Français', 'العربية', 'বাংলা', 'Português', 'Русский', 'Bahasa Indonesia',
    'اردو', 'Deutsch', '日本語', 'Türkçe', '한국어', 'Tiếng Việt', 'Italiano', 'Polski', 'Українська', 'Nederlands'];

  it('lists every language with its flag and native name, English first and highlighted', async () => {
    await page.keyboard.press('Control+Shift+L');
    await page.waitForSelector('.overlay .pick-row');
    const rows = page.locator('.overlay .pick-row');
    expect(await rows.locator('.pick-label').allTextContents()).toEqual(NATIVE_NAMES);
    expect(await rows.locator('.pick-icon svg.flag').count()).toBe(20);
    expect(await rows.nth(5).locator('.pick-hint').textContent()).toBe('Arabic');
    expect(await page.textContent('.overlay .pick-row.on .pick-label')).toBe('English');
    // The flags are drawn, 21 by 14 pixels.
    const flag = await rows.nth(5).locator('svg.flag').boundingBox();
    expect([Math.round(flag!.width), Math.round(flag!.height)]).toEqual([21, 14]);
    await page.screenshot({ path: `${SHOTS}/language-picker.png` });
  });

  it('after choosing Arabic lays the message and form areas out right to left, and nothing else', async () => {
    await page.keyboard.press('Control+Shift+L');
    await page.waitForSelector('.overlay .pick-row');
    for (let i = 0; i < 5; i++) await page.keyboard.press('ArrowDown');
    await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
    await page.waitForSelector('body[data-ready="true"]');
    expect(await page.evaluate(() => [document.documentElement.lang, document.documentElement.classList.contains('rtl-text')])).toEqual(['ar', true]);
    expect(await page.textContent('.lang-btn')).toBe('العربية');

    // Where the text of an element (or, with `box`, the element itself) sits inside a
    // container: its left and right gaps in pixels.
    const gaps = (selector: string, inner: string, box = false) =>
      page.evaluate(
        ([outerSelector, innerSelector, wholeBox]) => {
          const outer = document.querySelector(outerSelector as string)!.getBoundingClientRect();
          const target = document.querySelector(innerSelector as string)!;
          const range = document.createRange();
          range.selectNodeContents(target);
          const placed = wholeBox ? target.getBoundingClientRect() : range.getBoundingClientRect();
          return { left: placed.left - outer.left, right: outer.right - placed.right };
        },
        [selector, inner, box] as const,
      );
    const direction = (selector: string) => page.evaluate((s) => getComputedStyle(document.querySelector(s)!).direction, selector);

    await askToCloseChanged();
    await page.screenshot({ path: `${SHOTS}/arabic-message.png` });
    expect(await page.textContent('.overlay .dlg-title')).toBe('تغييرات غير محفوظة');
    expect(await direction('.overlay .msg')).toBe('rtl');
    expect(await direction('.overlay .dlg-title')).toBe('rtl');
    expect(await direction('.overlay .dlg-btns')).toBe('ltr');
    expect(await direction('.topbar')).toBe('ltr');
    const question = await gaps('.overlay .msg', '.overlay .msg p');
    expect(question.right).toBeLessThan(2);
    expect(question.left).toBeGreaterThan(40);
    const titleText = await gaps('.overlay .dlg-title', '.overlay .dlg-title');
    expect(titleText.left).toBeGreaterThan(titleText.right);
    // The buttons keep their order and their place at the right end of the row.
    expect(await page.locator('.overlay .dlg-btns .btn').allTextContents()).toEqual(['حفظ', 'عدم الحفظ', 'إلغاء']);
    const lastButton = await gaps('.overlay .dialog', '.overlay .dlg-btns .btn:last-child', true);
    expect(lastButton.right).toBeLessThan(20);
    await page.keyboard.press('Escape');

    await page.keyboard.press('Control+G');
    await page.waitForSelector('.overlay .form .input');
    expect(await direction('.overlay .form')).toBe('rtl');
    expect(await direction('.overlay .form .input')).toBe('rtl');
    const label = await gaps('.overlay .form', '.overlay .form .lbl');
    expect(label.right).toBeLessThan(2);
    expect(label.left).toBeGreaterThan(40);
    await page.screenshot({ path: `${SHOTS}/arabic-form.png` });
  });
});
