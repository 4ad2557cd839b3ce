import { describe, expect, it } from 'vitest';
import type { Info } from '../core/bridge';
import { displayPath, driveChoices, parsePathInput, sortEntries, splitPosixInput } from './path-input';

const windowsInfo: Info = {
  platform: 'windows',
  drives: [
    { id: 'C', root: 'C:\\', label: 'Windows', kind: 'fixed' },
    { id: 'E', root: 'E:\\', label: '', kind: 'removable' },
    { id: 'F', root: 'F:\\', label: '  Backup  ', kind: 'fixed' },
  ],
  home: null,
  user: 'ann',
  sep: '\\',
  version: '1.1.0',
};

const linuxInfo: Info = {
  platform: 'linux',
  drives: [
    { id: 'C', root: '/', label: '', kind: 'fixed' },
    { id: 'D', root: '/tmp/box', label: 'box', kind: 'fixed' },
  ],
  home: { drive: 'C', path: ['home', 'ann'] },
  user: 'ann',
  sep: '/',
  version: '1.1.0',
};

describe('parsePathInput', () => {
  it.each([
    ['D:\\work\\notes.txt', { drive: 'D', path: ['work'], name: 'notes.txt' }],
    ['d:', { drive: 'D', path: [], name: '' }],
    ['D:\\', { drive: 'D', path: [], name: '' }],
    ['docs/../src/main.rs', { drive: 'C', path: ['src'], name: 'main.rs' }],
    ['\\\\server\\share', { drive: 'C', path: ['server', 'share'], name: '' }],
    ['C:\\work\\backup.old', { drive: 'C', path: ['work'], name: 'backup.old' }],
    ['.gitignore', { drive: 'C', path: [], name: '.gitignore' }],
    ['C:\\work\\...', { drive: 'C', path: ['work', '...'], name: '' }],
    ['  C:/a/./b//c.tar.gz  ', { drive: 'C', path: ['a', 'b'], name: 'c.tar.gz' }],
    ['..\\..\\x', { drive: 'C', path: ['x'], name: '' }],
    ['C:\\a\\notes.txt\\more', { drive: 'C', path: ['a', 'notes.txt', 'more'], name: '' }],
    ['C:\\a\\file.', { drive: 'C', path: ['a', 'file.'], name: '' }],
    ['C:\\a\\v1.0-rc_2', { drive: 'C', path: ['a'], name: 'v1.0-rc_2' }],
    ['E:relative\\x.md', { drive: 'E', path: ['relative'], name: 'x.md' }],
  ])('reads %j', (text, expected) => {
    expect(parsePathInput(text, 'C')).toEqual(expected);
  });

  it('answers nothing for an empty or blank text', () => {
    expect(parsePathInput('', 'C')).toBeNull();
    expect(parsePathInput('   \t ', 'C')).toBeNull();
  });

  it('reads a text without a drive from the current drive', () => {
    expect(parsePathInput('work', 'D')).toEqual({ drive: 'D', path: ['work'], name: '' });
  });
});

describe('driveChoices', () => {
  it('labels each drive with its letter and label, or its kind when the label is empty', () => {
    expect(driveChoices(windowsInfo)).toEqual([
      { id: 'C', label: 'C: Windows' },
      { id: 'E', label: 'E: removable' },
      { id: 'F', label: 'F: Backup' },
    ]);
  });

  it('offers drive C alone without native information', () => {
    expect(driveChoices(null)).toEqual([{ id: 'C', label: 'C:' }]);
  });
});

describe('sortEntries', () => {
  const entry = (name: string, isDir: boolean) => ({ name, isDir });

  it('puts folders first, each group in case-insensitive name order', () => {
    const sorted = sortEntries([entry('B', false), entry('zeta', true), entry('a', false), entry('C', false), entry('Alpha', true)]);
    expect(sorted.map((e) => e.name)).toEqual(['Alpha', 'zeta', 'a', 'B', 'C']);
  });

  it('ignores accents and keeps the host order of names that compare equal', () => {
    const sorted = sortEntries([entry('résumé.txt', false), entry('b.txt', false), entry('RESUME.txt', false), entry('a.txt', false)]);
    expect(sorted.map((e) => e.name)).toEqual(['a.txt', 'b.txt', 'résumé.txt', 'RESUME.txt']);
  });
});

describe('displayPath', () => {
  it.each([
    ['C', [], windowsInfo, 'C:\\'],
    ['C', ['work', 'notes'], windowsInfo, 'C:\\work\\notes'],
    ['C', [], linuxInfo, '/'],
    ['C', ['home', 'ann', 'notes'], linuxInfo, '/home/ann/notes'],
    ['D', [], linuxInfo, '/tmp/box'],
    ['D', ['src'], linuxInfo, '/tmp/box/src'],
    ['D', ['work'], null, 'D:\\work'],
    ['Q', ['x'], linuxInfo, 'Q:\\x'],
  ] as const)('writes drive %s with %j as on the host', (drive, path, info, expected) => {
    expect(displayPath(drive, path, info)).toBe(expected);
  });
});

describe('splitPosixInput', () => {
  it.each([
    ['/home/ann/notes', { folder: '/home/ann/notes', name: '' }],
    ['/home/ann/../bob/./a.txt', { folder: '/home/bob', name: 'a.txt' }],
    ['  /  ', { folder: '/', name: '' }],
    ['/../../etc', { folder: '/etc', name: '' }],
  ])('splits %j', (text, expected) => {
    expect(splitPosixInput(text)).toEqual(expected);
  });

  it('leaves texts that are not absolute POSIX paths alone', () => {
    expect(splitPosixInput('C:\\work')).toBeNull();
    expect(splitPosixInput('work/a.txt')).toBeNull();
  });
});
