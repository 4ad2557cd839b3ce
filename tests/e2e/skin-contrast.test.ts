// Every skin's text reads: for each built-in skin, every visible text of the window (top bar,
// tab names, line numbers, find bar, the find in files panel with its results, status bar), of
// an open menu and of a dialog is measured as the page draws it (its computed colour and
// opacity over the backgrounds behind it, every colour of a base gradient among them) and must
// reach 4.5:1, or 3:1 for large and for dim (secondary) text. Pictures (the wallpapers) and
// pattern layers count by the colour under them.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { skinCatalogue } from '../../ui/appearance/skin-catalogue';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { useServedDrive } from './harness';

const served = useServedDrive('orveli-contrast-e2e-', { width: 1280, height: 840 });
let page: Page;

beforeEach(() => {
  page = served.page;
});

// Secondary text, held to 3:1.
const DIM = '.muted, .skin-label, .ed-gutter-inner, .tab:not(.on), .tab-x, .statusbar, .mi-keys, .pick-hint, .lbl, .dlg-x';

/** The texts under `scope` below their contrast, as "text (selector-ish): ratio". */
function lowContrast(scope: string): Promise<string[]> {
  return page.evaluate(
    ({ scope, dim }) => {
      type C = [number, number, number, number];
      const parse = (text: string): C | null => {
        const m = /^rgba?\(([^)]+)\)$/.exec(text.trim());
        if (!m) return null;
        const p = m[1].split(/[\s,/]+/).filter(Boolean).map(Number);
        return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1];
      };
      const over = (top: C, bottom: C): C => {
        const a = top[3];
        return [top[0] * a + bottom[0] * (1 - a), top[1] * a + bottom[1] * (1 - a), top[2] * a + bottom[2] * (1 - a), 1];
      };
      const lum = (c: C): number => {
        const f = (v: number): number => {
          const s = v / 255;
          return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
        };
        return 0.2126 * f(c[0]) + 0.7152 * f(c[1]) + 0.0722 * f(c[2]);
      };
      const ratio = (a: C, b: C): number => {
        const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
        return (hi + 0.05) / (lo + 0.05);
      };
      // The colours behind `el`: the background colours of it and its ancestors laid over
      // white, each colour stop of a gradient on the way counting as a ground of its own.
      const grounds = (el: Element | null): C[] => {
        if (!el) return [[255, 255, 255, 1]];
        const style = getComputedStyle(el);
        const colour = parse(style.backgroundColor);
        // The base (last) gradient layer; pattern layers above it and pictures are not counted.
        const image = style.backgroundImage;
        const layers = image.includes('url(') ? [] : (image.match(/(?:repeating-)?(?:linear|radial|conic)-gradient\((?:[^()]|\([^()]*\))*\)/g) ?? []);
        const stops = (layers[layers.length - 1]?.match(/rgba?\([^)]*\)/g) ?? []).map(parse).filter((c): c is C => c !== null);
        if (colour && colour[3] >= 1 && stops.length === 0) return [colour];
        const under = colour && colour[3] >= 1 ? [colour] : grounds(el.parentElement).map((below) => (colour && colour[3] > 0 ? over(colour, below) : below));
        return stops.length === 0 ? under : stops.flatMap((stop) => under.map((below) => over(stop, below)));
      };
      const faults: string[] = [];
      for (const el of document.querySelectorAll(`${scope}, ${scope} *`)) {
        const own = [...el.childNodes].some((n) => n.nodeType === 3 && (n.textContent ?? '').trim() !== '');
        // The brand is a logotype, which needs no contrast; the editor's text is coloured by the syntax palettes.
        if (!own || el.closest('.ed-hl, .ed-ta, svg, .brand')) continue;
        const rect = el.getBoundingClientRect();
        const style = getComputedStyle(el);
        if (rect.width === 0 || style.visibility === 'hidden') continue;
        let opacity = 1;
        for (let node: Element | null = el; node; node = node.parentElement) opacity *= Number(getComputedStyle(node).opacity);
        if (opacity === 0) continue;
        const fg = parse(style.color);
        // Text painted with a gradient (background-clip: text) counts by that gradient's colours.
        let clip: Element | null = fg && fg[3] === 0 ? el : null;
        while (clip && !getComputedStyle(clip).backgroundImage.includes('gradient')) clip = clip.parentElement;
        if (clip) {
          const stops = (getComputedStyle(clip).backgroundImage.match(/rgba?\([^)]*\)/g) ?? []).map(parse).filter((c): c is C => c !== null);
          const under = grounds(clip.parentElement);
          const r = Math.min(...stops.flatMap((stop) => under.map((bg) => ratio(over(stop, bg), bg))));
          if (r < 4.5 && !(parseFloat(style.fontSize) >= 24)) faults.push(`"${(el.textContent ?? '').trim().slice(0, 16)}" (${el.className}) ${r.toFixed(2)}:1`);
          continue;
        }
        if (!fg) {
          faults.push(`${el.className}: colour ${style.color} not measured`);
          continue;
        }
        const size = parseFloat(style.fontSize);
        const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
        const need = large || el.closest(dim) ? 3 : 4.5;
        const r = Math.min(...grounds(el).map((bg) => ratio(over([fg[0], fg[1], fg[2], fg[3] * opacity], bg), bg)));
        if (r < need) faults.push(`"${(el.textContent ?? '').trim().slice(0, 16)}" (${el.className || el.tagName}) ${r.toFixed(2)}:1`);
      }
      return faults;
    },
    { scope, dim: DIM },
  );
}

