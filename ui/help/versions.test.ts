import { describe, expect, it } from 'vitest';
import { compareVersions, isNewerVersion, parseManifest } from './versions';

describe('compareVersions', () => {
  it.each([
    ['1.10.0', '1.9.9', 1],
    ['1.2.0-beta', '1.2.0', 0],
    [' 2.0.0 ', '1.99.99', 1],
    ['1.1.0', '1.1.1', -1],
    ['1.1', '0.0.0', 0],
    ['v1.2.3', '0.0.0', 0],
    ['12345678901234567890.0.1', '12345678901234567890.0.0', 1],
  ] as const)('compares %s with %s as %i', (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
    expect(compareVersions(b, a)).toBe(-expected || 0);
  });

  it.each([
    ['1.1.1', '1.1.0', true],
    ['1.2.0', '1.1.0', true],
    ['2.0.0', '1.1.0', true],
    ['1.1.0', '1.1.0', false],
    ['1.0.9', '1.1.0', false],
    ['1.2.0-beta', '1.1.0', true],
    ['v2.0.0', '1.1.0', false],
    ['2.0.0', 'x', false],
  ] as const)('knows whether %s is newer than %s', (a, b, expected) => {
    expect(isNewerVersion(a, b)).toBe(expected);
  });
});

describe('parseManifest', () => {
  const base = { version: '1.2.0', url: 'https://example.com/get' };
  const json = (extra: Record<string, unknown>): string => JSON.stringify({ ...base, ...extra });

  it.each([
    ['text that is not JSON', '{version'],
    ['an array', '[]'],
    ['null', 'null'],
    ['a missing version', JSON.stringify({ url: base.url })],
    ['a version with a letter first', json({ version: 'v1.2.0' })],
    ['a version that is a number', json({ version: 1.2 })],
    ['an http:// address', json({ url: 'http://example.com/get' })],
    ['a javascript: address', json({ url: 'javascript:alert(1)' })],
    ['a missing address', JSON.stringify({ version: '1.2.0' })],
  ])('refuses %s', (_name, text) => {
    expect(parseManifest(text)).toBeNull();
  });

  it('keeps the required members as written and ignores unknown ones', () => {
    expect(parseManifest(json({ url: 'HTTPS://Example.com/Get', version: '1.2.0-beta', extra: 1 }))).toEqual({ version: '1.2.0-beta', url: 'HTTPS://Example.com/Get' });
  });

  it('keeps the first 40 string notes and drops other entries', () => {
    const notes: unknown[] = Array.from({ length: 50 }, (_, i) => `note ${i}`);
    notes.splice(3, 0, 7, null, { a: 1 });
    const manifest = parseManifest(json({ notes, date: '2025-05-01' }))!;
    expect(manifest.notes).toHaveLength(40);
    expect(manifest.notes![3]).toBe('note 3');
    expect(manifest.notes![39]).toBe('note 39');
    expect(manifest.date).toBe('2025-05-01');
    expect(parseManifest(json({ notes: 'one', date: 5 }))).toEqual(base);
  });

  it.each([
    ['a' .repeat(64), 'a'.repeat(64)],
    ['ABCDEF0123456789'.repeat(4), 'abcdef0123456789'.repeat(4)],
    ['a'.repeat(63), undefined],
    ['a'.repeat(65), undefined],
    [`${'a'.repeat(63)}g`, undefined],
    [42, undefined],
  ])('reads the checksum %j as %j', (sha256, expected) => {
    expect(parseManifest(json({ sha256 }))!.sha256).toBe(expected);
  });
});
