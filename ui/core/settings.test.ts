import { afterEach, describe, expect, it, vi } from 'vitest';
import { SETTINGS_PREFIX, clearSettings, readSetting, settingDefaults, writeSetting } from './settings';

/** A Storage backed by a Map, with switches to make it fail the way real ones do. */
class FakeStorage implements Storage {
  readonly data = new Map<string, string>();
  failReads = false;
  failWrites = false;
  get length(): number {
    return this.data.size;
  }
  key(index: number): string | null {
    return [...this.data.keys()][index] ?? null;
  }
  getItem(key: string): string | null {
    if (this.failReads) throw new Error('SecurityError');
    return this.data.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    if (this.failWrites) throw new Error('QuotaExceededError');
    this.data.set(key, value);
  }
  removeItem(key: string): void {
    if (this.failWrites) throw new Error('SecurityError');
    this.data.delete(key);
  }
  clear(): void {
    this.data.clear();
  }
}

function useStorage(storage: Storage | undefined): void {
  vi.stubGlobal('localStorage', storage);
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('settings store', () => {
  it('stores values as JSON text under the prefix and reads them back', () => {
    const storage = new FakeStorage();
    useStorage(storage);
    writeSetting('skin', 'night');
    writeSetting('wordWrap', true);
    writeSetting('keymap', { 'file.save': ['Ctrl+S'] });
    expect(storage.data.get('ambrette.skin')).toBe('"night"');
    expect(storage.data.get('ambrette.wordWrap')).toBe('true');
    expect(readSetting('skin', 'corvane')).toBe('night');
    expect(readSetting('wordWrap', false)).toBe(true);
    expect(readSetting('keymap', {})).toEqual({ 'file.save': ['Ctrl+S'] });
  });

  it('gives the listed default of a setting when nothing is stored', () => {
    useStorage(new FakeStorage());
    expect(readSetting('lang')).toBe('');
    expect(readSetting('skin')).toBe('corvane');
    expect(readSetting('zoom')).toBe(1);
    expect(readSetting('fontSize')).toBe(15);
    expect(readSetting('tabWidth')).toBe(4);
    expect(readSetting('lineNumbers')).toBe(true);
    expect(readSetting('recent')).toEqual([]);
    expect(readSetting('fontSize', 20)).toBe(20);
  });

  it.each([
    ['storage is missing', () => useStorage(undefined)],
    [
      'storage throws on read',
      () => {
        const storage = new FakeStorage();
        storage.data.set('ambrette.zoom', '2');
        storage.failReads = true;
        useStorage(storage);
      },
    ],
    [
      'the stored text is not JSON',
      () => {
        const storage = new FakeStorage();
        storage.data.set('ambrette.zoom', '1.5x');
        useStorage(storage);
      },
    ],
    [
      'the stored value has the wrong type',
      () => {
        const storage = new FakeStorage();
        storage.data.set('ambrette.zoom', '"big"');
        useStorage(storage);
      },
    ],
    [
      'the stored value is null',
      () => {
        const storage = new FakeStorage();
        storage.data.set('ambrette.zoom', 'null');
        useStorage(storage);
      },
    ],
  ])('reads the default when %s', (_case, setUp) => {
    setUp();
    expect(readSetting('zoom', 1)).toBe(1);
  });

  it('rejects a text where a list belongs, so that readers can rely on the type', () => {
    const storage = new FakeStorage();
    storage.data.set('ambrette.recent', '"a.txt"');
    storage.data.set('ambrette.keymap', '["Ctrl+S"]');
    useStorage(storage);
    expect(readSetting('recent')).toEqual([]);
    expect(readSetting('keymap')).toEqual({});
  });

  it('ignores a write to full or missing storage without throwing', () => {
    const storage = new FakeStorage();
    storage.failWrites = true;
    useStorage(storage);
    expect(() => writeSetting('zoom', 2)).not.toThrow();
    expect(storage.data.size).toBe(0);
    useStorage(undefined);
    expect(() => writeSetting('zoom', 2)).not.toThrow();
    expect(() => clearSettings()).not.toThrow();
  });

  it('clears every prefixed key and leaves other keys alone', () => {
    const storage = new FakeStorage();
    useStorage(storage);
    for (const name of Object.keys(settingDefaults)) storage.data.set(SETTINGS_PREFIX + name, '1');
    storage.data.set('orveli.skipUpdateVersion', '1.2.0');
    storage.data.set('ambrettey', 'x');
    clearSettings();
    expect([...storage.data.keys()].sort()).toEqual(['ambrettey', 'orveli.skipUpdateVersion']);
  });
});
