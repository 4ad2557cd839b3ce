// The editor widget in real Chromium: what jsdom cannot show. Real key handling (Tab stays in
// the text, Enter keeps the indentation, Ctrl+/), the undo history (one Undo reverts a
// replaceAll), the large-document styles, and the geometry of the layers: coloured text, gutter,
// current-line bar and marks level with the text control's own text, checked by clicking on
// the drawn text and reading where the caret lands, far down a long file.
import { build } from 'esbuild';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium, type Browser, type Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { CHROMIUM_ARGS } from './harness';

let browser: Browser;
let page: Page;
let html = '';

beforeAll(async () => {
  const built = await build({
    entryPoints: [join(__dirname, 'editor-widget-page.ts')],
    bundle: true,
    write: false,
    outdir: 'out',
    format: 'iife',
    target: ['es2022'],
    logLevel: 'warning',
  });
  const file = (ext: string): string => built.outputFiles.find((f) => f.path.endsWith(ext))!.text;
  // A dark skin's variables, so that the widget has every colour and the font it reads.
  const skin = `:root { --panel: #112430; --fg: #dcd5c4; --fg-dim: #7f949f; --accent: #3fb8a6; --cursor-off: #1a3341;
    --marked: #f2b84b; --border: #1f3a49; --header: #0d1b24; --radius: 0; --font-mono: 'DejaVu Sans Mono', monospace; }
    html, body { margin: 0; background: #0b151c; } #area { position: absolute; left: 20px; top: 30px; width: 900px; height: 600px; }`;
  html = `<!doctype html><html data-dark="1"><head><meta charset="utf-8"><style>${skin}</style><style>${file('.css')}</style></head>
    <body><div id="area"></div><script>${file('.js')}</script></body></html>`;
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
});

afterAll(async () => {
  await browser?.close();
});

beforeEach(async () => {
  await page?.close();
  page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  await page.setContent(html);
  await page.waitForFunction(() => 'widget' in window);
});

interface Widget {
  editor: import('../../ui/editor/editor').Editor;
  changes(): number;
  drawnBox(line: string, col: number, len: number): DOMRect | null;
  rowBox(n: number): DOMRect | null;
  markBoxes(cls: string): (DOMRect | null)[];
  frame(): Promise<void>;
}
declare const widget: Widget;

// Puts `text` in the widget with the caret at `caret` (the end when left out), its line in view.
async function load(text: string, caret?: number, language = 'plaintext'): Promise<void> {
  await page.evaluate(
    async ([t, c, lang]) => {
      widget.editor.setLanguage(lang as string);
      widget.editor.setValue(t as string);
      const caret = (c as number | null) ?? (t as string).length;
      widget.editor.gotoLine(widget.editor.lineColOf(caret).line + 1);
      widget.editor.setSelection(caret);
      await widget.frame();
    },
    [text, caret ?? null, language] as const,
  );
}

const value = (): Promise<string> => page.evaluate(() => widget.editor.getValue());
const selection = (): Promise<[number, number]> => page.evaluate(() => [widget.editor.selectionStart(), widget.editor.selectionEnd()]);
const frame = (): Promise<void> => page.evaluate(() => widget.frame());

