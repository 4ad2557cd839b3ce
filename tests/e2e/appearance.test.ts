// Skins, zoom and the narrow-window rules in Chromium against the real host: F10's live
// preview and its Escape, the bright/dark switch between the house skins, Ctrl+= zoom, and
// what the top bar keeps at 900 px and 850 px, and what the status bar keeps in a narrow window.
import { type Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedPage } from './harness';

const served = useServedPage('orveli-appearance-e2e-');
let page: Page;
beforeEach(() => {
  page = served.page;
});

const skinInForce = () => page.evaluate(() => document.documentElement.dataset.skin ?? '');
const shown = (selector: string) =>
  page.evaluate((s) => {
    const element = document.querySelector<HTMLElement>(s);
    return element !== null && element.offsetParent !== null && getComputedStyle(element).display !== 'none';
  }, selector);

describe('skins', () => {
  it('previews the next skin with Down in the F10 picker and restores the one in force with Escape', async () => {
    const before = await skinInForce();
    expect(before).not.toBe('');
    await page.keyboard.press('F10');
    await page.waitForSelector('.dialog');
    await page.keyboard.press('ArrowDown');
    await expect.poll(skinInForce).not.toBe(before);
    await page.keyboard.press('Escape');
    await expect.poll(skinInForce).toBe(before);
    expect(await page.$('.dialog')).toBeNull();
  });

  it('switches between the two house skins with Ctrl+Shift+B', async () => {
    const first = await skinInForce();
    const dark = () => page.evaluate(() => document.documentElement.dataset.dark);
    const firstDark = await dark();
    await page.keyboard.press('Control+Shift+B');
    await expect.poll(skinInForce).not.toBe(first);
    expect(await dark()).not.toBe(firstDark);
    await page.keyboard.press('Control+Shift+B');
    await expect.poll(skinInForce).toBe(first);
  });
});

describe('zoom', () => {
  it('shows 110% after Ctrl+=', async () => {
    const label = () => page.textContent('.tb-zoom');
    await expect.poll(label).toContain('100%');
    await page.keyboard.press('Control+Equal');
    await expect.poll(label).toContain('110%');
  });
});

describe('narrow windows', () => {
  // The bar folds in the frame after a change of the window's size, before it is painted.
  const resize = async (width: number): Promise<void> => {
    await page.setViewportSize({ width, height: 700 });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  };

  it('folds the skin label, then the language and Help texts and the brand name as the window narrows', async () => {
    await resize(1600);
    expect(await shown('.skin-label')).toBe(true);
    expect(await shown('.lang-btn .lang-name')).toBe(true);
    expect(await shown('.guide-btn .guide-text')).toBe(true);
    expect(await shown('.tb-more')).toBe(false);

    await resize(900);
    expect(await shown('.skin-label')).toBe(false);
    expect(await shown('.tb-more')).toBe(true);

    await resize(640);
    expect(await shown('.lang-btn .lang-name')).toBe(false);
    expect(await shown('.guide-btn .guide-text')).toBe(false);
    expect(await shown('.brand-name')).toBe(false);
    // What folded away is one click away in the More list.
    await page.click('.tb-more');
    await page.waitForSelector('.dialog .pick-row');
    const listed = await page.$$eval('.dialog .pick-label', (rows) => rows.map((row) => row.textContent));
    expect(listed).toEqual(expect.arrayContaining(['Undo', 'Zoom in', 'Format code']));
    await page.keyboard.press('Escape');
  });

  it('keeps every shown top-bar control inside the window from 640 px up', async () => {
    for (const width of [1600, 1280, 1100, 1000, 900, 760, 640]) {
      await resize(width);
      const overflow = await page.evaluate(() => {
        const bar = document.querySelector<HTMLElement>('.topbar')!;
        return bar.scrollWidth - bar.clientWidth;
      });
      expect(overflow, `top bar overflow at ${width} px`).toBeLessThanOrEqual(0);
    }
  });

  it('folds the status bar\'s lesser fields whole, by priority, and keeps the caret position', async () => {
    // Kept longest, in order; the large-file mark is never folded but empty here.
    const fields = ['.st-lncol', '.st-lang', '.st-enc', '.st-indent', '.st-eol', '.st-len'];
    const state = () =>
      page.evaluate((selectors) => {
        const bar = document.querySelector<HTMLElement>('.statusbar')!.getBoundingClientRect();
        const shownFields = selectors.filter((s) => document.querySelector<HTMLElement>(`.statusbar ${s}`)!.getClientRects().length > 0);
        const whole = shownFields.every((s) => {
          const el = document.querySelector<HTMLElement>(`.statusbar ${s}`)!;
          const box = el.getBoundingClientRect();
          return el.scrollWidth <= el.clientWidth + 1 && box.left >= bar.left - 0.5 && box.right <= bar.right + 0.5;
        });
        return { shown: shownFields, whole };
      }, fields);
    await resize(1280);
    expect(await state()).toEqual({ shown: fields, whole: true });
    await resize(640);
    for (const label of ['110%', '125%', '150%', '175%', '200%', '250%']) {
      await page.keyboard.press('Control+=');
      await expect.poll(() => page.textContent('.zoom-pct')).toBe(label);
    }
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const narrow = await state();
    expect(narrow.whole).toBe(true);
    expect(narrow.shown.length).toBeLessThan(fields.length);
    expect(narrow.shown).toEqual(fields.slice(0, narrow.shown.length));
    await page.keyboard.press('Control+0');
  });
});
