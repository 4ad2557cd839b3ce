// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Home, Info } from '../core/bridge';
import { fileBrowserDialog, type FileBrowserEnv, type FileBrowserOptions, type FileBrowserResult } from './file-browser';
import { MemoryDrive, settle } from './file-test-kit';

let drives: Record<string, MemoryDrive>;
let located: string[];

const windowsInfo: Info = {
  platform: 'windows',
  drives: [
    { id: 'C', root: 'C:\\', label: 'System', kind: 'fixed' },
    { id: 'D', root: 'D:\\', label: '', kind: 'removable' },
  ],
  home: null,
  user: '',
  sep: '\\',
  version: '1.1.0',
};

const linuxInfo: Info = {
  platform: 'linux',
  drives: [
    { id: 'C', root: '/', label: '', kind: 'fixed' },
    { id: 'D', root: '/tmp/box', label: 'box', kind: 'fixed' },
  ],
  home: null,
  user: '',
  sep: '/',
  version: '1.1.0',
};

function env(info: Info | null, locations: Record<string, Home> = {}): FileBrowserEnv {
  return {
    info,
    makeSource: (letter) => (drives[letter] ??= new MemoryDrive(letter)),
    locate: async (path) => {
      located.push(path);
      return locations[path] ?? null;
    },
  };
}

beforeEach(() => {
  drives = { C: new MemoryDrive('C'), D: new MemoryDrive('D') };
  located = [];
  drives.C!.put('B', 'b');
  drives.C!.put('a', 'a');
  drives.C!.put('C', new Uint8Array(1536));
  drives.C!.put('work/notes.txt', 'n');
  drives.C!.put('Zeta/x.txt', 'x');
  drives.D!.put('d-only.txt', 'd');
});
afterEach(() => document.body.replaceChildren());

function open(options: FileBrowserOptions = {}, environment = env(windowsInfo)): Promise<FileBrowserResult | null> {
  return fileBrowserDialog(options, environment);
}

const $ = <T extends HTMLElement>(selector: string) => document.querySelector<T>(selector)!;
const rowNames = () => [...document.querySelectorAll('.fb-row')].map((row) => row.querySelector('.fb-nm')?.textContent ?? row.textContent);
const rowOf = (name: string) => [...document.querySelectorAll<HTMLElement>('.fb-row')].find((row) => (row.querySelector('.fb-nm')?.textContent ?? row.textContent) === name)!;
const listed = (...names: string[]) => vi.waitFor(() => expect(rowNames()).toEqual(names));
const dblclick = (element: HTMLElement) => element.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));

function typePath(text: string): void {
  const bar = $<HTMLInputElement>('.fb-path');
  bar.focus();
  bar.value = text;
  bar.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
}