describe('keys in the text control', () => {
  // [what, text, selection, keys, marker, expected text, expected selection]
  const cases: [string, string, [number, number], string[], string, string, [number, number]][] = [
    ['Tab inserts a tab and keeps the focus', 'ab', [1, 1], ['Tab'], '', 'a\tb', [2, 2]],
    ['Shift+Tab without a selection outdents the line before the caret', '\tab', [3, 3], ['Shift+Tab'], '', 'ab', [0, 2]],
    ['Tab indents every selected line', 'a\nb\nc', [0, 3], ['Tab'], '', '    a\n    b\nc', [0, 11]],
    ['a selection ending at a line start leaves that line alone', 'one\ntwo\nthree', [0, 8], ['Tab'], '', '    one\n    two\nthree', [0, 16]],
    ['Shift+Tab outdents a selection by one unit or one tab', '      a\n\tb', [0, 10], ['Shift+Tab'], '', '  a\nb', [0, 5]],
    ['Enter carries the indentation', '    foo', [7, 7], ['Enter'], '', '    foo\n    ', [12, 12]],
    ['Enter inside the indentation copies only what is before the caret', '    foo', [2, 2], ['Enter'], '', '  \n    foo', [5, 5]],
    ['Ctrl+/ comments the lines with the marker', 'a\n  b', [0, 4], ['Control+/'], '//', '//a\n//  b', [0, 9]],
    ['Ctrl+/ uncomments them again', '// a\n  // b', [0, 10], ['Control+/'], '//', 'a\n  b', [0, 5]],
    ['Ctrl+/ without a marker leaves the text', 'a', [0, 1], ['Control+/'], '', 'a', [0, 1]],
    ['Undo takes an indentation back in one step', 'a\nb', [0, 3], ['Tab', 'Control+Z'], '', 'a\nb', [0, 3]],
  ];
  it.each(cases)('%s', async (_what, text, [s, e], keys, marker, expected, [es, ee]) => {
    await page.evaluate(
      ([m, t, a, b]) => {
        widget.editor.lineCommentMarker = m as string;
        widget.editor.setValue(t as string);
        widget.editor.setSelection(a as number, b as number);
      },
      [marker, text, s, e] as const,
    );
    for (const key of keys) await page.keyboard.press(key);
    expect(await value()).toBe(expected);
    expect(await page.evaluate(() => widget.editor.hasFocus())).toBe(true);
    // Undo's selection is the browser's own; only the text matters there.
    if (!keys.includes('Control+Z')) expect(await selection()).toEqual([es, ee]);
  });

  it('types, undoes and redoes through its own history, one onChange per change', async () => {
    await load('start');
    const before = await page.evaluate(() => widget.changes());
    await page.keyboard.type('!');
    expect(await value()).toBe('start!');
    await page.keyboard.press('Control+Z');
    expect(await value()).toBe('start');
    await page.keyboard.press('Control+Shift+Z');
    expect(await value()).toBe('start!');
    expect(await page.evaluate(() => widget.changes())).toBe(before + 3);
  });
});

describe('text inserted without a key (an input method, an emoji panel)', () => {
  // Playwright types a character the keyboard has no key for as inserted text, as a commit of
  // an input method arrives: it may come before the key typed just ahead of it has landed.
  // [where, typed, left after one Undo (a typed line break ends the run)]
  it.each([
    ['between keyed letters', 'aünïb €c', ''],
    ['in a line that ends with a line break', '// ünïcode €\nx', '// ünïcode €\n'],
    ['in a document big enough to be windowed', 'zäöü€🙂z', ''],
  ])('keeps its place %s', async (what, typed, undone) => {
    const rest = what.includes('windowed') ? 'w\n'.repeat(300_000) : '';
    await load(rest, 0);
    await page.keyboard.type(typed);
    await expect.poll(value).toBe(typed + rest);
    await page.keyboard.press('Control+Z');
    await expect.poll(value).toBe(undone + rest);
  });
});

describe('undo of typing', () => {
  // The widget redraws its coloured line, gutter and bracket mark between keys; one Undo must
  // still take back the whole typed run, as it does in a bare text control of the same page,
  // but a typed line break ends the run: only the last line's typing goes.
  it.each([
    ['a word', 'hello world', ''],
    ['code with brackets and a new line', 'f(a, [b]);\ncall(x', 'f(a, [b]);\n  '],
  ])('takes back %s typed key by key, a line at most, where a bare text control takes back the run', async (_what, typed, kept) => {
    const text = 'function f(a: number) {\n  return [a];\n}\n';
    const caret = text.indexOf(';') + 1;
    const typeRun = async (): Promise<void> => {
      for (const ch of typed) {
        await page.keyboard.press(ch === '\n' ? 'Enter' : ch);
        await frame();
      }
    };
    await page.evaluate(
      ([t, c]) => {
        const bare = document.createElement('textarea');
        bare.id = 'bare';
        document.body.append(bare);
        bare.value = t as string;
        bare.focus();
        bare.setSelectionRange(c as number, c as number);
      },
      [text, caret] as const,
    );
    await typeRun();
    await page.keyboard.press('Control+Z');
    const bare = await page.evaluate(() => (document.getElementById('bare') as HTMLTextAreaElement).value);
    expect(bare).toBe(text);

    await load(text, caret, 'typescript');
    await typeRun();
    // Enter carries the caret line's indentation.
    expect(await value()).toBe(text.slice(0, caret) + typed.replace('\n', '\n  ') + text.slice(caret));
    await page.keyboard.press('Control+Z');
    expect(await value()).toBe(text.slice(0, caret) + kept + text.slice(caret));
    if (kept === '') expect(await value()).toBe(bare);
  });
});

