// Files named on the command line of `orveli --serve`, relative to the folder it starts in:
// a file opens as a tab, a file that does not exist yet as a new document that saves there,
// and a folder opens the file browser in it.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchBrowser, startHost, type ServedHost } from './harness';

let work = '';
let host: ServedHost | null = null;
let launched: { browser: BrowserContext; profile: string } | null = null;
let page: Page;

beforeAll(async () => {
  work = mkdtempSync(join(tmpdir(), 'orveli-launch-'));
  mkdirSync(join(work, 'notes', 'inside'), { recursive: true });
  writeFileSync(join(work, 'notes', 'plan.md'), '# Plan\n');
  writeFileSync(join(work, 'notes', 'inside', 'deep.txt'), 'deep\n');
  host = await startHost({ ORVELI_DRIVES: `D=${work}` }, ['notes/plan.md', 'notes/../todo.txt', 'notes/inside'], join(work, 'notes', '..'));
  launched = await launchBrowser('orveli-launch-profile-');
  page = await launched.browser.newPage();
  await page.goto(host.address);
});

afterAll(async () => {
  await launched?.browser.close();
  host?.process.kill();
  for (const folder of [launched?.profile, work]) if (folder) rmSync(folder, { recursive: true, force: true });
});

it('opens the files as tabs, in order, and the folder in the file browser', async () => {
  await page.waitForSelector('.fb-dlg .fb-list');
  await expect.poll(() => page.locator('.tabs .tab-name').allTextContents()).toEqual(['Untitled', 'plan.md', 'todo.txt']);
  expect(await page.inputValue('.fb-path')).toBe(join(work, 'notes', 'inside'));
  await page.waitForSelector('.fb-row .fb-nm:text-is("deep.txt")');
  await page.click('.fb-row:has(.fb-nm:text-is("deep.txt"))');
  await page.click('.fb-btns .btn.primary');
  await expect.poll(() => page.locator('.tabs .tab-name').allTextContents()).toEqual(['Untitled', 'plan.md', 'todo.txt', 'deep.txt']);
});

it('saves the document of a missing file where it was named', async () => {
  await page.click('.tabs .tab:has(.tab-name:text-is("todo.txt"))');
  await page.click('.ed-ta');
  await page.keyboard.type('buy milk');
  await page.keyboard.press('Control+s');
  await expect.poll(() => page.locator('.tabs .tab.on .tab-name').textContent()).toBe('todo.txt');
  await expect.poll(() => readFileSync(join(work, 'todo.txt'), 'utf8'), { timeout: 10_000 }).toBe('buy milk');
  expect(await page.evaluate(() => document.title)).toBe('todo.txt - Orveli');
});
