// Opening and saving files in Chromium against the real host, on a sandbox drive D: every
// encoding and line ending written back in its own form, a file changed by another program
// (also one rewritten with its size and time kept), Save as re-detecting the language and
// asking before it replaces a file, the Save answer of the close question on an untitled
// document, the recent-files list of 21 opened files, the file browser's order; and, with the page served as plain files (no host),
// opening through the platform's chooser and saving as a download.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { createServer as createHttpServer, type Server } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { freePort, useServedDrive } from './harness';
import { chooseFromDrive, openFromDrive, runCommand } from './page-actions';

const DIST = resolve(process.env.ORVELI_DIST ?? 'dist');

const served = useServedDrive('orveli-docs-e2e-');
const sandbox = served.drive;
let page: Page;

beforeEach(() => {
  page = served.page;
});

const onDrive = (name: string) => join(sandbox, name);
const tabName = () => page.textContent('.tabs .tab.on .tab-name');
const toast = () => page.textContent('.toast');

/** The recent-files picker's rows as [name, folder], in its order. */
async function recentRows(): Promise<string[][]> {
  await runCommand(page, 'Recent files');
  const rows = page.locator('.dialog[aria-label="Recent files"] .pick-row');
  await rows.first().waitFor();
  return rows.evaluateAll((all) => all.map((row) => [row.querySelector('.pick-label')?.textContent ?? '', row.querySelector('.pick-hint')?.textContent ?? '']));
}

/** Types `text` at the very end of the active editor. */
async function typeAtEnd(text: string): Promise<void> {
  await page.click('.ed-ta');
  await page.keyboard.press('Control+End');
  await page.keyboard.type(text);
}

async function answer(title: string, button: string): Promise<void> {
  const dialog = page.locator(`.dialog[aria-label="${title}"]`);
  await dialog.waitFor();
  await dialog.locator('.dlg-btns').getByRole('button', { name: button, exact: true }).click();
}

const EOLS = { CRLF: '\r\n', LF: '\n', CR: '\r' } as const;

/** The file's bytes for the text in an encoding (Windows-1252 texts here are Latin-1 only). */
function bytesOf(text: string, encoding: string): Buffer {
  switch (encoding) {
    case 'utf-8':
      return Buffer.from(text, 'utf8');
    case 'utf-8-bom':
      return Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(text, 'utf8')]);
    case 'utf-16le':
      return Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);
    case 'utf-16be':
      return Buffer.concat([Buffer.from([0xfe, 0xff]), Buffer.from(text, 'utf16le').swap16()]);
    default:
      return Buffer.from(text, 'latin1');
  }
}

