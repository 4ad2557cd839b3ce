import { describe, expect, it } from 'vitest';
import { LineIndex } from './editor-lines';
import { allOccurrences, columnSelection, followChange, joinPieces, mergeCursors, nextOccurrence, runAction, selectionRows, type Cursor, type CursorAction } from './multi-cursor';

// The text with each cursor drawn: a caret as |, a selection as [..] (its direction does not
// show), the main cursor's marks doubled (|| or [[..]]).
function draw(text: string, cursors: readonly Cursor[], main: number): string {
  const marks: [number, string][] = [];
  cursors.forEach((c, i) => {
    const m = i === main;
    const a = Math.min(c.anchor, c.head);
    const b = Math.max(c.anchor, c.head);
    if (a === b) marks.push([a, m ? '||' : '|']);
    else marks.push([a, m ? '[[' : '['], [b, m ? ']]' : ']']);
  });
  let out = text;
  // At one place a closing mark goes left of an opening one.
  const rank = (s: string): number => (s.startsWith(']') ? 1 : 0);
  for (const [at, s] of marks.sort((x, y) => y[0] - x[0] || rank(x[1]) - rank(y[1]))) out = out.slice(0, at) + s + out.slice(at);
  return out;
}

// Reads cursors back from a drawing made by `draw` (selections as anchor..head, forward).
function parse(drawn: string): { text: string; cursors: Cursor[]; main: number } {
  const cursors: Cursor[] = [];
  let main = 0;
  let text = '';
  let open: number | null = null;
  for (let i = 0; i < drawn.length; i++) {
    const two = drawn.slice(i, i + 2);
    const m = two === '||' || two === '[[' || two === ']]';
    const ch = drawn[i];
    if (ch === '|' || ch === '[' || ch === ']') {
      if (ch === '|') cursors.push({ anchor: text.length, head: text.length });
      else if (ch === '[') open = text.length;
      else cursors.push({ anchor: open!, head: text.length });
      if (m && ch !== '[') main = cursors.length - 1;
      if (m) i++;
      continue;
    }
    text += ch;
  }
  return { text, cursors, main };
}

describe('column selection over ragged lines with tabs', () => {
  // [what, text, anchor [line, col], head [line, col], cursors drawn]
  const cases: [string, string, [number, number], [number, number], string][] = [
    ['a rectangle down three even lines', 'abcd\nefgh\nijkl', [0, 1], [2, 3], 'a[bc]d\ne[fg]h\ni[[jk]]l'],
    ['a line ending left of the rectangle gets no cursor', 'abcd\na\nabcd', [0, 2], [2, 4], 'ab[cd]\na\nab[[cd]]'],
    ['a line ending inside the rectangle is selected to its end', 'abcd\nabc\nabcd', [0, 2], [2, 4], 'ab[cd]\nab[c]\nab[[cd]]'],
    ['a rectangle of no width puts a caret at the end of short lines', 'abcd\na\nabcd', [0, 3], [2, 3], 'abc|d\na|\nabc||d'],
    ['a tab counts to its tab stop (width 4)', '\tx\nabcdx\n  \tx', [0, 4], [2, 5], '\t[x]\nabcd[x]\n  \t[[x]]'],
    ['a column inside a tab goes to its nearer edge', '\tx\nabcdef', [0, 1], [1, 3], '[\t]x\na[[bc]]def'],
    ['upwards, the head line is the main cursor', 'abcd\nefgh\nijkl', [2, 1], [0, 2], 'a[[b]]cd\ne[f]gh\ni[j]kl'],
    ['the head line keeps a caret when every line is short', 'a\nb\nc', [0, 5], [2, 6], 'a\nb\nc||'],
    ['past the last line the rectangle stops there', 'ab\ncd', [0, 0], [9, 1], '[a]b\n[[c]]d'],
  ];
  it.each(cases)('%s', (_what, text, [al, ac], [hl, hc], drawn) => {
    const lines = new LineIndex(text);
    const set = columnSelection(lines, { line: al, col: ac }, { line: hl, col: hc }, 4);
    expect(draw(text, set.cursors, set.main)).toBe(drawn);
  });

  it('draws a selection row per line, the line break as one cell', () => {
    const lines = new LineIndex('ab\n\tc\nxyz');
    expect(selectionRows(lines, { anchor: 1, head: 8 }, 4)).toEqual([
      { line: 0, col: 1, len: 2 },
      { line: 1, col: 0, len: 6 },
      { line: 2, col: 0, len: 2 },
    ]);
    expect(selectionRows(lines, { anchor: 4, head: 4 }, 4)).toEqual([]);
  });
});

describe('merging cursors', () => {
  // [what, cursors drawn before merging, after]
  const cases: [string, Cursor[], number, string][] = [
    ['two carets at one place are one', [{ anchor: 2, head: 2 }, { anchor: 2, head: 2 }, { anchor: 0, head: 0 }], 1, '|ab||cdef'],
    ['overlapping selections join, the main one wins', [{ anchor: 0, head: 3 }, { anchor: 2, head: 5 }], 1, '[[abcde]]f'],
    ['a caret at a selection\'s edge joins it', [{ anchor: 1, head: 3 }, { anchor: 3, head: 3 }], 0, 'a[[bc]]def'],
    ['selections that only touch stay apart', [{ anchor: 0, head: 2 }, { anchor: 2, head: 4 }], 1, '[ab][[cd]]ef'],
    ['cursors are sorted by place', [{ anchor: 5, head: 5 }, { anchor: 1, head: 1 }], 0, 'a|bcde||f'],
  ];
  it.each(cases)('%s', (_what, cursors, main, drawn) => {
    const set = mergeCursors({ cursors, main });
    expect(draw('abcdef', set.cursors, set.main)).toBe(drawn);
  });

  it('keeps a backward selection backward when joined', () => {
    expect(mergeCursors({ cursors: [{ anchor: 3, head: 0 }, { anchor: 2, head: 4 }], main: 0 }).cursors).toEqual([{ anchor: 4, head: 0 }]);
  });
});

