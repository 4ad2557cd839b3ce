import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { Channel, invoke, resetBridgeForTests } from './bridge';

// The page's name towards an HTTP shell: its event stream and its commands carry the same
// one, so the host can give this page the progress of its own commands alone.
const opened: string[] = [];
const headers: Record<string, string>[] = [];

class FakeEventSource {
  onmessage: ((event: MessageEvent<string>) => void) | null = null;
  constructor(url: string) {
    opened.push(url);
  }
  close(): void {}
}

function fakeHost(events: 'stream' | 'script'): void {
  (globalThis as { window?: unknown }).window = { __ORVELI_HOST__: { base: '', token: 'ab12', events } };
}

beforeEach(() => {
  opened.length = 0;
  headers.length = 0;
  vi.stubGlobal('EventSource', FakeEventSource);
  vi.stubGlobal(
    'fetch',
    vi.fn((_url: string, init: { headers: Record<string, string> }) => {
      headers.push(init.headers);
      return Promise.resolve(new Response('null', { headers: { 'content-type': 'application/json' } }));
    }),
  );
  resetBridgeForTests();
});

afterEach(() => {
  vi.unstubAllGlobals();
  delete (globalThis as { window?: unknown }).window;
});

describe('the page name', () => {
  it('is the same on the event stream and on every command of a browser page', async () => {
    fakeHost('stream');
    const progress = new Channel();
    await invoke('fs_copy', { progress });
    await invoke('fs_info');
    expect(opened).toHaveLength(1);
    const page = /^\/ipc-events\?token=ab12&page=([0-9a-f]{32})$/.exec(opened[0]!)?.[1];
    expect(page).toBeDefined();
    expect(headers.map((sent) => sent['x-orveli-page'])).toEqual([page, page]);
    progress.close();
  });

  it('is not sent to a desktop window, whose progress never leaves the page', async () => {
    fakeHost('script');
    await invoke('fs_info');
    expect(headers[0]).not.toHaveProperty('x-orveli-page');
  });
});
