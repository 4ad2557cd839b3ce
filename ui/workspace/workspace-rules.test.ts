// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { COMMAND_ORDER, orderCommands } from './command-table';
import { CLOSED_TAB_LIMIT, rememberClosed, successorIndex, tabLabel, type ClosedTab } from './doc';
import { hostOf, vendorBase } from './product';
import { clampFontSize, parseTabWidth } from './view-settings';
import { windowTitleFor } from './window-title';

describe('tab rules', () => {
  it.each([
    ['the middle of three activates the one to its right', 1, 2, 1],
    ['the last of three activates the one to its left', 2, 2, 1],
    ['the first of three activates the new first', 0, 2, 0],
    ['the only tab leaves none', 0, 0, -1],
  ])('closing %s', (_case, removedAt, remaining, expected) => {
    expect(successorIndex(removedAt, remaining)).toBe(expected);
  });

  it('keeps the 20 newest closed tabs, dropping the oldest', () => {
    const closed: ClosedTab[] = [];
    for (let i = 1; i <= 21; i++) rememberClosed(closed, { name: `t${i}`, text: '', doc: {} as ClosedTab['doc'] });
    expect(closed).toHaveLength(CLOSED_TAB_LIMIT);
    expect(closed[0]!.name).toBe('t2');
    expect(closed.at(-1)!.name).toBe('t21');
  });

  it.each([
    [{ name: 'notes.txt', dirty: false }, 'notes.txt', 'notes.txt - Orveli'],
    [{ name: 'notes.txt', dirty: true }, '* notes.txt', '* notes.txt - Orveli'],
    // A direction control cannot make an executable read as a text file.
    [{ name: 'a\u202Etxt.exe', dirty: true }, '* a[U+202E]txt.exe', '* a[U+202E]txt.exe - Orveli'],
  ])('labels %j on its tab and in the title', (doc, tab, title) => {
    expect(tabLabel(doc)).toBe(tab);
    expect(windowTitleFor(doc)).toBe(title);
  });

  it('titles the window with the product name alone when no document is open', () => {
    expect(windowTitleFor(null)).toBe('Orveli');
  });
});

describe('view setting ranges', () => {
  it.each([
    ['4', 4],
    ['2.5', 3],
    ['16', 16],
    [' 7 ', 7],
    ['0', null],
    ['17', null],
    ['', null],
    ['abc', null],
    ['Infinity', null],
  ])('reads the tab-width answer %j as %j', (answer, width) => {
    expect(parseTabWidth(answer)).toBe(width);
  });

  it.each([
    [49, 48],
    [48, 48],
    [7, 8],
    [15, 15],
    [Number.NaN, 15],
  ])('clamps the font size %d to %d', (size, clamped) => {
    expect(clampFontSize(size)).toBe(clamped);
  });
});

describe('command table order', () => {
  it('places attached rows at their place in the table, unknown ids last in the order given', () => {
    const run = () => undefined;
    const table = orderCommands(
      [
        { id: 'palette', title: 'Command palette', menu: '', run },
        { id: 'x.one', title: 'One', menu: 'Help', run },
        { id: 'search.find', title: 'Find', menu: 'Search', keys: ['Ctrl+F'], run },
        { id: 'file.new', title: 'New', menu: 'Files', run },
        { id: 'x.two', title: 'Two', menu: 'Help', run },
      ],
      (text) => `<${text}>`,
    );
    expect(table.map((command) => command.id)).toEqual(['file.new', 'search.find', 'palette', 'x.one', 'x.two']);
    expect(table[1]).toMatchObject({ title: '<Find>', keys: ['Ctrl+F'] });
    expect(table[0]!.keys).toEqual([]);
  });

  it('refuses a command attached twice', () => {
    const row = { id: 'file.new', title: 'New', menu: 'Files', run: () => undefined };
    expect(() => orderCommands([row, row], String)).toThrow('attached twice');
  });

  it('lists every id once', () => {
    expect(new Set(COMMAND_ORDER).size).toBe(COMMAND_ORDER.length);
  });
});

describe('vendor address', () => {
  function pageWith(content: string | null): Document {
    const doc = document.implementation.createHTMLDocument('');
    if (content !== null) {
      const meta = doc.createElement('meta');
      meta.name = 'orveli-vendor-base';
      meta.content = content;
      doc.head.append(meta);
    }
    return doc;
  }

  it.each([
    ['https://example.test/', 'https://example.test'],
    ['https://example.test/sub//', 'https://example.test/sub'],
    ['%VENDOR_BASE%', 'https://orveli.corvane.com'],
    ['javascript:alert(1)', 'https://orveli.corvane.com'],
    ['http://example.test', 'https://orveli.corvane.com'],
    [null, 'https://orveli.corvane.com'],
  ])('reads %j from the start page as %s', (content, base) => {
    expect(vendorBase(pageWith(content))).toBe(base);
  });

  it('shows the host part of an address', () => {
    expect(hostOf('https://orveli.corvane.com/path')).toBe('orveli.corvane.com');
  });
});
