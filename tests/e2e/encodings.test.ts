// Encodings and line endings chosen by hand, in Chromium against the real host on a sandbox
// drive D: a file in each of the five encodings reopened in its encoding and saved in another,
// the bytes on disk compared exactly (marks and line endings); a misread file reopened as what
// it is; line endings converted; and files that are not valid UTF-8 only after their first
// 8 KiB (one small, one of several MiB read in many pieces) opened as Windows-1252 and saved
// back byte for byte.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedDrive } from './harness';
import { openFromDrive, runCommand } from './page-actions';

const served = useServedDrive('orveli-enc-e2e-');
let page: Page;

beforeEach(() => {
  page = served.page;
});

const onDrive = (name: string) => join(served.drive, name);
const tabName = () => page.textContent('.tabs .tab.on .tab-name');
const toast = () => page.textContent('.toast');
const status = () => page.evaluate(() => [document.querySelector('.st-enc')?.textContent, document.querySelector('.st-eol')?.textContent]);
const editorText = () => page.evaluate(() => (document.querySelector('.ed-ta') as HTMLTextAreaElement).value);

type Encoding = 'utf-8' | 'utf-8-bom' | 'utf-16le' | 'utf-16be' | 'latin1';
const LABELS: Record<Encoding, string> = { 'utf-8': 'UTF-8', 'utf-8-bom': 'UTF-8 BOM', 'utf-16le': 'UTF-16 LE', 'utf-16be': 'UTF-16 BE', latin1: 'Windows-1252' };

/** The bytes of `text` in a file of `encoding` (Windows-1252 texts here hold only its characters). */
function bytesOf(text: string, encoding: Encoding): Buffer {
  switch (encoding) {
    case 'utf-8':
      return Buffer.from(text, 'utf8');
    case 'utf-8-bom':
      return Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(text, 'utf8')]);
    case 'utf-16le':
      return Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);
    case 'utf-16be':
      return Buffer.concat([Buffer.from([0xfe, 0xff]), Buffer.from(text, 'utf16le').swap16()]);
    case 'latin1':
      return Buffer.from(text.replaceAll('€', '\u0080'), 'latin1');
  }
}

/** Clicks the row labelled `label` of the pick list titled `title`, and waits for the list to go. */
async function choose(title: string, label: string): Promise<void> {
  const dialog = page.locator(`.dialog[aria-label="${title}"]`);
  await dialog.locator('.pick-row', { has: page.locator(`.pick-label:text-is("${label}")`) }).click();
  await dialog.waitFor({ state: 'detached' });
}

/** "Reopen with encoding" from the status bar's encoding. */
async function reopenAs(encoding: Encoding): Promise<void> {
  await page.click('.statusbar .st-enc');
  await choose('Encoding', 'Reopen with encoding...');
  await choose('Reopen with encoding', LABELS[encoding]);
}

/** "Save with encoding" from the palette. */
async function saveAs(encoding: Encoding, name: string): Promise<void> {
  await runCommand(page, 'Save with encoding...');
  await choose('Save with encoding', LABELS[encoding]);
  await expect.poll(toast).toBe(`Saved ${name}`);
}

