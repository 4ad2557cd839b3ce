// Sessions that survive a killed host: the open tabs, the unsaved texts with their encoding,
// line ending and caret come back at the next start, and saving then writes the right bytes.
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchBrowser, startHost, type ServedHost } from './harness';

let work = '';
let data = '';
let launched: { browser: BrowserContext; profile: string } | null = null;
const hosts: ServedHost[] = [];

const utf16 = (text: string) => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);

beforeAll(async () => {
  work = mkdtempSync(join(tmpdir(), 'orveli-sessions-'));
  data = mkdtempSync(join(tmpdir(), 'orveli-sessions-data-'));
  writeFileSync(join(work, 'wide.txt'), utf16('one\r\ntwo\r\n'));
  writeFileSync(join(work, 'clean.txt'), 'left alone\n');
  launched = await launchBrowser('orveli-sessions-profile-');
});

afterAll(async () => {
  await launched?.browser.close();
  for (const host of hosts) host.process.kill('SIGKILL');
  for (const folder of [launched?.profile, work, data]) if (folder) rmSync(folder, { recursive: true, force: true });
});

async function start(files: string[] = []): Promise<{ host: ServedHost; page: Page }> {
  const host = await startHost({ XDG_DATA_HOME: data, ORVELI_DRIVES: `D=${work}` }, files, work);
  hosts.push(host);
  const page = await launched!.browser.newPage();
  await page.goto(host.address);
  await page.waitForSelector('body[data-ready="true"]');
  return { host, page };
}

const tabNames = (page: Page) => page.locator('.tabs .tab-name').allTextContents();

// Every kept text of the data folder's sessions.
function keptTexts(): string[] {
  const root = join(data, 'com.corvane.orveli', 'sessions');
  if (!existsSync(root)) return [];
  return readdirSync(root)
    .filter((name) => name !== 'set-aside')
    .flatMap((name) => readdirSync(join(root, name)).filter((file) => file.endsWith('.txt')).map((file) => readFileSync(join(root, name, file), 'utf8')));
}

it('brings back the tabs and unsaved texts of a killed host, and saves them as they were', async () => {
  const first = await start(['wide.txt', 'clean.txt']);
  await expect.poll(() => tabNames(first.page)).toEqual(['Untitled', 'wide.txt', 'clean.txt']);

  await first.page.click('.tabs .tab:has(.tab-name:text-is("Untitled"))');
  await first.page.click('.ed-ta');
  await first.page.keyboard.type('draft ünïcode\nsecond line');
  await first.page.click('.tabs .tab:has(.tab-name:text-is("wide.txt"))');
  await first.page.click('.ed-ta');
  await first.page.keyboard.press('Control+End');
  await first.page.keyboard.type('three');
  await first.page.keyboard.press('ArrowLeft');
  await first.page.keyboard.press('ArrowLeft');
  // Kept within a couple of seconds, while nothing was saved.
  await expect.poll(() => keptTexts().sort(), { timeout: 5000 }).toEqual(['draft ünïcode\nsecond line', 'one\ntwo\nthree']);
  // The caret's last move reaches the list of tabs on the keeper's next look.
  await first.page.waitForTimeout(1200);
  first.host.process.kill('SIGKILL');
  await first.page.close();

  const second = await start();
  await expect.poll(() => tabNames(second.page)).toEqual(['* Untitled', '* wide.txt', 'clean.txt']);
  // The tab that was active is active again, with its caret where it was.
  expect(await second.page.textContent('.tabs .tab.on .tab-name')).toBe('* wide.txt');
  expect(await second.page.inputValue('.ed-ta')).toBe('one\ntwo\nthree');
  expect(await second.page.$eval('.ed-ta', (area) => (area as HTMLTextAreaElement).selectionStart)).toBe('one\ntwo\nthr'.length);
  expect(await second.page.textContent('.st-enc')).toBe('UTF-16 LE');
  expect(await second.page.textContent('.st-eol')).toBe('CRLF');
  // Nothing was written to the file meanwhile.
  expect(readFileSync(join(work, 'wide.txt'))).toEqual(utf16('one\r\ntwo\r\n'));

  await second.page.keyboard.press('Control+s');
  await expect.poll(() => readFileSync(join(work, 'wide.txt')), { timeout: 10_000 }).toEqual(utf16('one\r\ntwo\r\nthree'));
  await expect.poll(() => tabNames(second.page)).toEqual(['* Untitled', 'wide.txt', 'clean.txt']);

  await second.page.click('.tabs .tab:has(.tab-name:text-is("* Untitled"))');
  expect(await second.page.inputValue('.ed-ta')).toBe('draft ünïcode\nsecond line');
  await second.page.click('.tabs .tab:has(.tab-name:text-is("clean.txt"))');
  expect(await second.page.inputValue('.ed-ta')).toBe('left alone\n');
  // The saved document's text leaves the store; the Untitled one stays.
  await expect.poll(() => keptTexts(), { timeout: 5000 }).toEqual(['draft ünïcode\nsecond line']);
});

it('asks once about a file another program changed since its unsaved text was kept', async () => {
  const first = await start(['clean.txt']);
  await expect.poll(() => tabNames(first.page)).toContain('clean.txt');
  await first.page.click('.tabs .tab:has(.tab-name:text-is("clean.txt"))');
  await first.page.click('.ed-ta');
  await first.page.keyboard.press('Control+End');
  await first.page.keyboard.type('mine');
  await expect.poll(() => keptTexts(), { timeout: 5000 }).toContain('left alone\nmine');
  await first.page.waitForTimeout(800);
  first.host.process.kill('SIGKILL');
  await first.page.close();
  writeFileSync(join(work, 'clean.txt'), 'theirs\n');

  const second = await start();
  const question = second.page.locator('.dialog[aria-label="File changed"]');
  await question.waitFor();
  expect(await question.textContent()).toContain('"clean.txt" was changed by another program after your unsaved changes to it were kept.');
  await question.locator('.dlg-btns').getByRole('button', { name: 'Keep my changes', exact: true }).click();
  await expect.poll(() => second.page.textContent('.tabs .tab.on .tab-name')).toBe('* clean.txt');
  expect(await second.page.inputValue('.ed-ta')).toBe('left alone\nmine');
  // Saving still asks before it writes over the other program's text.
  await second.page.keyboard.press('Control+s');
  await question.waitFor();
  expect(await question.textContent()).toContain('"clean.txt" was changed by another program. Overwrite it?');
  await question.locator('.dlg-btns').getByRole('button', { name: 'Cancel', exact: true }).click();
  expect(readFileSync(join(work, 'clean.txt'), 'utf8')).toBe('theirs\n');
  await second.page.waitForTimeout(1200);
  second.host.process.kill('SIGKILL');
  await second.page.close();

  // Told once: the next start shows the kept text without asking again.
  const third = await start();
  await expect.poll(() => third.page.locator('.tabs .tab-name').allTextContents()).toContain('* clean.txt');
  expect(await third.page.locator('.dialog').count()).toBe(0);
});
