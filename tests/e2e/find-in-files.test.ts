// Find in files against the real host: a generated tree of 100 files with matches in UTF-8,
// UTF-16 and Windows-1252, searched with a name filter, a regular expression and the case
// kept; a search cancelled midway; a result opened at its line; and Replace all, after which
// the bytes on disk are compared (encodings, marks and line endings kept, other files untouched).
import { mkdirSync, readFileSync, readdirSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedDrive } from './harness';
import { openFromDrive, runCommand } from './page-actions';

const served = useServedDrive('orveli-fif-');

type Form = 'utf-8' | 'utf-16le' | 'windows-1252';
interface Made {
  /** From the tree's folder, with "/". */
  name: string;
  form: Form;
  lines: string[];
  eol: string;
}

const FORMS: Form[] = ['utf-8', 'utf-16le', 'windows-1252'];
const EXTENSIONS = ['ts', 'py', 'txt', 'md'];

// Windows-1252 bytes of text made of Latin-1 characters only.
const latin1 = (text: string): Buffer => Buffer.from([...text].map((c) => c.charCodeAt(0)));

function bytesOf(file: Made, lines = file.lines): Buffer {
  const text = lines.join(file.eol);
  if (file.form === 'utf-16le') return Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);
  if (file.form === 'windows-1252') return latin1(text);
  return Buffer.from(text, 'utf8');
}

// 100 files in 10 folders: every third one holds "needle" lines; the files with matches take the
// three forms in turn, and half of all files end their lines with CR LF.
function makeTree(root: string): Made[] {
  const made: Made[] = [];
  for (let i = 0; i < 100; i++) {
    const folder = `dir${Math.floor(i / 10)}`;
    const form = FORMS[Math.floor(i / 3) % 3]!;
    const lines = [`file ${i}`, 'plain text here', 'more words'];
    if (i % 3 === 0) {
      lines.push(`Grüße needle${i % 10}`, 'between', `the NEEDLE again`);
    }
    const file: Made = { name: `${folder}/f${String(i).padStart(3, '0')}.${EXTENSIONS[i % 4]}`, form, lines, eol: i % 2 ? '\r\n' : '\n' };
    mkdirSync(join(root, folder), { recursive: true });
    writeFileSync(join(root, file.name), bytesOf(file));
    made.push(file);
  }
  return made;
}

// "name:line" of every line of `files` that `test` accepts, in the host's order (names in byte order).
function expectedHits(files: Made[], test: (line: string, file: Made) => boolean): string[] {
  return [...files]
    .sort((a, b) => (a.name < b.name ? -1 : 1))
    .flatMap((file) => file.lines.flatMap((line, at) => (test(line, file) ? [`${file.name}:${at + 1}`] : [])));
}

async function openPanel(page: Page, folder: string): Promise<void> {
  await page.keyboard.press('Control+Shift+H');
  await page.waitForSelector('.fif.open');
  await page.fill('.fif-folder-in', folder);
}

interface Search {
  needle: string;
  filter?: string;
  caseSensitive?: boolean;
  wholeWord?: boolean;
  regex?: boolean;
}

async function setToggle(page: Page, label: string, on: boolean): Promise<void> {
  const button = page.locator(`.fif .search-opt:text-is("${label}")`);
  if ((await button.getAttribute('aria-pressed')) !== String(on)) await button.click();
}

async function search(page: Page, query: Search): Promise<void> {
  await page.fill('.fif-find-in', query.needle);
  await page.fill('.fif-filter-in', query.filter ?? '');
  await setToggle(page, 'Aa', query.caseSensitive ?? false);
  await setToggle(page, 'ab', query.wholeWord ?? false);
  await setToggle(page, '.*', query.regex ?? false);
  await page.click('.fif .btn.primary:text-is("Find")');
  await page.waitForFunction(() => !document.querySelector('.fif')!.classList.contains('busy') && !document.querySelector('.fif-count')!.textContent!.startsWith('Searching'));
}

// What the results list shows: "name:line" per row.
function shownHits(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const out: string[] = [];
    let file = '';
    for (const row of document.querySelectorAll('.fif-results > *')) {
      if (row.classList.contains('fif-file')) file = row.getAttribute('title')!.split('/').slice(1).join('/');
      else out.push(`${file}:${row.querySelector('.fif-ln')!.textContent}`);
    }
    return out;
  });
}

