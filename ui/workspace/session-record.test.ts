import { describe, expect, it } from 'vitest';
import { readSessionIndex, readTabRecord } from './session-record';

describe('reading a kept tab', () => {
  it.each([
    ['no object', 'tab', null],
    ['no name', { encoding: 'utf-8' }, null],
    ['an empty name', { name: '' }, null],
  ])('refuses %s', (_what, value, expected) => {
    expect(readTabRecord(value)).toBe(expected);
  });

  it('keeps what is sound and puts defaults where a field is damaged', () => {
    const tab = readTabRecord({
      name: 'a.txt',
      drive: 'D',
      path: ['x', 3],
      encoding: 'ebcdic',
      eol: '\r\n',
      caret: [4, -1],
      top: 'far',
      text: '../../etc/passwd',
      mtime: 12,
    });
    // A path with a non-text folder is no file: the tab is a document without one.
    expect(tab).toEqual({ name: 'a.txt', encoding: 'utf-8', bom: false, eol: '\r\n', language: 'plaintext', manualLanguage: false, mtime: 12, caret: [0, 0], top: 0 });
  });

  it('reads a whole record', () => {
    const record = { name: 'w.txt', drive: 'C', path: ['tmp'], encoding: 'utf-16le', bom: true, eol: '\r\n', language: 'python', manualLanguage: true, mtime: 5, seen: -1, caret: [1, 2], top: 7, text: 'ab12.txt' };
    expect(readTabRecord(record)).toEqual(record);
  });
});

it('reads the tabs of a list, leaving out those it cannot read and following the active one', () => {
  const read = readSessionIndex({ version: 1, active: 2, tabs: [{ name: 'a' }, 7, { name: 'c' }] });
  expect(read.tabs.map((tab) => tab.name)).toEqual(['a', 'c']);
  expect(read.active).toBe(1);
  expect(read.unreadable).toBe(1);
  expect(readSessionIndex(null)).toEqual({ tabs: [], active: -1, unreadable: 0 });
});
