// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { showDialog } from '../core/dialogs';
import { readSkippedVersion, SKIP_VERSION_KEY, UpdateChecker, type FetchRoutine, type UpdateCheckerOptions } from './update-checker';
import { showUpdatePopup } from './update-dialog';
import type { UpdateManifest } from './versions';

const answer = (body: unknown, status = 200) => ({ ok: status >= 200 && status < 300, status, text: async () => (typeof body === 'string' ? body : JSON.stringify(body)) });
const release = (version: string, extra: Record<string, unknown> = {}) => ({ version, url: `https://example.com/${version}`, ...extra });

/** A checker whose manifest answer the test sets; records what it was asked to show. */
function checkerFor(manifest: () => unknown, options: UpdateCheckerOptions = {}) {
  const shown: UpdateManifest[] = [];
  const fetchFn: FetchRoutine = vi.fn(async () => answer(manifest()));
  const checker = new UpdateChecker({ installedVersion: '1.1.0', manifestUrl: 'https://vendor.test/update.json', fetchFn, onNotify: (m) => void shown.push(m), ...options });
  return { checker, shown, fetchFn };
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  vi.useRealTimers();
  document.body.replaceChildren();
});

describe('UpdateChecker.checkNow', () => {
  it.each([
    ['1.1.0', false],
    ['1.0.9', false],
    ['1.1.1', true],
    ['1.2.0', true],
    ['2.0.0', true],
    ['1.2.0-beta', true],
  ])('offers version %s: %s', async (version, offered) => {
    const { checker } = checkerFor(() => release(version));
    expect((await checker.checkNow())?.version ?? null).toBe(offered ? version : null);
  });

  it.each([
    ['a failing status', () => Promise.resolve(answer(release('2.0.0'), 500))],
    ['a network failure', () => Promise.reject(new TypeError('offline'))],
    ['a body that cannot be read', () => Promise.resolve({ ok: true, status: 200, text: () => Promise.reject(new Error('cut')) })],
    ['an http:// address', () => Promise.resolve(answer({ version: '2.0.0', url: 'http://example.com' }))],
  ])('answers nothing for %s', async (_name, respond) => {
    const checker = new UpdateChecker({ installedVersion: '1.1.0', fetchFn: respond as FetchRoutine });
    await expect(checker.checkNow()).resolves.toBeNull();
    expect(checker.running).toBe(false);
  });

  it('asks the manifest address without credentials or cache', async () => {
    const { checker, fetchFn } = checkerFor(() => release('2.0.0'));
    await checker.checkNow();
    expect(fetchFn).toHaveBeenCalledWith('https://vendor.test/update.json', expect.objectContaining({ credentials: 'omit', cache: 'no-store' }));
  });

  it('abandons a request after 8 seconds without a message, and the next check runs', async () => {
    vi.useFakeTimers();
    let signal: AbortSignal | null = null;
    const checker = new UpdateChecker({ installedVersion: '1.1.0', fetchFn: (_url, init) => ((signal = init.signal), new Promise(() => undefined)) });
    const first = checker.checkNow();
    await expect(checker.checkNow()).resolves.toBeNull(); // one request in flight at a time
    await vi.advanceTimersByTimeAsync(7_999);
    expect(checker.running).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    await expect(first).resolves.toBeNull();
    expect(signal!.aborted).toBe(true);
    expect(checker.running).toBe(false);
  });
});

describe('skipping and putting off', () => {
  it('keeps a skipped version skipped across a restart, but offers the next one', async () => {
    let version = '1.2.0';
    const first = checkerFor(() => release(version));
    first.checker.skipVersion('1.2.0');
    expect(localStorage.getItem(SKIP_VERSION_KEY)).toBe('1.2.0');
    expect(localStorage.getItem(`ambrette.${SKIP_VERSION_KEY}`)).toBeNull();

    const restarted = checkerFor(() => release(version));
    await expect(restarted.checker.checkNow()).resolves.toBeNull();
    version = '1.2.1';
    expect((await restarted.checker.checkNow())?.version).toBe('1.2.1');
  });

  it('reads a storage failure as nothing skipped', () => {
    const spy = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(readSkippedVersion()).toBe('');
    spy.mockRestore();
  });

  it('puts a reminded version off for this run only', async () => {
    const { checker } = checkerFor(() => release('1.2.0'));
    checker.dismiss('1.2.0');
    await expect(checker.checkNow()).resolves.toBeNull();
    const restarted = checkerFor(() => release('1.2.0'));
    expect((await restarted.checker.checkNow())?.version).toBe('1.2.0');
  });
});