describe('whole-text changes', () => {
  it('setValue raises no onChange and starts the caret at the end', async () => {
    const before = await page.evaluate(() => widget.changes());
    await page.evaluate(() => widget.editor.setValue('one\ntwo'));
    expect(await page.evaluate(() => widget.changes())).toBe(before);
    expect(await selection()).toEqual([7, 7]);
  });

  it('replaceAll is one step that a single Undo reverts, with exactly one onChange', async () => {
    await load('let a = 1;\nlet b = 2;\n');
    await page.keyboard.type('x');
    // The key lands in a task after it: reading the text waits for it.
    expect(await value()).toBe('let a = 1;\nlet b = 2;\nx');
    const before = await page.evaluate(() => widget.changes());
    await page.evaluate(() => widget.editor.replaceAll('const a = 1;\nconst b = 2;\n'));
    expect(await page.evaluate(() => widget.changes())).toBe(before + 1);
    expect(await value()).toBe('const a = 1;\nconst b = 2;\n');
    await page.keyboard.press('Control+Z');
    expect(await value()).toBe('let a = 1;\nlet b = 2;\nx');
    await page.keyboard.press('Control+Z');
    expect(await value()).toBe('let a = 1;\nlet b = 2;\n');
  });
});

describe('empty text and the large-document limits', () => {
  it('an empty text shows line 1 level with the caret line', async () => {
    await load('');
    const status = await page.evaluate(() => widget.editor.status());
    expect(status).toEqual({ line: 1, col: 1, totalLines: 1, length: 0, large: false });
    const [row, bar] = await page.evaluate(() => [widget.rowBox(1), widget.editor.curLine.getBoundingClientRect()]);
    expect(row).not.toBeNull();
    expect(Math.abs(row!.top - bar.top)).toBeLessThanOrEqual(1);
  });

  // Exactly 25,000 lines and 500,000 code units, then one more of either.
  // The first line is a bracket pair of 20 characters, the others 19 characters each.
  const limit = ['(' + 'x'.repeat(18) + ')', ...Array<string>(24_999).fill('let v = f(1234567);')].join('\n');
  const cases: [string, string, boolean][] = [
    ['exactly at both limits is not large', limit, false],
    ['one more code unit is large', limit + 'x', true],
    ['one more line is large', limit.slice(0, -2) + '\n', true],
  ];
  it('the limit text is exactly at both limits', () => {
    expect([limit.length, limit.split('\n').length]).toEqual([500_000, 25_000]);
  });

  it.each(cases)('%s', async (_what, text, large) => {
    await load(text, 1, 'javascript');
    const seen = await page.evaluate(() => {
      const ed = widget.editor;
      return {
        large: ed.isLarge(),
        hlShown: getComputedStyle(ed.hl).display !== 'none',
        textShown: getComputedStyle(ed.ta).color !== 'rgba(0, 0, 0, 0)',
        tokens: ed.hl.querySelectorAll('[class^="tok-"]').length > 0,
        brackets: widget.markBoxes('ed-bracket').length,
        firstRow: widget.rowBox(1) !== null,
      };
    });
    // Colours and bracket marks stay on at every size.
    expect(seen).toEqual({ large, hlShown: true, textShown: false, tokens: true, brackets: 2, firstRow: true });
    // The gutter numbers every line, the last one included, in both modes.
    await page.evaluate(async () => {
      widget.editor.gotoLine(1e9);
      await widget.frame();
    });
    const last = await page.evaluate(() => widget.editor.status().totalLines);
    expect(await page.evaluate((n) => widget.rowBox(n) !== null, last)).toBe(true);
  });
});

