import { describe, expect, it } from 'vitest';
import { commentEdit, convertIndentText, deleteLineEdit, duplicateLineEdit, indentEdit, minimalEdit, moveLinesEdit, type RangeEdit } from './editor-edits';

// Applies an edit and shows the selection it asks for with [ and ] (one | for a caret).
function apply(text: string, edit: RangeEdit): string {
  const out = text.slice(0, edit.from) + edit.insert + text.slice(edit.to);
  const [start, end] = edit.selection ?? [edit.select === 'block' ? edit.from : edit.from + edit.insert.length, edit.from + edit.insert.length];
  return start === end ? out.slice(0, end) + '|' + out.slice(end) : out.slice(0, start) + '[' + out.slice(start, end) + ']' + out.slice(end);
}

// Reads a selection written into a text with [ and ] (or a caret written as |).
function parse(marked: string): { text: string; s: number; e: number } {
  const caret = marked.indexOf('|');
  if (caret !== -1) return { text: marked.replace('|', ''), s: caret, e: caret };
  const s = marked.indexOf('[');
  const e = marked.indexOf(']') - 1;
  return { text: marked.replace('[', '').replace(']', ''), s, e };
}

describe('indentEdit', () => {
  it.each<[string, string, 1 | -1, string]>([
    ['indents one line under the caret by the unit', 'a[b]c', 1, '[    abc]'],
    ['indents every line of a selection, empty ones too', '[a\n\nb]', 1, '[    a\n    \n    b]'],
    ['leaves the line after a selection that ends at a line start', '[a\nb\n]c', 1, '[    a\n    b\n]c'],
    ['outdents a unit of spaces', '[      a]', -1, '[  a]'],
    ['outdents one leading tab', '[\t\ta]', -1, '[\ta]'],
    ['leaves two leading spaces alone at tab width 4', '[  a]', -1, '[  a]'],
    ['outdents only the part of the line before a caret', '    a|b', -1, '[a]b'],
  ])('%s', (_, marked, dir, expected) => {
    const { text, s, e } = parse(marked);
    expect(apply(text, indentEdit(text, s, e, '    ', dir))).toBe(expected);
  });

  it.each<[string, string, string, 1 | -1, string]>([
    ['indents with a tab unit', '[a\n\tb]', '\t', 1, '[\ta\n\t\tb]'],
    ['outdents a unit of two spaces, leaving a line with less alone', '[    a\n b]', '  ', -1, '[  a\n b]'],
    ['outdents a tab unit from space-indented lines by a tab stop of spaces', '[      a\n\tb\n  c]', '\t', -1, '[  a\nb\n  c]'],
  ])('%s', (_, marked, unit, dir, expected) => {
    const { text, s, e } = parse(marked);
    expect(apply(text, indentEdit(text, s, e, unit, dir))).toBe(expected);
  });
});

describe('commentEdit', () => {
  it.each([
    ['comments a line and a line already carrying the marker after blanks', '[x\n  // y]', '[//x\n//  // y]'],
    ['uncomments lines that all carry the marker, with one following space', '[  // a\n  //b]', '[  a\n  b]'],
    ['treats a block holding an empty line as uncommented', '[// a\n\n// b]', '[//// a\n//\n//// b]'],
    ['works on the caret line alone without a selection', 'ab|c\nd', '[//abc]\nd'],
    ['takes in the whole line after a selection that ends past an LF', '[a\n]b', '[//a\n//b]'],
  ])('%s', (_, marked, expected) => {
    const { text, s, e } = parse(marked);
    expect(apply(text, commentEdit(text, s, e, '//'))).toBe(expected);
  });

  it('uses markers of any length', () => {
    const text = '-- q';
    expect(apply(text, commentEdit(text, 0, 0, '--'))).toBe('[q]');
  });
});

describe('line operations', () => {
  it.each([
    ['duplicates a single line without LF, caret at the end of the copy', duplicateLineEdit, 'a|b', 'ab\nab|'],
    ['duplicates the caret line of several', duplicateLineEdit, 'x\ny|y\nz', 'x\nyy\nyy|\nz'],
    ['deletes a middle line with its LF', deleteLineEdit, 'a\nb|b\nc', 'a\n|c'],
    ['leaves an empty last line when deleting a last line without LF', deleteLineEdit, 'a\nb|', 'a\n|'],
    ['empties the only line', deleteLineEdit, 'ab|c', '|'],
  ])('%s', (_, op, marked, expected) => {
    const { text, s } = parse(marked);
    expect(apply(text, op(text, s))).toBe(expected);
  });
});

describe('moveLinesEdit', () => {
  it.each<[string, string, 1 | -1, string | null]>([
    ['moves the caret line up, the caret keeping its column', 'a\nb|c\nd', -1, 'b|c\na\nd'],
    ['moves the caret line down past a last line without LF', 'a\nb|c\nd', 1, 'a\nd\nb|c'],
    ['moves every selected line and the selection with them', 'x\n[a\nb]\ny', -1, '[a\nb]\nx\ny'],
    ['leaves out the line after a selection ending at its start', 'x\n[a\n]b\ny', 1, 'x\nb\n[a\n]y'],
    ['moves an empty line', 'a\n|\nb', 1, 'a\nb\n|'],
    ['keeps a final LF in place', 'a|\nb\n', 1, 'b\na|\n'],
    ['does nothing at the first line', 'a|b\nc', -1, null],
    ['does nothing at the last line', 'a\nc[d]', 1, null],
    ['does nothing when the whole text is selected', '[a\nb]', 1, null],
  ])('%s', (_, marked, dir, expected) => {
    const { text, s, e } = parse(marked);
    const edit = moveLinesEdit(text, s, e, dir);
    expect(edit && apply(text, edit)).toBe(expected);
  });
});

describe('convertIndentText', () => {
  it.each([
    ['turns tabs into spaces of the same width', '\tx\n \ty', false, '    x\n    y'],
    ['turns spaces into tabs and leftover spaces', '      x\n  y', true, '\t  x\n  y'],
    ['leaves lines without indentation and blanks inside lines alone', 'a  b\n\tc\td', false, 'a  b\n    c\td'],
    ['keeps the text of an empty input', '', true, ''],
  ])('%s', (_, text, toTabs, expected) => {
    expect(convertIndentText(text, 4, toTabs)).toBe(expected);
  });
});

describe('minimalEdit', () => {
  it.each([
    ['abc', 'abc'],
    ['abc', 'aXc'],
    ['abc', 'abcabc'],
    ['aaaa', 'aa'],
    ['', 'new'],
    ['old', ''],
  ])('turns %j into %j by replacing only the changed span', (a, b) => {
    const e = minimalEdit(a, b);
    expect(a.slice(0, e.from) + e.insert + a.slice(e.to)).toBe(b);
    expect(e.to - e.from + e.insert.length).toBeLessThanOrEqual(Math.abs(a.length - b.length) + 2);
  });
});
