// Accessibility of the window in Chromium against the real host: axe-core finds no serious
// or critical violation on the main window, the open menu, the palette and the dialogs of
// every kind (message box, prompt, picker), the find bar, the file browser and the
// documentation viewer.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { type Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedPage } from './harness';

const served = useServedPage('orveli-a11y-');
let page: Page;
beforeEach(() => {
  page = served.page;
});

// The page's Content-Security-Policy refuses script tags of other origins; an evaluation
// from the driver is not bound by it.
const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

interface Finding {
  id: string;
  impact: string | null;
  targets: string[];
}

/** The serious and critical violations axe finds in `selector` (the whole page by default). */
async function seriousViolations(selector = 'html'): Promise<Finding[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(AXE_SOURCE);
  return page.evaluate(async (context) => {
    const axe = (window as unknown as { axe: { run(context: string): Promise<{ violations: { id: string; impact: string | null; nodes: { target: unknown[] }[] }[] }> } }).axe;
    const { violations } = await axe.run(context);
    return violations
      .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
      .map((violation) => ({ id: violation.id, impact: violation.impact, targets: violation.nodes.map((node) => node.target.join(' ')) }));
  }, selector);
}

/** Fails with each rule id and its elements when axe finds anything serious. */
async function expectClean(selector?: string): Promise<void> {
  const found = await seriousViolations(selector);
  expect(found.map((finding) => `${finding.id} (${finding.impact}): ${finding.targets.join(', ')}`)).toEqual([]);
}

const openPalette = async () => {
  await page.keyboard.press('Control+Shift+P');
  await page.waitForSelector('.overlay .pick-in');
};

describe('axe-core on the main window', () => {
  it('finds nothing serious after start', async () => {
    await expectClean();
  });

  it('finds nothing serious with two tabs, one of them changed, and a notification showing', async () => {
    await page.click('.ed-ta');
    await page.keyboard.type('changed');
    await page.keyboard.press('Control+N');
    await page.keyboard.press('Control+Shift+P');
    await page.keyboard.type('word wrap');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.toast.show');
    await expectClean();
  });

  it('finds nothing serious in the bright house skin, zoomed in', async () => {
    await page.keyboard.press('Control+Shift+B');
    await page.keyboard.press('Control+=');
    await page.waitForSelector('.tb-zoom.zoomed');
    await expectClean();
  });

  it('finds nothing serious with the menu open', async () => {
    await page.keyboard.press('F9');
    await page.waitForSelector('.menu-overlay');
    await page.keyboard.press('ArrowDown');
    await expectClean();
  });

  it('finds nothing serious in the find bar with Replace shown and a toggle on, in both skin brightnesses', async () => {
    await page.keyboard.press('Control+H');
    await page.waitForSelector('.searchbar.open .search-in:nth-child(2):not([hidden])');
    await page.click('.searchbar .search-opt:nth-of-type(2)');
    await page.waitForSelector('.searchbar .search-opt.on');
    await expectClean();
    await page.keyboard.press('Control+Shift+B');
    await expectClean();
  });
});

describe('axe-core on dialogs', () => {
  it('finds nothing serious in the palette, filtered and filtered to nothing', async () => {
    await openPalette();
    await expectClean();
    await page.keyboard.type('zoom');
    await expectClean();
    await page.keyboard.type('qqqq');
    await page.waitForSelector('.overlay .pick-empty');
    await expectClean();
  });

  it('finds nothing serious in a message box (the shortcut list)', async () => {
    await page.keyboard.press('F1');
    await page.waitForSelector('.overlay .dialog.wide-ish');
    await expectClean();
  });

  it('finds nothing serious in a prompt (Go to line)', async () => {
    await page.keyboard.press('Control+G');
    await page.waitForSelector('.overlay .form .input');
    await expectClean();
  });

  it('finds nothing serious in a picker without a filter (interface language)', async () => {
    await page.keyboard.press('Control+Shift+L');
    await page.waitForSelector('.overlay .pick-row');
    await expectClean();
  });

  it('finds nothing serious in the skin picker (previewing, with a close cross) and the keymap editor', async () => {
    await page.keyboard.press('F10');
    await page.waitForSelector('.overlay .pick-row');
    await page.keyboard.press('ArrowDown');
    await expectClean();
    await page.keyboard.press('Escape');
    await openPalette();
    await page.keyboard.type('keyboard shortcuts');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.overlay .keymap-ta');
    await expectClean();
  });

  it('finds nothing serious in a question with access keys (closing a changed tab)', async () => {
    await page.click('.ed-ta');
    await page.keyboard.type('x');
    await page.keyboard.press('Control+W');
    await page.waitForSelector('.overlay .dlg-btns');
    await expectClean();
  });

  it('finds nothing serious in the open-file dialog, with the list focused and a row highlighted', async () => {
    await page.keyboard.press('Control+O');
    await page.waitForSelector('.fb-dlg .fb-row');
    await page.focus('.fb-list');
    await page.keyboard.press('ArrowDown');
    await page.waitForSelector('.fb-row.sel');
    await expectClean();
  });

  it('finds nothing serious in the documentation viewer, in both skin brightnesses', async () => {
    await page.keyboard.press('Shift+F1');
    await page.waitForSelector('.guide-dlg .guide-toc a.on');
    await expectClean();
    await page.keyboard.press('Escape');
    await page.waitForSelector('.guide-dlg', { state: 'detached' });
    await page.keyboard.press('Control+Shift+B');
    await page.keyboard.press('Shift+F1');
    await page.waitForSelector('.guide-dlg .guide-toc a.on');
    await expectClean();
  });
});
