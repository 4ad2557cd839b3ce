// A file of 100 MiB in Chromium against the real host: it opens after the large-file question,
// Go to line reaches line 900,000 and shows it coloured, and an edit there is saved as exactly
// the bytes expected. The file is made in the test's temporary drive, never kept.
import { closeSync, openSync, readFileSync, statSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { useServedDrive } from './harness';
import { chooseFromDrive } from './page-actions';

const served = useServedDrive('orveli-huge-e2e-');

const SIZE = 100 * 1024 * 1024;
const line = (i: number): string => `  const value${i} = compute(${i}, "item-${i % 97}"); // step ${i}`;

// Writes a text of exactly SIZE bytes (ASCII, LF line ends) a block at a time; answers the
// offset at which 0-based line `mark` starts.
function writeSource(path: string, mark: number): number {
  const fd = openSync(path, 'w');
  let written = 0;
  let markAt = -1;
  let block: string[] = [];
  let blockLength = 0;
  try {
    for (let i = 0; written + blockLength < SIZE; i++) {
      if (i === mark) markAt = written + blockLength;
      const text = line(i) + '\n';
      block.push(text);
      blockLength += text.length;
      if (blockLength > 1 << 20) {
        written += writeSync(fd, block.join(''));
        block = [];
        blockLength = 0;
      }
    }
    const rest = block.join('').slice(0, SIZE - written - 1) + '\n';
    written += writeSync(fd, rest);
  } finally {
    closeSync(fd);
  }
  return markAt;
}

describe('a 100 MiB file', () => {
  it('opens after the question, shows line 900,000 coloured, and saves an edit there exactly', async () => {
    const page = served.page;
    const path = join(served.drive, 'huge.js');
    const markAt = writeSource(path, 899_999);
    expect(statSync(path).size).toBe(SIZE);

    await chooseFromDrive(page, 'huge.js');
    const question = page.locator('.dialog[aria-label="Large file"]');
    await question.waitFor({ timeout: 30_000 });
    await question.getByRole('button', { name: 'Open anyway', exact: true }).click();
    await expect.poll(() => page.textContent('.tabs .tab.on .tab-name'), { timeout: 120_000 }).toBe('huge.js');

    await page.keyboard.press('Control+g');
    await page.locator('.overlay input').fill('900000');
    await page.keyboard.press('Enter');
    await expect.poll(() => page.textContent('.st-lncol'), { timeout: 30_000 }).toBe('Ln 900000, Col 1');
    // The line is drawn with its colours at once, though the lines above were never coloured.
    const drawn = () =>
      page.$$eval('.ed-hl-view > *', (rows, want) => {
        const row = rows.find((el) => el.textContent?.replace(/\n$/, '') === want);
        return row ? row.querySelectorAll('[class^="tok-"]').length : 0;
      }, line(899_999));
    await expect.poll(drawn, { timeout: 10_000 }).toBeGreaterThan(3);

    await page.keyboard.type('X');
    await expect.poll(() => page.textContent('.st-lncol')).toBe('Ln 900000, Col 2');
    await page.keyboard.press('Control+s');
    await expect.poll(() => page.textContent('.toast'), { timeout: 120_000 }).toBe('Saved huge.js');
    const saved = readFileSync(path);
    expect(saved.length).toBe(SIZE + 1);
    expect(saved.subarray(markAt, markAt + 20).toString('latin1')).toBe(('X' + line(899_999)).slice(0, 20));
    // Every other byte is the file's own: rebuilt here to compare.
    const original = Buffer.alloc(SIZE);
    let at = 0;
    for (let i = 0; at < SIZE; i++) at += original.write(line(i) + '\n', at, 'latin1');
    original[SIZE - 1] = 10;
    expect(saved.subarray(0, markAt).equals(original.subarray(0, markAt))).toBe(true);
    expect(saved.subarray(markAt + 1).equals(original.subarray(markAt))).toBe(true);
  }, 300_000);
});
