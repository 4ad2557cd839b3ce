// Large files in Chromium against the real host, on a sandbox drive D: a file of exactly the
// size that opens without a question opens, paints and shows "large file"; an edit at its end
// is saved with the rest of the file unchanged, and Undo takes back an edit after the text
// control's window has moved; one byte more asks first, and Cancel opens nothing.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CHROMIUM_ARGS, freePort, HOST_BIN } from './harness';

const LIMIT = 24 * 1024 * 1024;

let host: ChildProcessWithoutNullStreams;
let address = '';
let browser: BrowserContext;
let profile = '';
let page: Page;
let sandbox = '';
// The host's own data folder (kept tabs): never the user's, where an interrupted run's kept
// 24 MiB text would be brought back into this one.
let data = '';

/** A source text of exactly `size` bytes (ASCII, LF endings, ending in an LF). */
function sourceText(size: number): Buffer {
  const lines: string[] = [];
  let length = 0;
  for (let i = 0; length < size; i++) {
    const line = `  const value${i} = compute(${i}, "item-${i % 97}"); // step ${i}`;
    lines.push(line);
    length += line.length + 1;
  }
  return Buffer.from(lines.join('\n').slice(0, size - 1) + '\n', 'latin1');
}

beforeAll(async () => {
  sandbox = mkdtempSync(join(tmpdir(), 'orveli-large-drive-'));
  data = mkdtempSync(join(tmpdir(), 'orveli-large-data-'));
  const port = await freePort();
  host = spawn(HOST_BIN, ['--serve', '--port', String(port)], { stdio: 'pipe', env: { ...process.env, ORVELI_DRIVES: `D=${sandbox}`, XDG_DATA_HOME: data } });
  address = await new Promise<string>((done, fail) => {
    host.once('exit', (code) => fail(new Error(`orveli exited with ${code} before printing its address`)));
    createInterface({ input: host.stdout }).once('line', (line) => done(line.trim()));
  });
  // The byte count of the question is grouped by the page's locale.
  profile = mkdtempSync(join(tmpdir(), 'orveli-large-e2e-'));
  browser = await chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium', viewport: { width: 1280, height: 760 }, locale: 'en-US', args: CHROMIUM_ARGS });
  page = await browser.newPage();
  await page.goto(address);
  await page.waitForSelector('body[data-ready="true"]');
}, 120_000);

afterAll(async () => {
  await browser?.close();
  host?.kill();
  for (const folder of [profile, sandbox, data]) if (folder) rmSync(folder, { recursive: true, force: true });
});

/** Chooses D:\`name` in the file browser and presses Open. */
async function pickFromDrive(name: string): Promise<void> {
  await page.keyboard.press('Control+o');
  await page.waitForSelector('.fb-dlg .fb-list');
  await page.fill('.fb-path', `D:\\${name}`);
  await page.press('.fb-path', 'Enter');
  await page.waitForSelector(`.fb-row:has(.fb-nm:text-is("${name}"))`);
  await page.click('.fb-btns .btn.primary');
}

const painted = () => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
const gutterNumbers = () => page.$$eval('.ed-gutter-inner .ed-ln', (rows) => rows.map((r) => Number(r.textContent)));

