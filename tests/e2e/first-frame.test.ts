// The page's first frame: before the interface's script has run, the page shows its areas and
// a text control where the editor's text begins; keys typed there end in the first document,
// and the next start draws the frame as this one left it.
import { rmSync } from 'node:fs';
import type { BrowserContext, Page, Route } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchBrowser, startHost, type ServedHost } from './harness';

let launched: { browser: BrowserContext; profile: string } | null = null;
let host: ServedHost | null = null;

beforeAll(async () => {
  launched = await launchBrowser('orveli-first-frame-');
  host = await startHost();
});

afterAll(async () => {
  await launched?.browser.close();
  host?.process.kill('SIGKILL');
  if (launched) rmSync(launched.profile, { recursive: true, force: true });
});

/** Opens the page with the interface's script held back until the answer's `release` is called. */
async function openHeld(): Promise<{ page: Page; release: () => Promise<void> }> {
  const page = await launched!.browser.newPage();
  const held: Route[] = [];
  let holding = true;
  await page.route(/\/app\.js$/, (route) => (holding ? void held.push(route) : route.continue()));
  await page.goto(host!.address, { waitUntil: 'commit' });
  await page.locator('.first-frame-text').waitFor({ state: 'visible' });
  return {
    page,
    release: async () => {
      holding = false;
      for (const route of held.splice(0)) await route.continue();
      await page.waitForSelector('body[data-ready="true"]');
    },
  };
}

const box = (page: Page, selector: string) =>
  page.locator(selector).first().evaluate((element) => {
    const { x, y, width, height } = element.getBoundingClientRect();
    return { x: Math.round(x), y: Math.round(y), width: Math.round(width), height: Math.round(height), background: getComputedStyle(element).backgroundColor };
  });

it('takes keys before the interface has started and hands them to the first document', async () => {
  const { page, release } = await openHeld();
  expect(await page.locator('.editor-host').count()).toBe(0);
  await page.click('.first-frame-text');
  await page.keyboard.type('typed early');
  await page.keyboard.press('Shift+ArrowLeft');
  await release();

  // The caret and selection came along, and typing goes on in the editor.
  await page.keyboard.type('Y');
  const editor = page.locator('.editor-host .ed-ta');
  expect(await editor.inputValue()).toBe('typed earlY');
  expect(await page.locator('.tabs .tab.on .tab-name').textContent()).toBe('* Untitled');
  expect(await page.locator('.first-frame, .first-frame-text, #first-frame-style').count()).toBe(0);
  await page.close();
});

it('asks before a tab whose first frame holds typed text goes, and keeps the text when the user stays', async () => {
  const { page, release } = await openHeld();
  await page.click('.first-frame-text');
  await page.keyboard.type('keep me');
  const asked = new Promise<string>((done) => page.once('dialog', (dialog) => void dialog.dismiss().then(() => done(dialog.type()))));
  await page.close({ runBeforeUnload: true });
  expect(await asked).toBe('beforeunload');
  await release();
  expect(await page.locator('.editor-host .ed-ta').inputValue()).toBe('keep me');
  await page.close();
});

it('draws the first frame of the next start where this start put the editor, in its skin', async () => {
  // A start with a light skin, left to record its page.
  const page = await launched!.browser.newPage();
  await page.goto(host!.address);
  await page.evaluate(() => localStorage.setItem('ambrette.skin', JSON.stringify('corvane-light')));
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  const built = { text: await box(page, '.editor-host .ed-ta'), editor: await box(page, '.editor-host .ed'), status: await box(page, '.statusbar') };
  await expect.poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('orveli.firstFrame') ?? '{}').dark), { timeout: 5000 }).toBe(false);
  await page.close();

  const next = await openHeld();
  expect(await box(next.page, '.first-frame-text')).toMatchObject({ x: built.text.x, y: built.text.y, width: built.text.width, height: built.text.height });
  expect(await box(next.page, '.ff-editor')).toEqual(built.editor);
  expect(await box(next.page, '.ff-status')).toEqual(built.status);
  await next.release();
  await next.page.close();
});
