// Skins, zoom and the narrow-window rules in Chromium against the real host: F10's live
// preview and its Escape, the bright/dark switch between the house skins, Ctrl+= zoom, and
// what the top bar keeps at 900 px and 850 px.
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
  it('hides the skin label and the language and Help texts at 900 px, and the brand name at 850 px', async () => {
    expect(await shown('.skin-label')).toBe(true);
    expect(await shown('.lang-btn .lang-name')).toBe(true);
    expect(await shown('.guide-btn .guide-text')).toBe(true);

    await page.setViewportSize({ width: 900, height: 700 });
    await expect.poll(() => shown('.skin-label')).toBe(false);
    expect(await shown('.lang-btn .lang-name')).toBe(false);
    expect(await shown('.guide-btn .guide-text')).toBe(false);
    expect(await shown('.brand-name')).toBe(true);

    await page.setViewportSize({ width: 850, height: 700 });
    await expect.poll(() => shown('.brand-name')).toBe(false);
    expect(await shown('.brand-mark')).toBe(true);
  });

  it('keeps every shown top-bar control inside the window from 640 px up', async () => {
    for (const width of [1600, 1280, 1100, 1000, 900, 760, 640]) {
      await page.setViewportSize({ width, height: 700 });
      const overflow = await page.evaluate(() => {
        const bar = document.querySelector<HTMLElement>('.topbar')!;
        return bar.scrollWidth - bar.clientWidth;
      });
      expect(overflow, `top bar overflow at ${width} px`).toBeLessThanOrEqual(0);
    }
  });
});