describe('large files', () => {
  it('opens a file of exactly 24 MiB at once, edits and saves its end, and undoes across the window', async () => {
    const bytes = sourceText(LIMIT);
    expect(bytes.length).toBe(25_165_824);
    writeFileSync(join(sandbox, 'big.js'), bytes);
    const lastLine = bytes.toString('latin1').split('\n').length;

    await pickFromDrive('big.js');
    await page.waitForSelector('.tabs .tab.on .tab-name:text-is("big.js")', { timeout: 30_000 });
    expect(await page.locator('.dialog[aria-label="Large file"]').count()).toBe(0);
    await painted();
    expect(await page.textContent('.st-large')).toBe('large file');
    expect((await gutterNumbers())[0]).toBe(1);
    // Only a window of the text is in the page.
    expect(await page.$eval('.ed-ta', (ta) => (ta as HTMLTextAreaElement).value.length)).toBeLessThan(200_000);

    await page.click('.ed-ta');
    await page.keyboard.press('Control+End');
    await painted();
    expect(await gutterNumbers()).toContain(lastLine);
    await page.keyboard.type('// end');
    await page.keyboard.press('Control+s');
    await expect.poll(() => page.textContent('.toast'), { timeout: 30_000 }).toBe('Saved big.js');
    expect(await page.textContent('.tabs .tab.on .tab-name')).toBe('big.js');
    const saved = readFileSync(join(sandbox, 'big.js'));
    expect(saved.length).toBe(bytes.length + 6);
    expect(saved.subarray(0, bytes.length).equals(bytes)).toBe(true);
    expect(saved.subarray(bytes.length).toString()).toBe('// end');

    // The window moves to the start of the text and back; Undo still takes the typing back.
    await page.keyboard.press('Control+Home');
    await painted();
    expect((await gutterNumbers())[0]).toBe(1);
    await page.keyboard.press('Control+z');
    await painted();
    expect(await gutterNumbers()).toContain(lastLine);
    expect(await page.$eval('.ed-ta', (ta) => (ta as HTMLTextAreaElement).value.endsWith('\n'))).toBe(true);
    await expect.poll(() => page.textContent('.st-len')).toContain('25165824 chars');
    await page.keyboard.press('Control+y');
    await expect.poll(() => page.$eval('.ed-ta', (ta) => (ta as HTMLTextAreaElement).value.endsWith('// end'))).toBe(true);

    // Back at the saved text, the document is clean again and closes without a question.
    await expect.poll(() => page.textContent('.tabs .tab.on .tab-name')).toBe('big.js');
    await page.keyboard.press('Control+w');
    await expect.poll(() => page.locator('.tabs .tab-name:text-is("big.js")').count()).toBe(0);
    expect(await page.locator('[role="dialog"]').count()).toBe(0);
  }, 120_000);

  it('opens a long CR LF file with lines in other scripts, shows them, and saves an edit in the same form', async () => {
    // About 3 MiB: long enough to be shown from the pieces it arrived in.
    const lines = Array.from({ length: 60_000 }, (_, i) => (i % 1000 === 0 ? `// Größe ${i} — ключ 表 😀` : `  const value${i} = compute(${i});`));
    const bytes = Buffer.from(lines.join('\r\n') + '\r\n');
    writeFileSync(join(sandbox, 'crlf.js'), bytes);

    await pickFromDrive('crlf.js');
    await page.waitForSelector('.tabs .tab.on .tab-name:text-is("crlf.js")', { timeout: 30_000 });
    await painted();
    expect(await page.textContent('.st-eol')).toBe('CRLF');
    expect(await page.textContent('.st-enc')).toBe('UTF-8');
    expect(await page.$eval('.ed-ta', (ta) => (ta as HTMLTextAreaElement).value.split('\n').slice(0, 3))).toEqual(lines.slice(0, 3));

    await page.click('.ed-ta');
    await page.keyboard.press('Control+End');
    await page.keyboard.type('// Ende 😀');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Control+s');
    await expect.poll(() => page.textContent('.toast'), { timeout: 30_000 }).toBe('Saved crlf.js');
    const saved = readFileSync(join(sandbox, 'crlf.js'));
    expect(saved.equals(Buffer.concat([bytes, Buffer.from('// Ende 😀\r\n')]))).toBe(true);
    await page.keyboard.press('Control+w');
    await expect.poll(() => page.locator('.tabs .tab-name:text-is("crlf.js")').count()).toBe(0);
  }, 120_000);

  it('asks before opening a file one byte over 24 MiB, and Cancel opens nothing', async () => {
    writeFileSync(join(sandbox, 'bigger.js'), sourceText(LIMIT + 1));
    const tabs = await page.locator('.tabs .tab').count();
    await pickFromDrive('bigger.js');
    const dialog = page.locator('.dialog[aria-label="Large file"]');
    await dialog.waitFor({ timeout: 30_000 });
    expect(await dialog.textContent()).toContain('25,165,825');
    await dialog.locator('.dlg-btns').getByRole('button', { name: 'Cancel', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });
    expect(await page.locator('.tabs .tab').count()).toBe(tabs);
    expect(await page.locator('.tabs .tab-name:text-is("bigger.js")').count()).toBe(0);
  }, 60_000);
});