describe('skin contrast', () => {
  it('draws every text of every built-in skin readably: window, menu and dialog', async () => {
    const failures: string[] = [];
    const worst: string[] = [];
    writeFileSync(join(served.drive, 'sample.txt'), 'one text line\nanother text line\n');
    for (const skin of skinCatalogue) {
      await page.evaluate((id) => localStorage.setItem('ambrette.skin', JSON.stringify(id)), skin.id);
      await page.reload();
      await page.waitForSelector('body[data-ready="true"]');
      // Two tabs, a line of text: an active and an inactive tab name and the line numbers.
      await page.keyboard.press('Control+n');
      await page.keyboard.type('let a = 1; // text');
      await page.keyboard.press('Enter');
      expect(await page.getAttribute('html', 'data-skin')).toBe(skin.id);
      // The find bar with its counter.
      await page.keyboard.press('Control+f');
      await page.keyboard.type('a');
      await page.waitForSelector('.searchbar.open .search-count:not(:empty)');
      // The find in files panel with its results, the second one highlighted.
      await page.keyboard.press('Control+Shift+H');
      await page.fill('.fif-folder-in', 'D:\\');
      await page.fill('.fif-find-in', 'text');
      await page.press('.fif-find-in', 'Enter');
      await page.waitForSelector('.fif-line:nth-of-type(3)');
      await page.focus('.fif-results');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('ArrowDown');
      const found = (await lowContrast('#app')).map((f) => `window ${f}`);
      await page.keyboard.press('Escape');
      await page.focus('.searchbar .search-in');
      await page.keyboard.press('Escape');

      await page.keyboard.press('F9');
      await page.waitForSelector('.menu-drop .menu-item');
      found.push(...(await lowContrast('.menu-overlay')).map((f) => `menu ${f}`));
      await page.keyboard.press('Escape');

      await page.keyboard.press('Control+g');
      await page.waitForSelector('.dialog .btn');
      found.push(...(await lowContrast('.overlay')).map((f) => `dialog ${f}`));
      await page.keyboard.press('Escape');
      await page.waitForSelector('.overlay', { state: 'detached' });

      failures.push(...found.map((f) => `${skin.id}: ${f}`));
      worst.push(`${skin.id.padEnd(18)} ${found.length === 0 ? 'all readable' : `${found.length} below`}`);
    }
    console.log(`texts below their contrast, by skin:\n${worst.join('\n')}`);
    expect(failures).toEqual([]);
  }, 600_000);
});
