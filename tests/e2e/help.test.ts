// Documentation, its safety, and the file associations panel in Chromium against the real
// host. The associations panel needs Windows, so the host's answers to fs_info and the
// association commands are stubbed in the page's network layer; the update manifest is
// refused so that no update dialog can appear.
import { join, resolve } from 'node:path';
import { build } from 'esbuild';
import { type Page, type Route } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedPage } from './harness';

const ROOT = resolve(__dirname, '../..');

const served = useServedPage('orveli-help-e2e-', undefined, {
  beforeLoad: (page) => page.route('**/update.json', (route) => route.fulfill({ status: 404, body: '' })),
});
let page: Page;

beforeEach(() => {
  page = served.page;
});

/** A bundle of `source` (run with page.evaluate, which the page's script policy does not govern). */
async function evaluableBundle(source: string): Promise<string> {
  const result = await build({ stdin: { contents: source, resolveDir: join(ROOT, 'ui'), loader: 'ts' }, bundle: true, write: false, format: 'iife', target: ['es2022'], logLevel: 'silent' });
  return result.outputFiles[0]!.text;
}

/** Reloads the page with `stubs` answering some of its requests. */
async function reloadWith(stubs: Record<string, (route: Route) => unknown>): Promise<void> {
  for (const [pattern, handler] of Object.entries(stubs)) await page.route(pattern, handler);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
}

describe('documentation', () => {
  it('opens on Shift+F1, follows a contents link, stays open on Enter and closes on Escape', async () => {
    await page.keyboard.press('Shift+F1');
    await page.waitForSelector('.guide-dlg .guide-content');
    expect(await page.$$eval('.guide-dlg', (dialogs) => dialogs.length)).toBe(1);
    expect(await page.evaluate(() => document.activeElement?.classList.contains('guide-content'))).toBe(true);
    expect(await page.textContent('.guide-toc a.on')).toBe('The screen');

    await page.click('.guide-toc a[href="#search"]');
    // The heading lands 8px below the top of the text area once the smooth scroll ends.
    const headingTop = () =>
      page.evaluate(() => {
        const article = document.querySelector('.guide-content')!;
        return Math.round(article.querySelector('h2#search')!.getBoundingClientRect().top - article.getBoundingClientRect().top);
      });
    await expect.poll(headingTop, { timeout: 10_000 }).toBe(8);
    await expect.poll(() => page.$$eval('.guide-toc a.on', (links) => links.map((link) => link.textContent)), { timeout: 5_000 }).toEqual(['Find and replace']);

    await page.focus('.guide-content');
    await page.keyboard.press('Enter');
    expect(await page.isVisible('.guide-dlg')).toBe(true);
    await page.keyboard.press('Escape');
    await page.waitForSelector('.guide-dlg', { state: 'detached' });
  });

  it('opens from the Help button of the top bar', async () => {
    await page.click('.topbar .guide-btn');
    await page.waitForSelector('.guide-dlg');
    expect(await page.$$eval('.guide-toc a', (links) => links.length)).toBe(13);
  });

  it('shows markup written in the text as text, and runs none of it', async () => {
    const render = await evaluableBundle("import { renderMarkdown } from './help/markdown'; (window as any).__render = renderMarkdown;");
    await page.evaluate(render);
    const attack = '<img src=x onerror="window.__ran=1"><script>window.__ran=2</script>';
    const shown = await page.evaluate(async (text) => {
      const article = document.createElement('article');
      article.innerHTML = (window as any).__render(`## ${text}\n\n${text}\n\n| ${text} |\n\n- ${text}\n\n[${text}](javascript:window.__ran=3)`).html;
      document.body.append(article);
      article.querySelector('a')?.click();
      await new Promise((done) => setTimeout(done, 300));
      return { ran: (window as any).__ran ?? null, elements: article.querySelectorAll('img, script').length, links: article.querySelectorAll('a').length, text: article.querySelector('h2')!.textContent };
    }, attack);
    expect(shown).toEqual({ ran: null, elements: 0, links: 0, text: attack });
  });
});

describe('file associations on Linux', () => {
  it('open the panel with the explanation of the desktop\'s defaults', async () => {
    await page.keyboard.press('Control+Shift+P');
    await page.fill('.pick-in', 'File associations');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.assoc .assoc-row');
    expect(await page.textContent('.assoc > p')).toContain("in your desktop's settings");
    expect(await page.locator('.assoc-row').count()).toBe(71);
    await page.click('.overlay .dlg-btns .btn.primary');
    await page.waitForSelector('.assoc', { state: 'detached' });
  });
});

describe('file associations panel', () => {
  type Record = { ext: string; progId: string | null; handlerName: string | null; isOrveli: boolean; backedUp: boolean; backupProgId: string | null; backupHandlerName: string | null; hadValue: boolean };
  let records: Map<string, Record>;
  const json = (route: Route, value: unknown) => route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(value) });

  beforeEach(async () => {
    records = new Map([['txt', { ext: 'txt', progId: 'txtfile', handlerName: 'Text Document', isOrveli: false, backedUp: false, backupProgId: null, backupHandlerName: null, hadValue: false }]]);
    await reloadWith({
      '**/ipc/fs_info': (route) => json(route, { platform: 'windows', drives: [{ id: 'C', root: 'C:\\', label: '', kind: 'fixed' }], home: null, user: 'u', sep: '\\', version: '1.1.0' }),
      '**/ipc/assoc_status': (route) => {
        const { exts } = route.request().postDataJSON() as { exts: string[] };
        json(route, exts.filter((ext) => records.has(ext)).map((ext) => records.get(ext)));
      },
      '**/ipc/assoc_set': (route) => {
        const { exts } = route.request().postDataJSON() as { exts: string[] };
        for (const ext of exts) {
          const before = records.get(ext);
          records.set(ext, { ext, progId: `Orveli.${ext}`, handlerName: `Orveli ${ext.toUpperCase()} document`, isOrveli: true, backedUp: true, backupProgId: before?.progId ?? null, backupHandlerName: before?.handlerName ?? null, hadValue: Boolean(before?.progId) });
        }
        json(route, { changed: exts, failed: [] });
      },
    });
    await page.keyboard.press('Control+Shift+P');
    await page.fill('.pick-in', 'File associations');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.assoc-dlg .assoc-row');
  });

  const state = (ext: string) => page.textContent(`.assoc-row:has(.assoc-ext:text-is(".${ext}")) .assoc-state`);

  it('associates the ticked extensions and shows their new state', async () => {
    expect(await state('txt')).toBe('Text Document');
    expect(await state('md')).toBe('no default app');
    await page.click('.assoc-row:has(.assoc-ext:text-is(".md"))');
    await page.click('.assoc-row:has(.assoc-ext:text-is(".txt"))');
    await page.click('.assoc-actions .btn:text-is("Associate selected")');
    await expect.poll(() => page.textContent('.assoc-msg'), { timeout: 10_000 }).toBe('Associated: .md, .txt');
    expect(await page.getAttribute('.assoc-msg', 'class')).toContain('ok');
    expect(await state('txt')).toBe('opened with Orveli  ·  original: Text Document');
    expect(await state('md')).toBe('opened with Orveli  ·  original: none');
  });

  it('says there is nothing to do with nothing selected', async () => {
    await page.click('.assoc-actions .btn:text-is("Associate selected")');
    await expect.poll(() => page.textContent('.assoc-msg'), { timeout: 10_000 }).toBe('Nothing to do.');
    expect(await page.getAttribute('.assoc-msg', 'class')).toContain('ok');
  });
});