describe('with the host', () => {
  it.each(['utf-8', 'utf-8-bom', 'utf-16le', 'utf-16be', 'latin1'])('saves a %s file in its own encoding and line ending', async (encoding) => {
    for (const [label, eol] of Object.entries(EOLS)) {
      // Enough accented letters that a Windows-1252 file is read as one.
      const name = `${encoding}-${label}.txt`;
      writeFileSync(onDrive(name), bytesOf(`café${eol}thé${eol}`, encoding));
      await openFromDrive(page, name);
      await typeAtEnd('né');
      await expect.poll(tabName).toBe(`* ${name}`);
      expect(await page.title()).toBe(`* ${name} - Orveli`);

      await page.keyboard.press('Control+s');
      await expect.poll(toast).toBe(`Saved ${name}`);
      await expect.poll(tabName).toBe(name);
      expect(await page.title()).toBe(`${name} - Orveli`);
      expect(readFileSync(onDrive(name)).equals(bytesOf(`café${eol}thé${eol}né`, encoding))).toBe(true);
    }
  });

  // The tab's mark, the title and the status bar change while the user types; one Undo must
  // still take back the whole typed run, as it does in a bare text control.
  it('undoes a typed run in one step and clears the mark again', async () => {
    writeFileSync(onDrive('words.ts'), 'const a = [1];\n');
    await openFromDrive(page, 'words.ts');
    await page.click('.ed-ta');
    await page.keyboard.press('Control+End');
    // A pause between keys lets every key's frame be drawn before the next.
    await page.keyboard.type('f(a, b) hello', { delay: 40 });
    await expect.poll(tabName).toBe('* words.ts');
    await expect.poll(() => page.textContent('.st-lncol')).toBe('Ln 2, Col 14');
    await page.keyboard.press('Control+z');
    expect(await page.inputValue('.ed-ta')).toBe('const a = [1];\n');
    await expect.poll(tabName).toBe('words.ts');
  });

  it('keeps keys typed while a chosen file loads out of the document shown before it', async () => {
    writeFileSync(onDrive('shown.txt'), 'shown\n');
    writeFileSync(onDrive('slow.txt'), 'line\n'.repeat(400_000));
    await openFromDrive(page, 'shown.txt');
    await chooseFromDrive(page, 'slow.txt');
    await page.keyboard.type('XYZ');
    // On a slow machine the file may be open before the keys come, and they then go into it.
    await expect.poll(tabName).toMatch(/^(\* )?slow\.txt$/);
    expect(await page.locator('.tabs .tab-name').allTextContents()).toContain('shown.txt');
    await page.locator('.tabs .tab:has(.tab-name:text-is("shown.txt"))').dispatchEvent('mousedown', { button: 0 });
    await expect.poll(tabName).toBe('shown.txt');
    expect(await page.inputValue('.ed-ta')).toBe('shown\n');
  });

  it('asks "File changed" for a file another program changed, and Cancel writes nothing', async () => {
    writeFileSync(onDrive('shared.txt'), 'first\n');
    await openFromDrive(page, 'shared.txt');
    await typeAtEnd('mine');
    writeFileSync(onDrive('shared.txt'), 'theirs\n');
    const past = new Date(Date.now() - 60_000);
    utimesSync(onDrive('shared.txt'), past, past);

    await page.keyboard.press('Control+s');
    expect(await page.textContent('.dialog[aria-label="File changed"] .msg')).toBe('"shared.txt" was changed by another program. Overwrite it?');
    await answer('File changed', 'Cancel');

    expect(readFileSync(onDrive('shared.txt'), 'utf8')).toBe('theirs\n');
    expect(await tabName()).toBe('* shared.txt');
  });

  // A save that keeps unchanged parts of a large file must never combine another program's
  // bytes with the editor's, even when that program kept the file's size and time.
  it('writes exactly its own text over a file rewritten with the same size and modification time', async () => {
    const text = (mark: string) => Array.from({ length: 20_000 }, (_, i) => `${mark} line ${String(i).padStart(6, '0')} of a file large enough to keep parts of\n`).join('');
    const path = onDrive('kept.txt');
    writeFileSync(path, text('ours'));
    await openFromDrive(page, 'kept.txt');
    await typeAtEnd('mine');
    await expect.poll(tabName).toBe('* kept.txt');

    const { mtimeNs, size } = statSync(path, { bigint: true });
    writeFileSync(path, text('them'));
    const seconds = `${mtimeNs / 1_000_000_000n}.${String(mtimeNs % 1_000_000_000n).padStart(9, '0')}`;
    execFileSync('touch', ['-m', '-d', `@${seconds}`, path]);
    expect(statSync(path, { bigint: true })).toMatchObject({ mtimeNs, size });

    await page.keyboard.press('Control+s');
    await expect.poll(toast).toBe('Saved kept.txt');
    expect(readFileSync(path, 'utf8') === `${text('ours')}mine`).toBe(true);
  });

  it('re-detects the language when an untitled text is saved as a .py file', async () => {
    await typeAtEnd('print(1)\n');
    await page.keyboard.press('Control+Shift+s');
    await page.waitForSelector('.fb-dlg .fb-name input');
    await page.selectOption('.fb-drive', 'D');
    await page.fill('.fb-name input', 'tool.py');
    await page.click('.fb-btns .btn.primary');

    await expect.poll(toast).toBe('Saved tool.py');
    expect(readFileSync(onDrive('tool.py'), 'utf8')).toBe('print(1)\n');
    expect(await page.textContent('.st-lang')).toBe('Python');
  });

  it('asks before Save as replaces an existing file; Cancel returns to the file browser', async () => {
    writeFileSync(onDrive('taken.txt'), 'theirs\n');
    await typeAtEnd('mine');
    await page.keyboard.press('Control+Shift+s');
    await page.waitForSelector('.fb-dlg .fb-name input');
    await page.selectOption('.fb-drive', 'D');
    await page.fill('.fb-name input', 'taken.txt');
    await page.click('.fb-btns .btn.primary');
    expect(await page.textContent('.dialog[aria-label="Replace file"] .msg')).toBe('"taken.txt" already exists. Replace it?');
    await answer('Replace file', 'Cancel');
    // Still in the file browser, with its name; nothing was written.
    await page.waitForSelector('.dialog[aria-label="Replace file"]', { state: 'detached' });
    expect(await page.inputValue('.fb-dlg .fb-name input')).toBe('taken.txt');
    expect(readFileSync(onDrive('taken.txt'), 'utf8')).toBe('theirs\n');

    await page.click('.fb-btns .btn.primary');
    await answer('Replace file', 'Replace');
    await expect.poll(toast).toBe('Saved taken.txt');
    expect(readFileSync(onDrive('taken.txt'), 'utf8')).toBe('mine');
    expect(await page.locator('.fb-dlg').count()).toBe(0);
  });

  it('opens Save as for a dirty Untitled closed with "Save", and a cancelled Save as keeps the tab', async () => {
    await typeAtEnd('draft');
    await page.keyboard.press('Control+w');
    await answer('Unsaved changes', 'Save');
    await page.waitForSelector('.fb-dlg .fb-name input');
    await page.click('.fb-btns .btn:not(.primary)');
    await page.waitForSelector('.fb-dlg', { state: 'detached' });

    expect(await page.$$eval('.tabs .tab-name', (tabs) => tabs.map((tab) => tab.textContent))).toEqual(['* Untitled']);
  });

  it('keeps the 20 newest of 21 opened files, newest first; reopening an older one moves it to the front', { timeout: 180_000 }, async () => {
    const folder = onDrive('recent');
    mkdirSync(folder);
    const names = Array.from({ length: 21 }, (_, i) => `f${String(i + 1).padStart(2, '0')}.txt`);
    for (const name of names) writeFileSync(join(folder, name), name);
    for (const name of names) await openFromDrive(page, name, ['recent']);

    const newestFirst = names.slice(1).reverse();
    expect(await recentRows()).toEqual(newestFirst.map((name) => [name, folder]));
    await page.keyboard.press('Escape');
    await page.waitForSelector('.dialog[aria-label="Recent files"]', { state: 'detached' });

    // f05 is closed, then opened again from the list: it moves to the front, once.
    await page.click('.tab:has(.tab-name:text-is("f05.txt")) .tab-x');
    await page.waitForSelector('.tab:has(.tab-name:text-is("f05.txt"))', { state: 'detached' });
    await runCommand(page, 'Recent files');
    await page.click('.dialog[aria-label="Recent files"] .pick-row:has(.pick-label:text-is("f05.txt"))');
    await expect.poll(tabName).toBe('f05.txt');
    expect(await page.inputValue('.ed-ta')).toBe('f05.txt');
    const moved = ['f05.txt', ...newestFirst.filter((name) => name !== 'f05.txt')];
    expect(await recentRows()).toEqual(moved.map((name) => [name, folder]));
  });

  it('lists folders before files, case-insensitively, with ".." below the root only', async () => {
    const folder = onDrive('listing');
    for (const sub of ['b', 'A']) mkdirSync(join(folder, sub), { recursive: true });
    for (const file of ['c.txt', 'B.txt', 'a.txt']) writeFileSync(join(folder, file), 'x');

    await page.keyboard.press('Control+o');
    await page.waitForSelector('.fb-dlg .fb-list');
    await page.selectOption('.fb-drive', 'D');
    await expect.poll(() => page.inputValue('.fb-path')).toBe(sandbox);
    await page.waitForSelector('.fb-row:has(.fb-nm:text-is("listing"))');
    expect(await page.$$eval('.fb-row', (rows) => rows.map((row) => row.textContent))).not.toContain('..');

    await page.dblclick('.fb-row:has(.fb-nm:text-is("listing"))');
    await expect.poll(() => page.inputValue('.fb-path')).toBe(`${sandbox}/listing`);
    await page.waitForSelector('.fb-row:has(.fb-nm:text-is("c.txt"))');
    const rows = await page.$$eval('.fb-row', (all) => all.map((row) => row.querySelector('.fb-nm')?.textContent ?? row.textContent));
    expect(rows).toEqual(['..', 'A', 'b', 'a.txt', 'B.txt', 'c.txt']);
  });
});