describe('the folder list', () => {
  it('lists folders before files, each group case-insensitively, with sizes, and no ".." at the root', async () => {
    void open();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    expect($('.fb-path')).toHaveProperty('value', 'C:\\');
    expect([...document.querySelectorAll('.fb-row')].map((row) => row.className)).toEqual(['fb-row dir', 'fb-row dir', 'fb-row', 'fb-row', 'fb-row']);
    expect(rowOf('C').querySelector('.fb-sz')?.textContent).toBe('1.50 KB');
    expect(rowOf('work').querySelector('.fb-sz')).toBeNull();
  });

  it('enters a folder on a double click, shows ".." there, and goes back up with it', async () => {
    void open();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    dblclick(rowOf('work'));
    await listed('..', 'notes.txt');
    expect($<HTMLInputElement>('.fb-path').value).toBe('C:\\work');
    rowOf('..').click();
    expect(rowOf('..').classList.contains('sel')).toBe(true);
    dblclick(rowOf('..'));
    await listed('work', 'Zeta', 'a', 'B', 'C');
  });

  it('is reached by Tab and worked by keys: arrows highlight and choose, Enter opens, Backspace goes up', async () => {
    const result = open();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    const list = $('.fb-list');
    expect(list.tabIndex).toBe(0);
    list.focus();
    const key = (name: string) => list.dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true }));
    const selected = () => [...list.querySelectorAll('[aria-selected="true"]')].map((row) => row.textContent);
    key('ArrowDown');
    expect(selected()).toEqual(['work']);
    expect(list.getAttribute('aria-activedescendant')).toBe(rowOf('work').id);
    key('End');
    key('ArrowDown');
    expect(selected()).toEqual(['C1.50 KB']);
    key('Home');
    key('Enter');
    await listed('..', 'notes.txt');
    expect(list.hasAttribute('aria-activedescendant')).toBe(false);
    key('Backspace');
    await listed('work', 'Zeta', 'a', 'B', 'C');
    key('PageDown');
    key('ArrowUp');
    expect(selected()).toEqual(['B1 B']);
    key('Enter');
    expect(await result).toEqual({ vfs: drives.C, path: [], name: 'B' });
  });

  it('stays at the root when Up is pressed there', async () => {
    void open();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    $('.fb-up').click();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    expect($<HTMLInputElement>('.fb-path').value).toBe('C:\\');
  });

  it('shows "Cannot open" for a folder that cannot be listed and stays usable', async () => {
    drives.C!.failLists.set('work', 'Access denied');
    void open();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    dblclick(rowOf('work'));
    await vi.waitFor(() => expect($('.fb-list').textContent).toBe('Cannot open: Error: Access denied'));
    $('.fb-up').click();
    await listed('work', 'Zeta', 'a', 'B', 'C');
  });

  it('drops a listing that arrives after a newer one was asked for', async () => {
    let releaseWork!: () => void;
    drives.C!.listGate = (path) => (path === 'work' ? new Promise((resolve) => (releaseWork = resolve)) : Promise.resolve());
    void open();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    dblclick(rowOf('work'));
    $('.fb-up').click();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    releaseWork();
    await settle();
    expect(rowNames()).toEqual(['work', 'Zeta', 'a', 'B', 'C']);
  });

  it('offers the drives by label and lists the one chosen from its root', async () => {
    void open();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    const select = $<HTMLSelectElement>('.fb-drive');
    expect([...select.options].map((option) => [option.value, option.textContent])).toEqual([
      ['C', 'C: System'],
      ['D', 'D: removable'],
    ]);
    select.value = 'D';
    select.dispatchEvent(new Event('change'));
    await listed('d-only.txt');
    expect($<HTMLInputElement>('.fb-path').value).toBe('D:\\');
  });
});

describe('open mode', () => {
  it('does nothing on Open with nothing chosen, and answers a double-clicked file', async () => {
    const result = open();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    $('.fb-btns .btn.primary').click();
    await settle();
    expect(document.querySelector('.fb')).not.toBeNull();
    dblclick(rowOf('a'));
    expect(await result).toEqual({ vfs: drives.C, path: [], name: 'a' });
  });

  it('takes a typed file path: lists its folder, then Open answers that file', async () => {
    const result = open();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    typePath('C:\\work\\notes.txt');
    await listed('..', 'notes.txt');
    expect(document.querySelector('.fb')).not.toBeNull();
    $('.fb-btns .btn.primary').click();
    expect(await result).toEqual({ vfs: drives.C, path: ['work'], name: 'notes.txt' });
  });

  it('switches the drive chooser for a typed D:\\', async () => {
    void open();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    typePath('D:\\');
    await listed('d-only.txt');
    expect($<HTMLSelectElement>('.fb-drive').value).toBe('D');
  });

  it('ends with nothing on Cancel, Escape and the close cross', async () => {
    for (const close of [() => $('.fb-btns .btn:not(.primary)').click(), () => $('.dlg-x').click()]) {
      const result = open();
      await listed('work', 'Zeta', 'a', 'B', 'C');
      $<HTMLElement>('.fb-row:nth-child(3)').click();
      close();
      expect(await result).toBeNull();
    }
    const result = open();
    $('.fb-path').dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    expect(await result).toBeNull();
  });
});

