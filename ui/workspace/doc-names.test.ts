import { describe, expect, it } from 'vitest';
import type { Info } from '../core/bridge';
import { distinguishingFolder, fullPathOf } from './doc-names';

const posix = { sep: '/', drives: [{ id: 'C', root: '/' }] } as unknown as Info;
const doc = (name: string, path?: string[], drive = 'C') => (path ? { name, path, drive } : { name });

describe('fullPathOf', () => {
  it.each([
    { info: null, d: doc('a.txt', ['work', 'src']), want: 'C:\\work\\src\\a.txt' },
    { info: posix, d: doc('a.txt', ['home', 'ann']), want: '/home/ann/a.txt' },
    { info: posix, d: doc('a.txt', []), want: '/a.txt' },
    { info: posix, d: doc('Untitled'), want: 'Untitled' },
  ])('gives $want', ({ info, d, want }) => {
    expect(fullPathOf(d, info)).toBe(want);
  });
});

describe('distinguishingFolder', () => {
  it('is null without a namesake or without a file', () => {
    const a = doc('a.txt', ['x']);
    expect(distinguishingFolder(a, [a, doc('b.txt', ['y'])], posix)).toBeNull();
    const untitled = doc('Untitled');
    expect(distinguishingFolder(untitled, [untitled, doc('Untitled')], posix)).toBeNull();
  });

  it('takes the fewest trailing folders that no namesake shares, else the whole folder', () => {
    const one = doc('index.ts', ['app', 'ui', 'src']);
    const two = doc('index.ts', ['app', 'host', 'src']);
    const three = doc('index.ts', ['lib']);
    const docs = [one, two, three];
    expect(distinguishingFolder(one, docs, posix)).toBe('ui/src');
    expect(distinguishingFolder(three, docs, posix)).toBe('/lib');
    // The same folder twice (a changed copy of an open file) can only show all of it.
    const copy = doc('index.ts', ['app', 'ui', 'src']);
    expect(distinguishingFolder(one, [one, copy], posix)).toBe('/app/ui/src');
    expect(distinguishingFolder(doc('r.txt', []), [doc('r.txt', []), doc('r.txt')], posix)).toBe('/');
  });
});
