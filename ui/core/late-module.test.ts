// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { addLateSheet, LATE_LOAD_FAILED, lateModule } from './late-module';

describe('lateModule', () => {
  it('loads once and answers the same module to every call', async () => {
    const importer = vi.fn(async () => ({ open: () => 'opened' }));
    const load = lateModule(importer);
    const [a, b] = await Promise.all([load(), load()]);
    expect(a).toBe(b);
    expect(a.open()).toBe('opened');
    expect(importer).toHaveBeenCalledTimes(1);
  });

  it('tells a failed load in a plain sentence and tries again on the next call', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const importer = vi
      .fn<() => Promise<{ ok: boolean }>>()
      .mockRejectedValueOnce(new TypeError('Failed to fetch dynamically imported module: orveli://app/chunks/x.js'))
      .mockResolvedValueOnce({ ok: true });
    const load = lateModule(importer);
    await expect(load()).rejects.toThrow(LATE_LOAD_FAILED);
    await expect(load()).resolves.toEqual({ ok: true });
    expect(importer).toHaveBeenCalledTimes(2);
  });
});

describe('addLateSheet', () => {
  it('puts late sheets after the page sheet in the order they load, before a style added later', () => {
    document.head.innerHTML = '<link rel="stylesheet" href="app.css"><style id="skin"></style>';
    addLateSheet('.first{}');
    addLateSheet('.second{}');
    const order = [...document.head.children].map((node) => node.getAttribute('href') ?? node.id ?? '');
    const texts = [...document.head.querySelectorAll('style:not(#skin)')].map((node) => node.textContent);
    expect(order[0]).toBe('app.css');
    expect(order[order.length - 1]).toBe('skin');
    expect(texts).toEqual(['.first{}', '.second{}']);
  });
});