describe('without the host', () => {
  let server: Server;
  let plainAddress = '';

  beforeAll(async () => {
    const port = await freePort();
    const types: Record<string, string> = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json', '.svg': 'image/svg+xml' };
    server = createHttpServer((request, response) => {
      const wanted = normalize(decodeURIComponent(new URL(request.url ?? '/', 'http://x').pathname)).replace(/^[/\\]+/, '') || 'index.html';
      const file = join(DIST, wanted);
      if (!file.startsWith(DIST) || !existsSync(file)) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
    });
    await new Promise<void>((done) => server.listen(port, '127.0.0.1', done));
    plainAddress = `http://127.0.0.1:${port}/`;
  });

  afterAll(() => new Promise<void>((done) => (server ? server.close(() => done()) : done())));

  it('opens a chosen file and saves it as a download in its own form', async () => {
    page = await served.browser.newPage();
    await page.goto(plainAddress);
    await page.waitForSelector('.tabs .tab');
    await page.click('.ed-ta');
    const chooser = page.waitForEvent('filechooser');
    await page.keyboard.press('Control+o');
    await (await chooser).setFiles({ name: 'notes.md', mimeType: 'text/plain', buffer: bytesOf('# hi\r\n', 'utf-16le') });
    await expect.poll(tabName).toBe('notes.md');
    expect(await page.textContent('.st-lang')).toBe('Markdown');

    await typeAtEnd('more');
    const downloading = page.waitForEvent('download');
    await page.keyboard.press('Control+s');
    const download = await downloading;
    expect(download.suggestedFilename()).toBe('notes.md');
    expect(readFileSync((await download.path())!).equals(bytesOf('# hi\r\nmore', 'utf-16le'))).toBe(true);
    expect(await tabName()).toBe('* notes.md');
    await page.close();
  });
});