describe('reopening and saving with an encoding', () => {
  // Each file is reopened in its own encoding and saved in the next one: every encoding is read
  // and written once, with each line ending.
  it.each<[Encoding, Encoding, string]>([
    ['utf-8', 'utf-16le', '\r\n'],
    ['utf-8-bom', 'latin1', '\n'],
    ['utf-16le', 'utf-16be', '\r'],
    ['utf-16be', 'utf-8', '\r\n'],
    ['latin1', 'utf-8-bom', '\r\n'],
  ])('reopens a %s file as such and saves it as %s, bytes exact', async (from, to, eol) => {
    const name = `${from}-to-${to}.txt`;
    const text = `café${eol}€uro thé${eol}`;
    writeFileSync(onDrive(name), bytesOf(text, from));
    await openFromDrive(page, name);

    await reopenAs(from);
    await expect.poll(toast).toBe(`Reopened ${name} as ${LABELS[from]}`);
    expect(await editorText()).toBe(text.replaceAll(eol, '\n'));
    expect(await tabName()).toBe(name);

    await saveAs(to, name);
    expect(readFileSync(onDrive(name))).toEqual(bytesOf(text, to));
    expect(await status()).toEqual([LABELS[to], { '\r\n': 'CRLF', '\r': 'CR', '\n': 'LF' }[eol]]);
    expect(await tabName()).toBe(name);

    // Read back in the new encoding, the text is the same.
    await reopenAs(to);
    expect(await editorText()).toBe(text.replaceAll(eol, '\n'));
  });

  it('reopens a Windows-1252 file that reads as UTF-8 as what it is, and saves it as UTF-8', async () => {
    // "Ã©tÃ©" in Windows-1252 is C3 A9 74 C3 A9: valid UTF-8 for "été".
    writeFileSync(onDrive('misread.txt'), Buffer.from('Ã©tÃ©\n', 'latin1'));
    await openFromDrive(page, 'misread.txt');
    expect(await editorText()).toBe('été\n');

    await reopenAs('latin1');
    await expect.poll(editorText).toBe('Ã©tÃ©\n');
    await saveAs('utf-8', 'misread.txt');
    expect(readFileSync(onDrive('misread.txt'))).toEqual(Buffer.from('Ã©tÃ©\n', 'utf8'));
  });
});

describe('line endings', () => {
  it('converts a file\'s line endings from the status bar, marked unsaved until saved', async () => {
    writeFileSync(onDrive('lines.txt'), bytesOf('one\ntwo\nné\n', 'utf-16le'));
    await openFromDrive(page, 'lines.txt');
    await page.click('.statusbar .st-eol');
    await choose('Line endings', 'CRLF');
    await expect.poll(tabName).toBe('* lines.txt');
    expect(await status()).toEqual(['UTF-16 LE', 'CRLF']);

    await page.keyboard.press('Control+s');
    await expect.poll(toast).toBe('Saved lines.txt');
    await expect.poll(tabName).toBe('lines.txt');
    expect(readFileSync(onDrive('lines.txt'))).toEqual(bytesOf('one\r\ntwo\r\nné\r\n', 'utf-16le'));

    await runCommand(page, 'Line endings...');
    await choose('Line endings', 'CR');
    await page.keyboard.press('Control+s');
    await expect.poll(tabName).toBe('lines.txt');
    expect(readFileSync(onDrive('lines.txt'))).toEqual(bytesOf('one\rtwo\rné\r', 'utf-16le'));
  });
});

describe('a file that is not valid UTF-8 only after its first 8 KiB', () => {
  it.each([
    ['9 KiB of ASCII and a Windows-1252 é', 'late.txt', Buffer.from(`${'plain ascii line\n'.repeat(560)}café\n`, 'latin1')],
    [
      '5 MiB read in many pieces, one Windows-1252 é near its end',
      'large.txt',
      Buffer.concat([Buffer.from('The quick brown fox jumps over the lazy dog.\n'.repeat(120_000), 'latin1'), Buffer.from('the end: café\n', 'latin1')]),
    ],
  ])('opens as Windows-1252 (%s) and saves back byte for byte', async (_title, name, bytes) => {
    writeFileSync(onDrive(name), bytes);
    await openFromDrive(page, name);
    expect(await status()).toEqual(['Windows-1252', 'LF']);
    await page.click('.ed-ta');
    await page.keyboard.press('Control+End');
    await expect.poll(async () => (await editorText()).endsWith('café\n')).toBe(true);

    // An edit made and taken back, then a save: the same bytes.
    await page.keyboard.type('x');
    await expect.poll(tabName).toBe(`* ${name}`);
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Control+s');
    await expect.poll(toast).toBe(`Saved ${name}`);
    expect(readFileSync(onDrive(name)).equals(bytes)).toBe(true);
  });
});
