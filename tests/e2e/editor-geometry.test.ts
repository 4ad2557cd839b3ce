// The editor's geometry in Chromium. Marks lie exactly under their characters: after wide
// glyphs, emoji, combining marks and right-to-left text, the search marks (the current one too),
// the bracket pair and a pattern's matches of different lengths cover the rectangles that DOM
// ranges give for the very characters in the drawn text; the current match stays marked while
// the find field has the focus, with word wrap on too. And the gutter keeps one width while
// the view scrolls from the short line numbers to the long ones.
import { type Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { useServedPage } from './harness';

const served = useServedPage('orveli-marks-e2e-');
let page: Page;
beforeEach(() => {
  page = served.page;
});

const LINES = [
  'plain match (x)',
  '中文字 match (中)',
  'emoji 😀👍🏽 match',
  'cafe\u0301 nai\u0308ve match',
  'שלום עולם match',
  '\t中\tmatch',
];

const setText = async (text: string): Promise<void> => {
  await page.click('.ed-ta');
  await page.evaluate((t) => {
    const ta = document.querySelector<HTMLTextAreaElement>('.ed-ta')!;
    ta.focus();
    document.execCommand('insertText', false, t);
  }, text);
};

interface Box {
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/**
 * The boxes of the marks of class `cls` and of every occurrence of `pattern` in the drawn
 * text (its DOM ranges), both sorted by position.
 */
function boxes(cls: string, pattern: string): Promise<{ marks: Box[]; chars: Box[] }> {
  return page.evaluate(
    ({ cls, pattern }) => {
      const box = (r: DOMRect) => ({ left: r.left, right: r.right, top: r.top, bottom: r.bottom });
      const marks = [...document.querySelectorAll<HTMLElement>(`.ed-mark.${cls}`)]
        .filter((el) => el.style.display !== 'none')
        .map((el) => box(el.getBoundingClientRect()));
      const chars: ReturnType<typeof box>[] = [];
      const re = new RegExp(pattern, 'gu');
      for (const line of document.querySelectorAll<HTMLElement>('.ed-hl-view > div:not([hidden])')) {
        const nodes: Text[] = [];
        const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n as Text);
        const text = nodes.map((n) => n.data).join('');
        for (const m of text.matchAll(re)) {
          // The DOM points of the match's first and last character.
          const at = (offset: number): [Text, number] => {
            let rest = offset;
            for (const n of nodes) {
              if (rest <= n.data.length) return [n, rest];
              rest -= n.data.length;
            }
            return [nodes[nodes.length - 1], nodes[nodes.length - 1].data.length];
          };
          const range = document.createRange();
          range.setStart(...at(m.index!));
          range.setEnd(...at(m.index! + m[0].length));
          const rects = [...range.getClientRects()].filter((r) => r.width > 0);
          chars.push({
            left: Math.min(...rects.map((r) => r.left)),
            right: Math.max(...rects.map((r) => r.right)),
            top: line.getBoundingClientRect().top,
            bottom: line.getBoundingClientRect().bottom,
          });
        }
      }
      const order = (a: { top: number; left: number }, b: { top: number; left: number }) => a.top - b.top || a.left - b.left;
      return { marks: marks.sort(order), chars: chars.sort(order) };
    },
    { cls, pattern },
  );
}

/** Each mark's left and right edge within a pixel of its characters', and on the same row. */
function expectCoincide({ marks, chars }: { marks: Box[]; chars: Box[] }, count: number): void {
  expect(chars).toHaveLength(count);
  expect(marks).toHaveLength(count);
  marks.forEach((mark, i) => {
    const c = chars[i]!;
    expect(Math.abs(mark.left - c.left), `left edge of mark ${i}`).toBeLessThan(1.01);
    expect(Math.abs(mark.right - c.right), `right edge of mark ${i}`).toBeLessThan(1.01);
    expect(mark.top).toBeGreaterThanOrEqual(c.top - 1);
    expect(mark.bottom).toBeLessThanOrEqual(c.bottom + 1);
  });
}

describe('marks under their characters', () => {
  it('places search, current and bracket marks and pattern matches over the drawn characters', async () => {
    await setText(LINES.join('\n'));
    await page.keyboard.press('Control+F');
    await page.keyboard.type('match');
    // The focus stays in the find field; every match is marked, the current one apart.
    expect(await page.evaluate(() => document.activeElement?.classList.contains('search-in'))).toBe(true);
    expectCoincide(await boxes('ed-search', 'match'), LINES.length);
    expect(await page.locator('.ed-mark.ed-search.cur').count()).toBe(1);

    // A pattern: each mark as long as its own match, not as the pattern.
    await page.click('.searchbar button[title^="Regular expression"]');
    await page.fill('.search-in', 'm\\w*h|\\(.\\)');
    await page.keyboard.press('End');
    // Patterns are searched in a worker: the marks follow a moment later.
    await expect.poll(async () => (await boxes('ed-search', 'match|\\(.\\)')).marks.length).toBe(LINES.length + 2);
    expectCoincide(await boxes('ed-search', 'match|\\(.\\)'), LINES.length + 2);

    // The bracket pair after wide glyphs.
    await page.keyboard.press('Escape');
    await page.evaluate(() => {
      const ta = document.querySelector<HTMLTextAreaElement>('.ed-ta')!;
      const at = ta.value.indexOf('(中)');
      ta.focus();
      ta.setSelectionRange(at, at);
      ta.dispatchEvent(new Event('select'));
      document.dispatchEvent(new Event('selectionchange'));
    });
    await expect.poll(() => page.locator('.ed-mark.ed-bracket:visible').count()).toBe(2);
    expectCoincide(await boxes('ed-bracket', '\\((?=中\\))|(?<=\\(中)\\)'), 2);
  });

  it('keeps the current match marked over its characters with word wrap on', async () => {
    await setText(LINES.join('\n'));
    await page.keyboard.press('Control+Shift+P');
    await page.fill('.pick-in', 'Word wrap');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.ed.ed-wrap');
    await page.keyboard.press('Control+F');
    await page.keyboard.type('match');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    expect(await page.textContent('.searchbar .search-count')).toBe(`3 / ${LINES.length}`);
    const { marks, chars } = await boxes('ed-search', 'match');
    // The third match (on the emoji line) is the one marked.
    expectCoincide({ marks, chars: [chars[2]!] }, 1);
  });

  it('keeps the gutter one width from the first line to the last', async () => {
    await setText(Array.from({ length: 1200 }, (_, i) => `line ${i}`).join('\n'));
    // The smallest font, where four-digit numbers outgrow the gutter's least width.
    for (let i = 0; i < 7; i++) await page.keyboard.press('Control+Alt+-');
    expect(await page.textContent('.font-pct')).toBe('8px');
    await page.keyboard.press('Control+Home');
    const width = () => page.$eval('.ed-gutter', (el) => el.getBoundingClientRect().width);
    await expect.poll(() => page.textContent('.ed-gutter .ed-ln:not([hidden])')).toBe('1');
    const atTop = await width();
    await page.keyboard.press('Control+End');
    await expect.poll(() => page.locator('.ed-gutter .ed-ln:not([hidden])', { hasText: '1200' }).count()).toBe(1);
    expect(await width()).toBe(atTop);
  });
});
