// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Info } from '../core/bridge';
import { SETTINGS_PREFIX } from '../core/settings';
import { readRecentFiles, RECENT_LIMIT, recentItems, recentPicker, RecentFiles, sameFile, withRecent, type RecentFile } from './recent-files';

const file = (name: string, path: string[] = ['work'], drive = 'C'): RecentFile => ({ drive, path, name });

beforeEach(() => localStorage.clear());
afterEach(() => document.body.replaceChildren());

describe('the recent list', () => {
  it('keeps the 20 newest of 21 opened files, newest first', () => {
    const recent = new RecentFiles([]);
    for (let i = 1; i <= 21; i++) recent.add(file(`f${i}.txt`));
    expect(recent.list).toHaveLength(RECENT_LIMIT);
    expect(recent.list[0]!.name).toBe('f21.txt');
    expect(recent.list[19]!.name).toBe('f2.txt');
    expect(readRecentFiles()).toEqual(recent.list);
  });

  it('moves a file opened again to the front without a duplicate', () => {
    const list = withRecent(withRecent(withRecent([], file('a.txt')), file('b.txt')), file('a.txt'));
    expect(list.map((entry) => entry.name)).toEqual(['a.txt', 'b.txt']);
  });

  it.each([
    [file('a.txt'), file('a.txt'), true],
    [file('a.txt'), file('A.txt'), false],
    [file('a.txt', ['work']), file('a.txt', ['Work']), false],
    [file('a.txt', ['a', 'b']), file('a.txt', ['a/b']), true],
    [file('a.txt', [], 'C'), file('a.txt', [], 'D'), false],
  ])('compares %j and %j as the same file: %s', (a, b, same) => {
    expect(sameFile(a, b)).toBe(same);
  });

  it('reads the stored list without damaged entries, and an unreadable setting as empty', () => {
    localStorage.setItem(`${SETTINGS_PREFIX}recent`, JSON.stringify([file('ok.txt'), { drive: 'C', name: 'x' }, null, { drive: 'C', path: [1], name: 'y' }]));
    expect(readRecentFiles()).toEqual([file('ok.txt')]);
    localStorage.setItem(`${SETTINGS_PREFIX}recent`, '{not json');
    expect(readRecentFiles()).toEqual([]);
  });
});

describe('the recent-files picker', () => {
  const linux: Info = { platform: 'linux', drives: [{ id: 'C', root: '/', label: '', kind: 'fixed' }], home: null, user: '', sep: '/', version: '1.1.0' };

  it('shows each name with its folder as a path of the host', () => {
    expect(recentItems([file('a.txt', []), file('b.txt', ['work', 'notes'], 'D')], null)).toEqual([
      { label: 'a.txt', hint: 'C:\\', value: 0 },
      { label: 'b.txt', hint: 'D:\\work\\notes', value: 1 },
    ]);
    expect(recentItems([file('a.txt', ['home', 'ann'])], linux)[0]!.hint).toBe('/home/ann');
  });

  it('says "No recent files." when the list is empty', async () => {
    const toast = vi.fn();
    const open = vi.fn();
    await recentPicker(new RecentFiles([]), null, toast, open);
    expect(toast).toHaveBeenCalledWith('No recent files.');
    expect(open).not.toHaveBeenCalled();
  });

  it('opens the chosen entry', async () => {
    const open = vi.fn(async () => null);
    const picking = recentPicker(new RecentFiles([file('a.txt'), file('b.txt')]), null, vi.fn(), open);
    await vi.waitFor(() => expect(document.querySelectorAll('.pick-row')).toHaveLength(2));
    (document.querySelectorAll('.pick-row')[1] as HTMLElement).click();
    await picking;
    expect(open).toHaveBeenCalledWith(file('b.txt'));
  });
});