describe('mouse selection in a windowed text', () => {
  it('goes on selecting as a drag scrolls the view far past the window of lines, up to where the button is let go', async () => {
    const lines = Array.from({ length: 3_000 }, (_, i) => `line ${i}`);
    const text = lines.join('\n');
    await load(text, text.indexOf('line 100\n'));
    const area = await page.evaluate(() => widget.editor.el.getBoundingClientRect().toJSON() as DOMRect);
    // Press on "line 100" (near the top of the view), then hold the pointer below the view.
    const start = await page.evaluate(() => widget.drawnBox('line 100', 0, 1)!.toJSON() as DOMRect);
    await page.mouse.move(start.left + 1, start.top + start.height / 2);
    await page.mouse.down();
    await page.mouse.move(area.left + 300, area.bottom + 40, { steps: 4 });
    // Until the view has scrolled well past the 400 lines the text control holds at once.
    await page.waitForFunction(() => widget.editor.lineColOf(widget.editor.selectionEnd()).line > 900, undefined, { timeout: 20_000 });
    // Back into the view, where the scrolling stops; then the drag's end follows the pointer
    // onto a drawn line.
    await page.mouse.move(area.left + 300, area.top + area.height / 2, { steps: 2 });
    await frame();
    await frame();
    const target = await page.evaluate(() => {
      const drawn = [...widget.editor.hl.querySelectorAll<HTMLElement>('.ed-hl-view > *')].filter((el) => !el.hidden);
      const box = widget.editor.el.getBoundingClientRect();
      const line = drawn.find((el) => el.getBoundingClientRect().top > box.top + box.height / 2)!;
      return { text: line.textContent!.replace(/\n$/, ''), box: line.getBoundingClientRect().toJSON() as DOMRect };
    });
    await page.mouse.move(target.box.left + 200, target.box.top + target.box.height / 2, { steps: 2 });
    await page.mouse.up();
    await frame();
    const [from, to] = await selection();
    expect(from).toBe(text.indexOf('line 100\n'));
    expect(to).toBe(text.indexOf(target.text + '\n') + target.text.length);
    // The selection is the document's: copying it gives every line from 100 to the end line.
    const copied = await page.evaluate(() => {
      let data = '';
      const event = new Event('copy', { cancelable: true, bubbles: true });
      Object.defineProperty(event, 'clipboardData', { value: { setData: (_: string, v: string) => (data = v) } });
      widget.editor.ta.dispatchEvent(event);
      return event.defaultPrevented ? data : widget.editor.ta.value.slice(widget.editor.ta.selectionStart, widget.editor.ta.selectionEnd);
    });
    expect(copied).toBe(text.slice(from, to));
  });
});

