// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { num, ridgeProfile, seededRandom, starPath, svgWallpaper } from './wallpaper-kit';

const KEYS = ['moon', 'america', 'pattaya', 'burgers', 'sushi', 'amiga', 'msx', 'colecovision', 'zx-spectrum', 'catlife', 'doglife', 'mario', 'cs', 'chess', 'rockies', 'lightning'];

// A fresh copy of the module, as a new start of the program would build it.
async function freshTable(): Promise<Record<string, string>> {
  vi.resetModules();
  const { wallpaperPictures, wallpaperImage } = await import('./wallpapers');
  return Object.fromEntries(Object.keys(wallpaperPictures).map((key) => [key, wallpaperImage(key)]));
}

describe('wallpaper table', () => {
  it('draws the sixteen pictures byte-identically on two starts', async () => {
    const first = await freshTable();
    const second = await freshTable();
    expect(Object.keys(first).sort()).toEqual([...KEYS].sort());
    for (const key of KEYS) expect(second[key]).toBe(first[key]);
  });

  it.each(KEYS)('makes %s a CSS image with no raw quotes, brackets or spaces inside', async (key) => {
    const value = (await freshTable())[key];
    const match = /^url\("data:image\/svg\+xml,(.*)"\)$/.exec(value);
    expect(match).not.toBeNull();
    expect(match![1]).not.toMatch(/["'()\s<>]/);
    const doc = decodeURIComponent(match![1]);
    expect(doc).toMatch(/^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" width="1200" height="800" viewBox="0 0 1200 800">/);
    expect(doc.endsWith('</svg>')).toBe(true);
    // Shape coordinates are written with at most one decimal (gradient fractions aside).
    const shapes = [...doc.matchAll(/<(?:circle|rect|ellipse)\b[^>]*>/g)].join(' ');
    const coords = [...shapes.matchAll(/\s(?:cx|cy|r|rx|ry|x|y|width|height)="(-?[\d.]+)"/g)].map((m) => m[1]);
    expect(coords.filter((c) => /\.\d{2,}/.test(c))).toEqual([]);
    expect(doc.length).toBeGreaterThan(500);
  });

  it('parses as well-formed SVG', { timeout: 30000 }, async () => {
    const table = await freshTable();
    for (const key of KEYS) {
      const doc = decodeURIComponent(/data:image\/svg\+xml,(.*)"\)$/.exec(table[key])![1]);
      const parsed = new DOMParser().parseFromString(doc, 'image/svg+xml');
      expect({ key, error: parsed.getElementsByTagName('parsererror').length }).toEqual({ key, error: 0 });
    }
  });
});

describe('drawing kit', () => {
  it('draws the generator sequence of the given recurrence', () => {
    const rnd = seededRandom(1);
    // state = (1 * 1664525 + 1013904223) mod 2^32
    expect(rnd()).toBe(1015568748 / 4294967296);
    expect(rnd()).toBe(((1015568748 * 1664525 + 1013904223) % 4294967296) / 4294967296);
  });

  it('treats seed 0 as 1 and keeps every draw in [0, 1)', () => {
    const a = seededRandom(0);
    const b = seededRandom(1);
    for (let i = 0; i < 1000; i++) {
      const v = a();
      expect(v).toBe(b());
      expect(v >= 0 && v < 1).toBe(true);
    }
  });

  it.each([
    [1.25, '1.3'],
    [-0.04, '0'],
    [12, '12'],
    [3.14159, '3.1'],
  ])('writes %f as %s', (value, text) => {
    expect(num(value)).toBe(text);
  });

  it('starts a star at the top and alternates full and 0.4 radius', () => {
    const points = starPath(100, 100, 10).slice(1, -1).split('L').map((p) => p.split(',').map(Number));
    expect(points).toHaveLength(10);
    expect(points[0]).toEqual([100, 90]);
    expect(Math.hypot(points[1][0] - 100, points[1][1] - 100)).toBeCloseTo(4, 1);
  });

  it.each([
    { kind: 'sines', seed: 5, samples: 40, waves: 3, power: 1.4 },
    { kind: 'knots', seed: 6, samples: 40, knots: 6, jitter: 0.05 },
  ] as const)('keeps a $kind ridge profile within 0..1', (options) => {
    const profile = ridgeProfile(options);
    expect(profile).toHaveLength(40);
    expect(profile.every((v) => v >= 0 && v <= 1)).toBe(true);
    expect(new Set(profile).size).toBeGreaterThan(5);
  });

  it('encodes markup with quotes and brackets', () => {
    const value = svgWallpaper('<text>it\'s (1)</text>', 10, 10);
    const inner = value.slice('url("'.length, -'")'.length);
    expect(inner).not.toMatch(/[ '()"]/);
    expect(decodeURIComponent(inner)).toContain("<text>it's (1)</text>");
  });
});
