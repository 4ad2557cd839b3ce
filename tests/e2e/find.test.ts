// Find, replace and Format code in Chromium against the real host: Ctrl+F with Enter stepping
// through the counter, Replace all with a regular expression, a runaway pattern stopped without
// freezing the page (in a long document too), Go to line, and Format code on a messy JavaScript text undone by one Undo.
import { type Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedDrive } from './harness';
import { openTextFromDrive } from './page-actions';

const served = useServedDrive('orveli-find-e2e-');
let page: Page;
beforeEach(() => {
  page = served.page;
});

const editorText = () => page.inputValue('.ed-ta');
const counter = () => page.textContent('.searchbar .search-count');
// Puts a text into the editor the way a paste does (one input), faster than typing it.
const setText = async (text: string) => {
  await page.click('.ed-ta');
  await page.evaluate((t) => {
    const ta = document.querySelector<HTMLTextAreaElement>('.ed-ta')!;
    ta.focus();
    document.execCommand('insertText', false, t);
  }, text);
};

describe('finding', () => {
  it('opens with Ctrl+F, counts while typing and steps with Enter, wrapping at the end', async () => {
    await setText('alpha beta\nbeta gamma beta\ndelta\nbeta beta');
    await page.keyboard.press('Control+F');
    expect(await page.locator('.searchbar.open').count()).toBe(1);
    await page.keyboard.type('beta');
    expect(await counter()).toBe('1 / 5');
    expect(await page.evaluate(() => document.activeElement?.classList.contains('search-in'))).toBe(true);
    await page.keyboard.press('Enter');
    expect(await counter()).toBe('2 / 5');
    expect(await page.locator('.ed-mark.ed-search').count()).toBe(5);
    expect(await page.locator('.ed-mark.ed-search.cur').count()).toBe(1);
    for (let i = 0; i < 4; i++) await page.keyboard.press('Enter');
    expect(await counter()).toBe('1 / 5');
    await page.keyboard.press('Shift+Enter');
    expect(await counter()).toBe('5 / 5');
    await page.keyboard.press('Escape');
    expect(await page.locator('.searchbar.open').count()).toBe(0);
    // F3 goes on stepping through the last matches with the bar closed.
    await page.keyboard.press('F3');
    expect(await counter()).toBe('1 / 5');
  });

  it('stops a runaway pattern, says "No matches", and the page keeps answering', async () => {
    await setText('a'.repeat(40) + 'b');
    await page.keyboard.press('Control+F');
    await page.click('.searchbar .search-opt[title="Regular expression"]');
    await page.fill('.searchbar .search-in >> nth=0', '(a+)+$');
    await page.locator('.search-count.search-stopped').waitFor({ timeout: 10_000 });
    expect(await counter()).toBe('No matches');
    await page.fill('.searchbar .search-in >> nth=0', 'a+b');
    await page.waitForFunction(() => document.querySelector('.search-count')?.textContent === '1 / 1');
  });

  it('searches a long document with a pattern in the worker, stops a runaway one and goes on', async () => {
    // Over a million characters, with one run of letters on which the runaway pattern backtracks.
    const line = 'let value = getValue(x);\n';
    await openTextFromDrive(page, served.drive, 'long.js', line.repeat(24_000) + 'a'.repeat(32) + 'b\n' + line.repeat(24_000));
    await page.keyboard.press('Control+F');
    // The click on the toggle leaves the focus in the field: typing goes on into the query.
    await page.click('.searchbar .search-opt[title="Regular expression"]');
    await page.keyboard.type('get[A-Z]\\w+\\(');
    await expect.poll(counter, { timeout: 20_000 }).toBe('1 / 48000');
    await page.fill('.searchbar .search-in >> nth=0', '(a+)+$');
    await page.locator('.search-count.search-stopped').waitFor({ timeout: 20_000 });
    expect(await counter()).toBe('No matches');
    await page.fill('.searchbar .search-in >> nth=0', 'a+b');
    await expect.poll(counter, { timeout: 20_000 }).toBe('1 / 1');
  }, 60_000);
});

describe('replacing', () => {
  it('swaps two groups in every match with Replace all and a regular expression', async () => {
    await setText('key=value\nname=orveli\n');
    await page.keyboard.press('Control+H');
    await page.click('.searchbar .search-opt[title="Regular expression"]');
    await page.fill('.searchbar .search-in >> nth=0', '(\\w+)=(\\w+)');
    await page.fill('.searchbar .search-in >> nth=1', '$2=$1 $$ $3');
    await page.click('.searchbar .btn:text-is("Replace all")');
    await page.waitForFunction(() => document.querySelector<HTMLTextAreaElement>('.ed-ta')!.value.startsWith('value='));
    expect(await editorText()).toBe('value=key $ $3\norveli=name $ $3\n');
    expect(await page.textContent('.toast')).toBe('Replaced 2 occurrences');
    expect(await page.title()).toBe('* Untitled - Orveli');
  });
});

describe('going to a line', () => {
  it('reads a hexadecimal answer and puts the caret on that line', async () => {
    await setText(Array.from({ length: 40 }, (_, i) => `line ${i + 1}`).join('\n'));
    await page.keyboard.press('Control+G');
    await page.locator('.overlay input').fill(' 0x10 ');
    await page.keyboard.press('Enter');
    expect(await page.textContent('.st-lncol')).toBe('Ln 16, Col 1');
  });
});

describe('formatting', () => {
  it('re-indents a messy JavaScript document in one step that one Undo restores exactly', async () => {
    const messy = 'function f(a) {\nif (a) {\n        return [\n1,\n   2];\n}\n  }   \n\n\n';
    await setText(messy);
    // A new tab is plain text: pick JavaScript from the status bar's language button.
    await page.click('.st-lang');
    await page.locator('.overlay .pick-row', { has: page.locator('.pick-label', { hasText: /^JavaScript$/ }) }).click();
    expect(await page.textContent('.st-lang')).toBe('JavaScript');
    await page.click('.fmt-btn');
    expect(await editorText()).toBe('function f(a) {\n    if (a) {\n        return [\n            1,\n            2];\n    }\n}\n');
    expect(await page.textContent('.toast')).toBe('Code formatted. Press Undo to revert.');
    await page.click('.undo-btn');
    expect(await editorText()).toBe(messy);
  });
});
