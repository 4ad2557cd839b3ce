import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { Channel, invoke, resetBridgeForTests } from './bridge';

// The page's name towards an HTTP shell: its event stream and its commands carry the same
// one, so the host can give this page the progress of its own commands alone.
const opened: string[] = [];
const headers: Record<string, string>[] = [];
const bodies: unknown[] = [];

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
  bodies.length = 0;
  vi.stubGlobal('EventSource', FakeEventSource);
  vi.stubGlobal(
    'fetch',
    vi.fn((_url: string, init: { headers: Record<string, string>; body: unknown }) => {
      headers.push(init.headers);
      bodies.push(init.body);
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

// A browser sends a byte body fastest as a Blob; the desktop window's engine cannot take a Blob
// body at all, so there every body travels as plain bytes.
describe('a raw body', () => {
  it.each([
    ['stream', 'bytes', Blob],
    ['stream', 'blob', Blob],
    ['script', 'bytes', Uint8Array],
    ['script', 'blob', ArrayBuffer],
  ] as const)('in a %s host, given as %s, travels as %o with its bytes', async (events, given, sentAs) => {
    fakeHost(events);
    const bytes = new Uint8Array([1, 2, 3, 250]);
    await invoke('fs_write', {}, { body: given === 'blob' ? new Blob([bytes]) : bytes });
    const sent = bodies[0];
    expect(sent).toBeInstanceOf(sentAs);
    const back = sent instanceof Blob ? await sent.arrayBuffer() : sent instanceof ArrayBuffer ? sent : (sent as Uint8Array).buffer;
    expect([...new Uint8Array(back)]).toEqual([1, 2, 3, 250]);
  });
});
