import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { Channel, invoke, invokePieces, resetBridgeForTests, writeChunksOverlap } from './bridge';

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

// The desktop window's bulk road: file reads and writes go over it, every other command over
// the scheme; callers see the same answers and failures either way.
describe('the bulk road', () => {
  type Call = [string, string, string, Uint8Array | ArrayBuffer | undefined];
  let calls: Call[];
  let reply: (name: string) => Promise<Uint8Array | string>;

  beforeEach(() => {
    calls = [];
    reply = (name) => Promise.resolve(name === 'fs_read' ? new Uint8Array([7, 8, 9]) : '{"name":"a.txt"}');
    fakeHost('script');
    (window as { __orveliBulk?: unknown }).__orveliBulk = (name: string, args: string, qz: string, body?: Uint8Array | ArrayBuffer) => {
      calls.push([name, args, qz, body]);
      return reply(name);
    };
  });

  it('carries fs_read and fs_write with their arguments and bytes, and nothing else', async () => {
    await expect(invoke('fs_read', { drive: 'D', path: ['a'], limit: null })).resolves.toEqual(new Uint8Array([7, 8, 9]));
    await expect(invoke('fs_write', {}, { body: new Blob([new Uint8Array([1, 2])]), headers: { 'x-qz': 'Q' } })).resolves.toEqual({ name: 'a.txt' });
    await invoke('fs_info');
    expect(calls.map(([name, args, qz]) => [name, args, qz])).toEqual([
      ['fs_read', '{"drive":"D","path":["a"],"limit":null}', ''],
      ['fs_write', '', 'Q'],
    ]);
    expect([...new Uint8Array(calls[1]![3] as ArrayBuffer)]).toEqual([1, 2]);
    expect(bodies).toEqual([JSON.stringify({})]);  // fs_info over the scheme
    expect(writeChunksOverlap()).toBe(true);
  });

  it("rejects with the host's sentence as it is, and names a road that broke", async () => {
    reply = () => Promise.reject('Not found');
    await expect(invoke('fs_read', {})).rejects.toBe('Not found');
    reply = () => Promise.reject(new Error('gone'));
    await expect(invoke('fs_read', {})).rejects.toBe('Cannot reach the host: gone');
  });

  it('hands a read on in pieces of 1 MiB, views of the bytes that came, and an empty file as none', async () => {
    const bytes = new Uint8Array(2.5 * 1024 * 1024);
    reply = () => Promise.resolve(bytes);
    const pieces: Uint8Array[] = [];
    await invokePieces('fs_read', {}, (piece) => pieces.push(piece));
    expect(pieces.map((piece) => [piece.byteOffset, piece.length])).toEqual([
      [0, 1024 * 1024],
      [1024 * 1024, 1024 * 1024],
      [2 * 1024 * 1024, 0.5 * 1024 * 1024],
    ]);
    expect(pieces.every((piece) => piece.buffer === bytes.buffer)).toBe(true);
    reply = () => Promise.resolve(new Uint8Array(0));
    pieces.length = 0;
    await invokePieces('fs_read', {}, (piece) => pieces.push(piece));
    expect(pieces).toEqual([]);
  });

  it('is not there without the extension: chunks then wait for each other', () => {
    delete (window as { __orveliBulk?: unknown }).__orveliBulk;
    expect(writeChunksOverlap()).toBe(false);
  });
});
