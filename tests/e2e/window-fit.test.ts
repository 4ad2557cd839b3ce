// The frame fits every window: in all twenty interface languages, from a 640 × 400 window to a
// 1920 × 1080 one, at 100 % and 150 % zoom, no control of the top bar, no menu name or drop-down,
// no field of the status bar and no field or button of the file browser (both modes) or the
// palette lies outside the window, under something else or cut inside its text. One page per
// language; sizes and zoom change in place.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeEach, describe, expect, it } from 'vitest';
import { uiLanguages } from '../../ui/core/ui-languages';
import { useServedPage } from './harness';

const sandbox = mkdtempSync(join(tmpdir(), 'orveli-fit-drive-'));
for (let i = 0; i < 30; i++) writeFileSync(join(sandbox, `file-${String(i).padStart(2, '0')}.txt`), 'x\n');
// A right-to-left name too long for a tab or a file browser row.
const RTL_NAME = 'تقرير المبيعات السنوي المفصل للربع الأخير من العام الماضي مع الملاحق والجداول والرسوم.txt';
writeFileSync(join(sandbox, RTL_NAME), 'x\n');
const served = useServedPage('orveli-fit-e2e-', { width: 1280, height: 840 }, { env: { ORVELI_DRIVES: `D=${sandbox}` } });
let page: Page;

beforeEach(() => {
  page = served.page;
});

afterAll(() => rmSync(sandbox, { recursive: true, force: true }));

const SIZES = [
  { width: 640, height: 400 },
  { width: 1024, height: 640 },
  { width: 1280, height: 840 },
  { width: 1440, height: 900 },
  { width: 1920, height: 1080 },
];

/** Zooms to `factor` with the zoom keys (a step at a time, three steps from 100 % to 150 %). */
async function setZoom(factor: number): Promise<void> {
  await page.keyboard.press('Control+0');
  await expect.poll(() => page.textContent('.zoom-pct')).toBe('100%');
  const steps = ['110%', '125%', '150%'].slice(0, factor === 1.5 ? 3 : 0);
  for (const label of steps) {
    await page.keyboard.press('Control+=');
    await expect.poll(() => page.textContent('.zoom-pct')).toBe(label);
  }
}

/** Two frames: the fold and the layout have followed the last change. */
const settle = (): Promise<unknown> => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

/**
 * The problems of the elements matching `selector` (visible ones): outside the window, cut off
 * by the box of `within`, or covered at their centre by another element.
 */
function findFaults(selector: string, within: string | null, covered: boolean): Promise<string[]> {
  return page.evaluate(
    ({ selector, within, covered }) => {
      const faults: string[] = [];
      const W = window.innerWidth;
      const H = window.innerHeight;
      for (const el of document.querySelectorAll<HTMLElement>(selector)) {
        const r = el.getBoundingClientRect();
        if (r.width === 0 || r.height === 0) continue;
        const name = `${el.className || el.tagName} "${(el.textContent ?? '').trim().slice(0, 20)}"`;
        if (r.left < -0.5 || r.top < -0.5 || r.right > W + 0.5 || r.bottom > H + 0.5) faults.push(`${name} outside the window`);
        const box = within ? el.closest(within)?.getBoundingClientRect() : null;
        if (box && (r.left < box.left - 0.5 || r.right > box.right + 0.5 || r.top < box.top - 0.5 || r.bottom > box.bottom + 0.5)) faults.push(`${name} cut off`);
        if (covered) {
          const x = Math.min(W - 1, Math.max(0, r.left + r.width / 2));
          const y = Math.min(H - 1, Math.max(0, r.top + r.height / 2));
          const hit = document.elementFromPoint(x, y);
          if (!hit || !(el === hit || el.contains(hit) || hit.contains(el))) faults.push(`${name} covered`);
        }
      }
      return faults;
    },
    { selector, within, covered },
  );
}

/** The shown elements of `selector` whose text is wider than their box. */
function cutTexts(selector: string): Promise<string[]> {
  return page.$$eval(selector, (els) =>
    els.filter((el) => el.getClientRects().length > 0 && el.scrollWidth > el.clientWidth + 1).map((el) => `${el.className} "${el.textContent}" text cut`),
  );
}

/** The faults of the current state: top bar, status bar, first and last menu, the file browser in both modes, the palette. */
async function faultsNow(): Promise<string[]> {
  const faults: string[] = [];
  faults.push(...(await findFaults('.topbar > *:not(.grow), .topbar .mb, .topbar .mb-fold, .topbar .tb-zoom button', '.topbar', true)));
  faults.push(...(await cutTexts('.topbar .mb, .topbar .mb-fold, .topbar .tb-btn')));
  // The caret position always stays; the other fields lie whole inside the bar or fold away.
  const status = '.statusbar > :not(.grow)';
  faults.push(...(await findFaults(status, '.statusbar', false)).map((f) => `status: ${f}`));
  faults.push(...(await cutTexts(status)).map((f) => `status: ${f}`));
  if (!(await page.isVisible('.statusbar .st-lncol'))) faults.push('status: no caret position');

  for (const last of [false, true]) {
    await page.keyboard.press('F9');
    await page.waitForSelector('.menu-drop .menu-item');
    if (last) {
      await page.keyboard.press('ArrowLeft');
      await settle();
    }
    faults.push(...(await findFaults('.menu-drop', null, false)).map((f) => `menu: ${f}`));
    faults.push(...(await findFaults('.menu-bar .menu-name', null, false)).map((f) => `menu: ${f}`));
    await page.keyboard.press('Escape');
    await page.waitForSelector('.menu-overlay', { state: 'detached' });
  }

  for (const [chord, mode] of [['Control+o', 'open'], ['Control+Shift+S', 'save']] as const) {
    await page.keyboard.press(chord);
    await page.waitForSelector('.fb-dlg .fb-row');
    const fields = '.fb-dlg .btn, .fb-dlg .input, .fb-dlg .fb-name input, .fb-dlg .dlg-x';
    faults.push(...(await findFaults(fields, '.dialog', true)).map((f) => `${mode}: ${f}`));
    const listHeight = await page.$eval('.fb-dlg .fb-list', (el) => el.getBoundingClientRect().height);
    if (listHeight < 40) faults.push(`${mode}: list ${listHeight}px high`);
    await page.keyboard.press('Escape');
    await page.waitForSelector('.fb-dlg', { state: 'detached' });
  }

  await page.keyboard.press('Control+Shift+P');
  await page.waitForSelector('.dialog .pick-row');
  faults.push(...(await findFaults('.dialog .pick-in, .dialog .pick-row.on, .dialog .dlg-btns .btn', '.dialog', true)).map((f) => `palette: ${f}`));
  await page.keyboard.press('Escape');
  await page.waitForSelector('.overlay', { state: 'detached' });
  return faults;
}