describe('save mode', () => {
  it('keeps the dialog open with the focus in an empty name field, and saves a trimmed name', async () => {
    const result = open({ save: true, defaultName: '   ' });
    await listed('work', 'Zeta', 'a', 'B', 'C');
    expect(document.querySelector('.dlg-title-text')?.textContent).toBe('Save as');
    const field = $<HTMLInputElement>('.fb-name input');
    $('.fb-btns .btn.primary').click();
    expect(document.activeElement).toBe(field);
    field.value = '  notes.txt  ';
    field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    expect(await result).toEqual({ vfs: drives.C, path: [], name: 'notes.txt' });
  });

  it('puts a double-clicked file into the name field without closing', async () => {
    const result = open({ save: true, defaultName: 'Untitled' });
    await listed('work', 'Zeta', 'a', 'B', 'C');
    dblclick(rowOf('B'));
    const field = $<HTMLInputElement>('.fb-name input');
    expect([field.value, document.activeElement]).toEqual(['B', field]);
    dblclick(rowOf('work'));
    await listed('..', 'notes.txt');
    $('.fb-btns .btn.primary').click();
    expect(await result).toEqual({ vfs: drives.C, path: ['work'], name: 'B' });
  });

  it('closes with a place only once it may be replaced: a refusal keeps the browser open', async () => {
    const asked: string[] = [];
    let agree = false;
    const result = open({ save: true, defaultName: 'B', mayReplace: async (place) => (asked.push(`${place.path.join('/')}|${place.name}`), agree) });
    await listed('work', 'Zeta', 'a', 'B', 'C');
    $('.fb-btns .btn.primary').click();
    await settle();
    expect(document.querySelector('.fb-dlg')).not.toBeNull();
    expect(document.activeElement).toBe($('.fb-name input'));
    dblclick(rowOf('work'));
    await listed('..', 'notes.txt');
    agree = true;
    $('.fb-btns .btn.primary').click();
    expect(await result).toEqual({ vfs: drives.C, path: ['work'], name: 'B' });
    expect(asked).toEqual(['|B', 'work|B']);
  });
});

describe('paths on a host with POSIX paths', () => {
  it('shows the drive root and names joined with "/"', async () => {
    void open({}, env(linuxInfo));
    await listed('work', 'Zeta', 'a', 'B', 'C');
    dblclick(rowOf('work'));
    await listed('..', 'notes.txt');
    expect($<HTMLInputElement>('.fb-path').value).toBe('/work');
  });

  it('turns a typed absolute path into an address through the host', async () => {
    const result = open({}, env(linuxInfo, { '/tmp/box': { drive: 'D', path: [] } }));
    await listed('work', 'Zeta', 'a', 'B', 'C');
    typePath('/tmp/box/sub/../d-only.txt');
    await listed('d-only.txt');
    expect(located).toEqual(['/tmp/box']);
    expect([$<HTMLInputElement>('.fb-path').value, $<HTMLSelectElement>('.fb-drive').value]).toEqual(['/tmp/box', 'D']);
    $('.fb-btns .btn.primary').click();
    expect(await result).toEqual({ vfs: drives.D, path: [], name: 'd-only.txt' });
  });

  it('says so when a typed path is on no known drive', async () => {
    void open({}, env(linuxInfo));
    await listed('work', 'Zeta', 'a', 'B', 'C');
    typePath('/elsewhere');
    await vi.waitFor(() => expect($('.fb-list').textContent).toBe('Cannot open: Error: /elsewhere is not on a known drive.'));
  });

  it('keeps the Windows reading for a typed drive letter', async () => {
    void open({}, env(linuxInfo));
    await listed('work', 'Zeta', 'a', 'B', 'C');
    typePath('D:');
    await listed('d-only.txt');
    expect(located).toEqual([]);
  });
});

describe('without native information', () => {
  it('offers drive C alone', async () => {
    void open({}, env(null));
    await listed('work', 'Zeta', 'a', 'B', 'C');
    expect([...$<HTMLSelectElement>('.fb-drive').options].map((option) => option.textContent)).toEqual(['C:']);
  });
});

describe('names with direction controls', () => {
  it('are listed with the controls shown, and choosing one gives back the real name', async () => {
    drives.C!.put('work/a\u202Etxt.exe', 'x');
    const result = open();
    await listed('work', 'Zeta', 'a', 'B', 'C');
    dblclick(rowOf('work'));
    await listed('..', 'a[U+202E]txt.exe', 'notes.txt');
    dblclick(rowOf('a[U+202E]txt.exe'));
    expect(await result).toEqual({ vfs: drives.C, path: ['work'], name: 'a\u202Etxt.exe' });
  });
});