describe('UpdateChecker.tick and start', () => {
  it('calls no second notification while one is in progress', async () => {
    let finish!: () => void;
    const onNotify = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const { checker } = checkerFor(() => release('2.0.0'), { onNotify });
    const first = checker.tick();
    await vi.waitFor(() => expect(onNotify).toHaveBeenCalledTimes(1));
    await checker.tick();
    expect(onNotify).toHaveBeenCalledTimes(1);
    finish();
    await first;
    void checker.tick();
    await vi.waitFor(() => expect(onNotify).toHaveBeenCalledTimes(2));
  });

  it('checks at start, then every interval, until stopped', async () => {
    vi.useFakeTimers();
    const { checker, fetchFn } = checkerFor(() => release('1.0.0'), { intervalMs: 60_000 });
    await checker.start();
    await checker.start();
    expect(fetchFn).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(fetchFn).toHaveBeenCalledTimes(3);
    checker.stop();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(fetchFn).toHaveBeenCalledTimes(3);
  });
});

describe('showUpdatePopup', () => {
  const manifest: UpdateManifest = { version: '1.2.0', url: 'https://example.com/get', date: '2025-06-01', notes: Array.from({ length: 40 }, (_, i) => `note ${i}`), sha256: 'ab'.repeat(32) };
  const actions = () => ({ download: vi.fn(), remind: vi.fn(), skip: vi.fn() });
  const click = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('.upd-dlg button')].find((b) => b.textContent === label)!.click();

  it('shows the release with twelve notes and its checksum, and acts on each answer', async () => {
    for (const [label, member, argument] of [
      ['Download update', 'download', manifest.url],
      ['Remind me later', 'remind', '1.2.0'],
      ['Skip this version', 'skip', '1.2.0'],
    ] as const) {
      const chosen = actions();
      showUpdatePopup(manifest, chosen);
      expect(document.querySelector('.upd-title')!.textContent).toBe('Orveli 1.2.0 is available');
      expect(document.querySelectorAll('.upd-notes li')).toHaveLength(12);
      expect(document.querySelector('.upd-sha')!.textContent).toBe(`SHA-256: ${'ab'.repeat(32)}`);
      expect(document.querySelector('.upd-dlg .dlg-x')).toBeNull();
      click(label);
      await vi.waitFor(() => expect(chosen[member]).toHaveBeenCalledWith(argument));
      expect(document.querySelector('.overlay')).toBeNull();
    }
  });

  it('does nothing on Escape', async () => {
    const chosen = actions();
    showUpdatePopup({ version: '1.2.0', url: 'https://e.test' }, chosen);
    expect(document.querySelector('.upd-notes, .upd-sha')).toBeNull();
    document.querySelector('.overlay')!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    await Promise.resolve();
    expect(document.querySelector('.overlay')).toBeNull();
    expect([...Object.values(chosen)].every((fn) => fn.mock.calls.length === 0)).toBe(true);
  });

  it('never stacks on another open dialog; a later tick shows it once that is gone', async () => {
    const other = showDialog('Other', 'busy');
    const shown = vi.fn((m: UpdateManifest) => showUpdatePopup(m, actions()));
    const { checker } = checkerFor(() => release('2.0.0'), { onNotify: shown });
    await checker.tick();
    expect(shown).toHaveBeenCalledTimes(1);
    expect(document.querySelector('.upd-dlg')).toBeNull();
    other.close(null);
    await checker.tick();
    await checker.tick();
    expect(document.querySelectorAll('.upd-dlg')).toHaveLength(1);
  });
});