describe('geometry of the layers', () => {
  // Cell of the text at 0-based column `col` of line `line`: where a click there puts the caret.
  async function clickOffset(line: string, col: number): Promise<number> {
    const cell = await page.evaluate(([l, c]) => widget.drawnBox(l as string, c as number, 1), [line, col] as const);
    expect(cell, `line "${line}" is drawn`).not.toBeNull();
    await page.mouse.click(cell!.left + cell!.width * 0.3, cell!.top + cell!.height / 2);
    return (await selection())[0];
  }

  it('draws a tab at column 2 as an arrow and one space, over the cells of the tab', async () => {
    await load('ab\tc\nnext');
    await page.evaluate(async () => {
      widget.editor.setShowWhitespace(true);
      await widget.frame();
    });
    expect(await page.evaluate(() => (widget.editor.hl.firstElementChild!.firstElementChild!.textContent ?? '').replace(/\n$/, ''))).toBe('ab→ c¶');
    // The "c" is drawn where the text control has it: a click on it lands before the "c".
    expect(await clickOffset('ab→ c¶', 4)).toBe(3);
  });

  it('keeps colours, gutter, bar and marks level with the text far down a long file', async () => {
    // 21,000 short lines of code (not large), one call with brackets on each line.
    const lines = Array.from({ length: 21_000 }, (_, i) => `let v${i} = f(${i % 97});`);
    const text = lines.join('\n');
    await load(text, 0, 'javascript');
    const target = 19_999; // 0-based: line 20,000
    const offset = text.indexOf(lines[target]);
    await page.evaluate(
      async ([n, o]) => {
        widget.editor.gotoLine(n as number);
        widget.editor.setSelection(o as number);
        await widget.frame();
      },
      [target + 1, offset + lines[target].indexOf('(') + 1] as const,
    );
    // A real wheel scroll on top, so that the view scrolls by itself (a text this long is held
    // in a window of lines inside a scroller).
    const scrolled = (): Promise<number> =>
      page.evaluate(() => (widget.editor.el.querySelector('.ed-scroller') ?? widget.editor.ta).scrollTop);
    const before = await scrolled();
    const area = await page.evaluate(() => widget.editor.el.getBoundingClientRect().toJSON() as DOMRect);
    await page.mouse.move(area.left + 200, area.top + 200);
    await page.mouse.wheel(0, 69);
    await page.waitForFunction((y) => (widget.editor.el.querySelector('.ed-scroller') ?? widget.editor.ta).scrollTop !== y, before);
    expect(await scrolled()).toBeGreaterThan(before);
    await frame();
    await frame();

    const line = lines[target];
    const geometry = await page.evaluate(
      ([l, n]) => {
        const ed = widget.editor;
        const keyword = ed.hl.querySelector('.tok-keyword');
        return {
          text: widget.drawnBox(l as string, 0, (l as string).length),
          row: widget.rowBox((n as number) + 1),
          bar: ed.curLine.getBoundingClientRect().toJSON() as DOMRect,
          brackets: widget.markBoxes('ed-bracket'),
          paren: widget.drawnBox(l as string, (l as string).indexOf('('), 1),
          close: widget.drawnBox(l as string, (l as string).indexOf(')'), 1),
          coloured: keyword !== null,
        };
      },
      [line, target] as const,
    );
    expect(geometry.coloured).toBe(true);
    expect(geometry.text).not.toBeNull();
    const near = (a: number, b: number): boolean => Math.abs(a - b) <= 1;
    // Glyph boxes are shorter than a line, so rows are compared by their middles.
    const middle = (r: DOMRect): number => r.top + r.height / 2;
    const lineMiddle = middle(geometry.text!);
    expect(near(middle(geometry.row!), lineMiddle), 'gutter row level with its line').toBe(true);
    expect(near(middle(geometry.bar), lineMiddle), 'current-line bar behind the caret line').toBe(true);
    expect(geometry.brackets).toHaveLength(2);
    const [open, close] = geometry.brackets as DOMRect[];
    expect([near(open.left, geometry.paren!.left), near(middle(open), middle(geometry.paren!))]).toEqual([true, true]);
    expect([near(close.left, geometry.close!.left), near(middle(close), middle(geometry.close!))]).toEqual([true, true]);

    // A search mark over "f(" of the line, as find and replace places it.
    await page.evaluate(
      async ([at]) => {
        widget.editor.setSearchLen(2);
        widget.editor.setSearchMatches([at as number], 0);
        await widget.frame();
      },
      [offset + line.indexOf('f(')] as const,
    );
    const search = await page.evaluate(([l]) => [widget.markBoxes('ed-search cur')[0], widget.drawnBox(l as string, (l as string).indexOf('f('), 2)], [line] as const);
    expect(search[0]).not.toBeNull();
    const [mark, match] = search as DOMRect[];
    expect([near(mark.left, match.left), near(middle(mark), middle(match)), near(mark.width, match.width)]).toEqual([true, true, true]);

    // Clicking the drawn text puts the caret where the text control has that character.
    expect(await clickOffset(line, line.indexOf('='))).toBe(offset + line.indexOf('='));

    mkdirSync('build/screenshots', { recursive: true });
    await page.screenshot({ path: 'build/screenshots/editor-widget-line-20000.png' });
  });
});
