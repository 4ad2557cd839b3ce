// What a user does in many end-to-end tests, spelled once: opening a file of drive D through
// the file browser, and running a command from the palette.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { expect } from 'vitest';

/** Chooses `name` in `folder` of drive D through Ctrl+O and the file browser's path bar, and presses Open. */
export async function chooseFromDrive(page: Page, name: string, folder: string[] = []): Promise<void> {
  await page.keyboard.press('Control+o');
  await page.waitForSelector('.fb-dlg .fb-list');
  await page.fill('.fb-path', `D:\\${[...folder, name].join('\\')}`);
  await page.press('.fb-path', 'Enter');
  await page.waitForSelector(`.fb-row:has(.fb-nm:text-is("${name}"))`);
  await page.click('.fb-btns .btn.primary');
}

/** Opens `name` in `folder` of drive D through Ctrl+O and the file browser's path bar. */
export async function openFromDrive(page: Page, name: string, folder: string[] = []): Promise<void> {
  await chooseFromDrive(page, name, folder);
  await page.waitForSelector('.fb-dlg', { state: 'detached' });
  await expect.poll(() => page.textContent('.tabs .tab.on .tab-name')).toBe(name);
}

/**
 * Writes `text` as file `name` of drive D (the folder `drive`), opens it and puts the caret at
 * the start of the text.
 */
export async function openTextFromDrive(page: Page, drive: string, name: string, text: string): Promise<void> {
  writeFileSync(join(drive, name), text);
  await openFromDrive(page, name);
  await page.click('.editor-host .ed-ta');
  await page.keyboard.press('Control+Home');
}

/** Runs a command of the palette by its title. */
export async function runCommand(page: Page, title: string): Promise<void> {
  await page.keyboard.press('Control+Shift+P');
  await page.fill('.pick-in', title);
  await page.keyboard.press('Enter');
}