describe('cursors following an edit', () => {
  // [what, cursor, edit from, old end, new end, cursor after]
  const cases: [string, Cursor, number, number, number, Cursor][] = [
    ['before the edit: untouched', { anchor: 2, head: 3 }, 5, 7, 9, { anchor: 2, head: 3 }],
    ['after the edit: shifted by its growth', { anchor: 10, head: 12 }, 5, 7, 9, { anchor: 12, head: 14 }],
    ['after a deletion: shifted back', { anchor: 10, head: 10 }, 2, 6, 2, { anchor: 6, head: 6 }],
    ['inside the replaced span: to its new end', { anchor: 6, head: 6 }, 5, 7, 9, { anchor: 9, head: 9 }],
    ['at the edit\'s start: stays before what is inserted', { anchor: 5, head: 5 }, 5, 5, 8, { anchor: 5, head: 5 }],
    ['a selection around the edit grows with it', { anchor: 1, head: 20 }, 5, 7, 9, { anchor: 1, head: 22 }],
  ];
  it.each(cases)('%s', (_what, c, from, oldEnd, newEnd, after) => {
    expect(followChange(c, from, oldEnd, newEnd)).toEqual(after);
  });
});

describe('actions at every cursor', () => {
  // [what, text with cursors, action, text with cursors afterwards]
  const cases: [string, string, CursorAction, string][] = [
    ['typing at three carets', 'a|b\nc|d\ne||f', { kind: 'insert', text: 'X' }, 'aX|b\ncX|d\neX||f'],
    ['typing over selections', '[ab]c\n[[ab]]c', { kind: 'insert', text: '-' }, '-|c\n-||c'],
    ['one line of a paste to each cursor', '|\n|\n||', { kind: 'insert', text: ['1', '2', '3'] }, '1|\n2|\n3||'],
    ['Backspace at each caret', 'ab|\ncd|\nef||', { kind: 'delete', dir: -1, word: false }, 'a|\nc|\ne||'],
    ['Backspace at the text start does nothing there', '||ab\nc|d', { kind: 'delete', dir: -1, word: false }, '||ab\n|d'],
    ['Delete at each caret', '|ab\n||cd', { kind: 'delete', dir: 1, word: false }, '|b\n||d'],
    ['word deletions that reach over each other become one', 'foo bar|baz||', { kind: 'delete', dir: -1, word: true }, 'foo ||'],
    ['a surrogate pair goes whole', 'a😀|b\nc😀||', { kind: 'delete', dir: -1, word: false }, 'a|b\nc||'],
    ['Enter keeps each line\'s indentation', '  a|\n\tb||', { kind: 'newline' }, '  a\n  |\n\tb\n\t||'],
    ['End, then carets on one place join', 'ab|c|\nd||', { kind: 'move', to: 'end', extend: false }, 'abc|\nd||'],
    ['Shift+Home selects to each line start', 'ab|c\nde||f', { kind: 'move', to: 'home', extend: true }, '[ab]c\n[[de]]f'],
    ['word moves', 'foo| bar\nx|y baz||', { kind: 'move', to: 'wordRight', extend: false }, 'foo bar|\nxy| baz||'],
    ['Down keeps the column across a short line', 'abc|d\nx\nabcd\n||', { kind: 'move', to: 'down', extend: false }, 'abcd\nx|\nabcd\n||'],
    ['Left collapses a selection to its start', 'a[bc]d\n[[ef]]', { kind: 'move', to: 'left', extend: false }, 'a|bcd\n||ef'],
  ];
  it.each(cases)('%s', (_what, before, action, after) => {
    const { text, cursors, main } = parse(before);
    const lines = new LineIndex(text);
    const { pieces, after: set } = runAction(lines, mergeCursors({ cursors, main }), action, 4);
    const one = joinPieces(lines, pieces);
    const result = one ? text.slice(0, one.from) + one.insert + text.slice(one.to) : text;
    expect(draw(result, set.cursors, set.main)).toBe(after);
  });

  it('keeps the goal column through several Down moves', () => {
    const lines = new LineIndex('abcdef\nx\nabcdef');
    const once = runAction(lines, { cursors: [{ anchor: 4, head: 4 }], main: 0 }, { kind: 'move', to: 'down', extend: false }, 4).after;
    const twice = runAction(lines, once, { kind: 'move', to: 'down', extend: false }, 4).after;
    expect(twice.cursors[0].head).toBe(9 + 4);
  });
});

describe('occurrences', () => {
  it('finds the next one not yet selected, wrapping round', () => {
    const text = 'ab ab ab';
    expect(nextOccurrence(text, 'ab', 2, [{ anchor: 0, head: 2 }])).toEqual({ from: 3, to: 5 });
    expect(nextOccurrence(text, 'ab', 8, [{ anchor: 6, head: 8 }])).toEqual({ from: 0, to: 2 });
    expect(nextOccurrence(text, 'ab', 0, [0, 3, 6].map((a) => ({ anchor: a, head: a + 2 })))).toBeNull();
    expect(nextOccurrence(text, '', 0, [])).toBeNull();
  });

  it('lists every one that does not overlap the one before, up to a limit', () => {
    expect(allOccurrences('aaaa', 'aa', 10)).toEqual([0, 2]);
    expect(allOccurrences('x x x x', 'x', 3)).toEqual([0, 2, 4]);
  });
});