describe('the frame in every window', () => {
  it('keeps the top bar, the menus and the dialogs inside the window in every language, size and zoom', async () => {
    const failures: string[] = [];
    const table: string[] = [];
    // FIT_LANGUAGES=de,ar narrows the run while working on the layout.
    const only = process.env.FIT_LANGUAGES?.split(',');
    for (const language of uiLanguages.filter((l) => !only || only.includes(l.code))) {
      await page.evaluate((code) => localStorage.setItem('ambrette.lang', JSON.stringify(code)), language.code);
      await page.reload();
      await page.waitForSelector('body[data-ready="true"]');
      const row: string[] = [];
      for (const zoom of [1, 1.5]) {
        await setZoom(zoom);
        for (const size of SIZES) {
          await page.setViewportSize(size);
          await settle();
          const faults = await faultsNow();
          const fold = await page.getAttribute('.topbar', 'data-fold');
          row.push(`${size.width}@${zoom * 100}%:${fold}${faults.length ? '!' : ''}`);
          failures.push(...faults.map((fault) => `${language.code} ${size.width}×${size.height} ${zoom * 100}%: ${fault}`));
        }
      }
      table.push(`${language.code.padEnd(3)} ${row.join(' ')}`);
    }
    // The fold step each case needed (a "!" marks a case with faults).
    console.log(`fold steps by language, width and zoom:\n${table.join('\n')}`);
    expect(failures).toEqual([]);
  }, 900_000);

  it('keeps the buttons of the other dialogs in view in the smallest window at 150 %', async () => {
    await setZoom(1.5);
    const failures: string[] = [];
    for (const size of [SIZES[0]!, { width: 1280, height: 400 }]) {
      await page.setViewportSize(size);
      await settle();
      const open = async (how: () => Promise<unknown>, name: string): Promise<void> => {
        await how();
        await page.waitForSelector('.dialog .dlg-btns .btn');
        const faults = await findFaults('.dialog .dlg-btns .btn, .dialog .dlg-x, .dialog .keymap-ta', '.dialog', true);
        failures.push(...faults.map((f) => `${size.width}×${size.height} ${name}: ${f}`));
        await page.keyboard.press('Escape');
        await page.waitForSelector('.overlay', { state: 'detached' });
      };
      const command = async (title: string): Promise<void> => {
        await page.keyboard.press('Control+Shift+P');
        await page.fill('.pick-in', title);
        await page.keyboard.press('Enter');
      };
      await open(() => command('Edit keyboard shortcuts'), 'shortcut editor');
      await open(() => page.keyboard.press('F1'), 'shortcut list');
      await open(() => page.keyboard.press('Shift+F1'), 'documentation');
      await open(() => command('About Orveli'), 'About');
      await open(() => page.keyboard.press('Control+g'), 'Go to line');
    }
    expect(failures).toEqual([]);
  });

  // Cut at its visual right end, a right-to-left name would lose its beginning and show its end.
  it('shortens a right-to-left name at its own end, keeping its beginning in view', async () => {
    // At 100 %: under the page's own zoom, text ranges and boxes are measured in different units.
    await page.setViewportSize(SIZES[0]!);
    await setZoom(1);
    /** Whether the text of `selector` is cut, and whether its first letter lies inside its box. */
    const startShown = (selector: string) =>
      page.$eval(selector, (el) => {
        const text = el.firstChild!;
        const range = document.createRange();
        range.setStart(text, 0);
        range.setEnd(text, 1);
        const first = range.getBoundingClientRect();
        const box = el.getBoundingClientRect();
        return { cut: el.scrollWidth > el.clientWidth + 1, inside: first.left >= box.left - 0.5 && first.right <= box.right + 0.5 };
      });
    await page.keyboard.press('Control+o');
    await page.waitForSelector('.fb-dlg .fb-row');
    await page.fill('.fb-path', 'D:\\');
    await page.press('.fb-path', 'Enter');
    const row = `.fb-row .fb-nm:text-is("${RTL_NAME}")`;
    await page.waitForSelector(row);
    expect(await startShown(row)).toEqual({ cut: true, inside: true });
    await page.dblclick(row);
    await page.waitForSelector('.fb-dlg', { state: 'detached' });
    await expect.poll(() => page.textContent('.tabs .tab.on .tab-name')).toBe(RTL_NAME);
    expect(await startShown('.tabs .tab.on .tab-name')).toEqual({ cut: true, inside: true });
  });
});
