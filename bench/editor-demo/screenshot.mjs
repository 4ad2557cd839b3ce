// Takes screenshots of the demonstration page in headless Chromium:
// node bench/editor-demo/screenshot.mjs [output folder] (after build.mjs).
import { chromium } from 'playwright-core';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2] ?? join(here, 'build');
mkdirSync(out, { recursive: true });
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  page.on('console', (m) => console.log('page:', m.type(), m.text()));
  page.on('pageerror', (e) => console.log('page error:', e.message));
  await page.goto(pathToFileURL(join(here, 'index.html')).href);
  await page.waitForTimeout(300);
  await page.screenshot({ path: join(out, 'dark.png') });
  await page.mouse.wheel(0, 2800);
  await page.waitForTimeout(200);
  await page.screenshot({ path: join(out, 'dark-further.png') });
  await page.mouse.wheel(0, -2800);
  await page.click('#light');
  await page.click('#ws');
  await page.waitForTimeout(200);
  await page.screenshot({ path: join(out, 'light-whitespace.png') });
  console.log(`Screenshots in ${out}`);
} finally {
  await browser.close();
}