describe('find in files', () => {
  let files: Made[] = [];
  let root = '';

  beforeEach(() => {
    root = join(served.drive, `tree-${Date.now()}`);
    files = makeTree(root);
  });

  it('finds text in every encoding with filters, case and regular expressions', async () => {
    const page = served.page;
    await openPanel(page, `D:\\${relative(served.drive, root)}`);
    const cases: [string, Search, (line: string, file: Made) => boolean][] = [
      ['literal, case ignored', { needle: 'needle' }, (line) => /needle/i.test(line)],
      ['non-ASCII in three encodings', { needle: 'grüße' }, (line) => line.includes('Grüße')],
      ['name filter', { needle: 'needle', filter: '*.ts; *.PY' }, (line, file) => /needle/i.test(line) && /\.(ts|py)$/.test(file.name)],
      ['case kept', { needle: 'NEEDLE', caseSensitive: true }, (line) => line.includes('NEEDLE')],
      ['whole word', { needle: 'needle', wholeWord: true }, (line) => /\bneedle\b/i.test(line)],
      ['regular expression', { needle: 'needle[0-4]$', regex: true }, (line) => /needle[0-4]$/i.test(line)],
    ];
    for (const [name, query, test] of cases) {
      await search(page, query);
      const expected = expectedHits(files, test);
      expect(expected.length, name).toBeGreaterThan(0);
      expect(await shownHits(page), name).toEqual(expected);
    }
    // The match is marked in the line's text.
    await search(page, { needle: 'grüße' });
    expect(await page.locator('.fif-line mark').first().textContent()).toBe('Grüße');
    expect(await page.textContent('.fif-count')).toContain(`Matches: ${expectedHits(files, (line) => line.includes('Grüße')).length} in 34 files (100 searched)`);
  });

  it('opens a result at its line with the match selected', async () => {
    const page = served.page;
    await openPanel(page, `D:\\${relative(served.drive, root)}`);
    await search(page, { needle: 'needle3' });
    // f003.md (UTF-16, CR LF) is the first file whose line 4 holds "needle3".
    await page.focus('.fif-results');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.textContent('.tabs .tab.on .tab-name')).toBe('f003.md');
    await expect.poll(() => page.textContent('.statusbar')).toContain('Ln 4, Col 7');
    expect(await page.evaluate(() => window.getSelection()?.toString() || (document.activeElement as HTMLTextAreaElement).value.slice((document.activeElement as HTMLTextAreaElement).selectionStart, (document.activeElement as HTMLTextAreaElement).selectionEnd))).toBe('needle3');
  });

  it('cancels a search midway and keeps what it found', async () => {
    const page = served.page;
    // Files before the slow ones match at once; their long lines (below the 8 MiB a file may
    // have) make the pattern crawl, each until it is given up, for far longer than the test waits.
    writeFileSync(join(root, 'dir0', 'a-fast.txt'), 'aac\n');
    for (let n = 0; n < 5; n++) writeFileSync(join(root, 'dir0', `zz-slow${n}.txt`), `${'a'.repeat(100_000)}\n`.repeat(70));
    await openPanel(page, `D:\\${relative(served.drive, root)}`);
    await page.fill('.fif-find-in', '(a|aa)*c');
    await setToggle(page, '.*', true);
    await page.click('.fif .btn.primary:text-is("Find")');
    await expect.poll(() => shownHits(page)).toEqual(['dir0/a-fast.txt:1']);
    expect(await page.locator('.fif .btn:text-is("Cancel")').isEnabled()).toBe(true);
    await page.click('.fif .btn:text-is("Cancel")');
    await expect.poll(() => page.textContent('.fif-count'), { timeout: 10_000 }).toContain('Cancelled.');
    expect(await shownHits(page)).toEqual(['dir0/a-fast.txt:1']);
    expect(await page.locator('.fif .btn.primary:text-is("Find")').isEnabled()).toBe(true);
  });

  it('replaces in files after a preview, keeping each file\'s form', async () => {
    const page = served.page;
    const before = new Map(files.map((file) => [file.name, readFileSync(join(root, file.name))]));
    const stamp = (name: string) => statSync(join(root, name)).mtimeMs;
    const untouchedTimes = new Map(files.filter((f) => f.lines.length === 3).map((f) => [f.name, stamp(f.name)]));
    // One file open in a tab with unsaved changes; one changed on disk after the search.
    const dirty = files.find((f) => f.name === 'dir0/f006.txt')!;
    await openFromDrive(page, 'f006.txt', [relative(served.drive, root), 'dir0']);
    await page.click('.ed-ta');
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' typed');

    await openPanel(page, `D:\\${relative(served.drive, root)}`);
    await page.fill('.fif-replace-in', 'pin$1');
    await search(page, { needle: 'needle(\\d)', regex: true });
    const changed = files.find((f) => f.name === 'dir1/f012.ts')!;
    writeFileSync(join(root, changed.name), bytesOf(changed, [...changed.lines, 'added later']));
    utimesSync(join(root, changed.name), new Date(), new Date(Date.now() + 5000));
    await page.click('.fif .btn:text-is("Replace all")');
    await page.waitForSelector('.fif-dlg');
    // The preview lists every change and the file that cannot be changed.
    const previewed = await page.locator('.fif-dlg .fif-change').count();
    expect(previewed).toBe(expectedHits(files, (line) => /needle\d/.test(line)).length - 1);
    expect(await page.textContent('.fif-dlg .fif-problems')).toContain('f012.ts');
    await page.click('.fif-dlg .btn.primary');
    await page.waitForSelector('.dialog:has-text("Replaced")');
    const report = await page.textContent('.dialog:has-text("Replaced")');
    expect(report).toContain(`Replaced ${previewed} matches in ${previewed} files.`);
    expect(report).toContain('f006.txt');
    expect(report).toContain('f012.ts — It was changed since the search.');
    await page.click('.dialog:has-text("Replaced") .btn.primary');

    for (const file of files) {
      const now = readFileSync(join(root, file.name));
      if (file === changed) continue;
      if (file.lines.length === 3 || file === dirty) {
        expect(now.equals(before.get(file.name)!), file.name).toBe(true);
        continue;
      }
      const replaced = file.lines.map((line) => line.replace(/needle(\d)/, 'pin$1'));
      expect(now.equals(bytesOf(file, replaced)), `${file.name} (${file.form})`).toBe(true);
    }
    for (const [name, time] of untouchedTimes) expect(stamp(name), name).toBe(time);
    // The dirty tab holds the replacement, unsaved.
    await page.click('.tabs .tab:has(.tab-name:text-is("* f006.txt"))');
    expect(await page.inputValue('.ed-ta')).toContain('Grüße pin6');
    // No partial file is left beside the written ones.
    for (let n = 0; n < 10; n++) expect(readdirSync(join(root, `dir${n}`)).length).toBe(10);
  });

  it('is a palette command and fits a narrow window, long result lines included', async () => {
    const page = served.page;
    writeFileSync(join(root, 'dir0', 'long.txt'), `${'word '.repeat(150)}needle${' word'.repeat(150)}\n`);
    await page.setViewportSize({ width: 420, height: 600 });
    await runCommand(page, 'Find in files');
    await page.waitForSelector('.fif.open');
    // The folder is chosen in the file browser.
    await page.click('.fif .btn:text-is("Browse...")');
    await page.waitForSelector('.fb-dlg .fb-list');
    await page.fill('.fb-path', `D:\\${relative(served.drive, root)}\\dir0`);
    await page.press('.fb-path', 'Enter');
    await page.waitForSelector('.fb-row:has(.fb-nm:text-is("long.txt"))');
    await page.click('.fb-btns .btn.primary:text-is("Choose this folder")');
    await page.waitForSelector('.fb-dlg', { state: 'detached' });
    expect(await page.inputValue('.fif-folder-in')).toBe(join(root, 'dir0'));
    await search(page, { needle: 'needle' });
    expect(await shownHits(page)).toContain('dir0/long.txt:1');
    const overflow = await page.evaluate(() => {
      const panel = document.querySelector('.fif')!;
      const outside = [...panel.querySelectorAll('input, button')].filter((el) => el.getBoundingClientRect().right > window.innerWidth + 1);
      return [document.documentElement.scrollWidth - window.innerWidth, outside.length];
    });
    expect(overflow).toEqual([0, 0]);
    await page.keyboard.press('Escape');
    await page.waitForSelector('.fif.open', { state: 'detached' });
  });
});
