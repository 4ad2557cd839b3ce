// @vitest-environment jsdom
// The window title goes to the page and, once per distinct title, to a shell that can set it.
import { beforeEach, describe, expect, it, vi } from 'vitest';

const invoke = vi.fn();
vi.mock('../core/bridge', () => ({ invoke: (...args: unknown[]) => invoke(...args), isNative: () => true }));

beforeEach(() => {
  vi.resetModules();
  invoke.mockReset();
  document.head.innerHTML = '<title>x</title>';
});

describe('setWindowTitle', () => {
  it('sends each new title once to a shell that sets it', async () => {
    invoke.mockResolvedValue(null);
    const { setWindowTitle } = await import('./window-title');
    for (const title of ['a - Orveli', 'a - Orveli', '* a - Orveli']) setWindowTitle(title);
    await Promise.resolve();
    expect(document.title).toBe('* a - Orveli');
    expect(invoke.mock.calls).toEqual([
      ['shell_set_title', { title: 'a - Orveli' }],
      ['shell_set_title', { title: '* a - Orveli' }],
    ]);
  });

  it('stops asking a shell that refused, and keeps the page title', async () => {
    invoke.mockRejectedValue(new Error('The title of a browser tab cannot be set by the host'));
    const { setWindowTitle } = await import('./window-title');
    setWindowTitle('a - Orveli');
    await vi.waitFor(() => expect(invoke).toHaveBeenCalledTimes(1));
    await new Promise((done) => setTimeout(done, 0));
    setWindowTitle('* a - Orveli');
    setWindowTitle('b - Orveli');
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(document.title).toBe('b - Orveli');
  });
});
