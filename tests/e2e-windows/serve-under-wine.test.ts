// The Windows host under Wine, used the way a user uses it: `orveli.exe --serve` serves the
// page to Chromium on Linux, which opens a file on drive Z: (Wine's view of the Linux root)
// through the file browser, edits it and saves it; the new bytes must be on disk.
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { freePort, launchBrowser } from '../e2e/harness';

const EXE = process.env.ORVELI_WIN_EXE;
const WINE = process.env.ORVELI_WINE ?? 'wine';

let host: ChildProcessWithoutNullStreams | null = null;
let address = '';
let browser: BrowserContext | null = null;
let profile = '';
let sandbox = '';
let page: Page;

/** Starts `wine orveli.exe --serve` and resolves with its first line (Wine ends it with CR LF). */
async function startWineHost(exe: string): Promise<string> {
  const port = await freePort();
  const child = spawn(WINE, [exe, '--serve', '--port', String(port)], { stdio: 'pipe' });
  host = child;
  const stderr: string[] = [];
  child.stderr.on('data', (chunk: Buffer) => stderr.push(chunk.toString()));
  const lines = createInterface({ input: child.stdout });
  return new Promise((done, fail) => {
    child.once('error', fail);
    child.once('exit', (code) => fail(new Error(`orveli.exe exited with ${code} before printing its address: ${stderr.join('')}`)));
    lines.once('line', (line) => done(line.trim()));
  });
}

/** Ends the host, by force if it does not go within five seconds. */
async function stopWineHost(): Promise<void> {
  const child = host;
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const gone = new Promise<void>((done) => child.once('exit', () => done()));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 5_000);
  await gone;
  clearTimeout(timer);
}

/** The Windows path of a Linux path: drive Z: is the Linux root. */
const onDriveZ = (linuxPath: string) => `Z:${linuxPath.replaceAll('/', '\\')}`;

beforeAll(async () => {
  if (!EXE) throw new Error('ORVELI_WIN_EXE must name orveli.exe (scripts/windows-build-and-test.sh sets it)');
  sandbox = mkdtempSync(join(tmpdir(), 'orveli-wine-e2e-'));
  address = await startWineHost(resolve(EXE));
  ({ browser, profile } = await launchBrowser('orveli-wine-e2e-profile-'));
  page = await browser.newPage();
});

afterAll(async () => {
  await browser?.close();
  await stopWineHost();
  for (const folder of [profile, sandbox]) if (folder) rmSync(folder, { recursive: true, force: true });
});

it('prints the page address with a token as its first line', () => {
  expect(address).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/#token=\w+$/);
});

it('opens a file on drive Z: through the file browser, edits it and saves the new bytes', async () => {
  const file = join(sandbox, 'note.txt');
  writeFileSync(file, 'first line\r\nsecond line\r\n');
  await page.goto(address);
  await page.waitForSelector('body[data-ready="true"]');

  await page.keyboard.press('Control+o');
  await page.waitForSelector('.fb-dlg .fb-list');
  // The drive list is Wine's: its own C: and Z: for the Linux root.
  const drives = await page.$$eval('.fb-drive option', (options) => options.map((option) => (option as HTMLOptionElement).value));
  expect(drives).toEqual(expect.arrayContaining(['C', 'Z']));
  await page.fill('.fb-path', onDriveZ(file));
  await page.press('.fb-path', 'Enter');
  await page.waitForSelector('.fb-row:has(.fb-nm:text-is("note.txt"))');
  await page.click('.fb-btns .btn.primary');
  await page.waitForSelector('.fb-dlg', { state: 'detached' });
  const tabName = () => page.textContent('.tabs .tab.on .tab-name');
  await expect.poll(tabName).toBe('note.txt');

  await page.click('.ed-ta');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('third line');
  await page.keyboard.press('Enter');
  await page.keyboard.type('fourth');
  await expect.poll(tabName).toBe('* note.txt');
  await page.keyboard.press('Control+s');
  await expect.poll(() => page.textContent('.toast')).toBe('Saved note.txt');
  await expect.poll(tabName).toBe('note.txt');

  // The file keeps its CRLF line endings; the partial file is gone.
  expect(readFileSync(file, 'utf8')).toBe('first line\r\nsecond line\r\nthird line\r\nfourth');
  expect(readdirSync(sandbox)).toEqual(['note.txt']);
});
