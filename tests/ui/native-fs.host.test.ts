// NativeFS against the real host: `orveli --serve` on a sandbox drive, reached through
// the real bridge module over Node's fetch.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { resetBridgeForTests } from '../../ui/core/bridge';
import { CancelError } from '../../ui/core/errors';
import { CHUNK_SIZE, NativeFS } from '../../ui/core/native-fs';

const binary = resolve(process.env.ORVELI_BIN ?? 'build/orveli');

function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => done(typeof address === 'object' && address ? address.port : 0));
    });
  });
}

// The host prints its page address first: http://127.0.0.1:PORT/#token=TOKEN.
function firstLine(child: ChildProcess): Promise<string> {
  return new Promise((done, fail) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once('line', (line) => done(line));
    child.once('exit', (code) => fail(new Error(`the host ended with ${code} before it printed its address`)));
  });
}

describe.skipIf(!existsSync(binary))(`NativeFS on the real host (${binary})`, () => {
  let host: ChildProcess;
  let sandbox: string;
  const realFetch = globalThis.fetch;
  const fs = new NativeFS('D');

  beforeAll(async () => {
    sandbox = mkdtempSync(join(tmpdir(), 'orveli-nativefs-'));
    const port = await freePort();
    host = spawn(binary, ['--serve', '--port', String(port)], {
      env: { ...process.env, ORVELI_DRIVES: `D=${sandbox}` },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    const address = new URL(await firstLine(host));
    const base = address.origin;
    const token = new URLSearchParams(address.hash.slice(1)).get('token') ?? '';
    (globalThis as { window?: unknown }).window = { __ORVELI_HOST__: { base, token, events: 'stream' } };
    // A page's requests carry its origin; Node's fetch sends none of its own.
    globalThis.fetch = (input, init = {}) =>
      realFetch(input, { ...init, headers: { ...(init.headers as Record<string, string>), origin: base } });
    resetBridgeForTests(1000);
  }, 30_000);

  afterAll(() => {
    globalThis.fetch = realFetch;
    delete (globalThis as { window?: unknown }).window;
    host?.kill();
    if (sandbox) rmSync(sandbox, { recursive: true, force: true });
  });

  it('writes 8 MiB plus one byte in two chunks and reads the same bytes and time back', async () => {
    const bytes = new Uint8Array(CHUNK_SIZE + 1);
    for (let i = 0; i < bytes.length; i += 997) bytes[i] = i % 251;
    const chunks: number[] = [];
    const mtime = 1_700_000_000_123;
    await fs.write(['deep', 'big.bin'], new File([bytes], 'big.bin', { lastModified: mtime }), {
      onProgress: (n) => chunks.push(n),
    });
    expect(chunks).toEqual([CHUNK_SIZE, 1]);
    expect(readdirSync(join(sandbox, 'deep'))).toEqual(['big.bin']);
    const file = await fs.read(['deep', 'big.bin']);
    expect(file.name).toBe('big.bin');
    expect(file.lastModified).toBe(mtime);
    expect(Buffer.from(await file.arrayBuffer()).equals(Buffer.from(bytes))).toBe(true);
    expect(await fs.readHead(['deep', 'big.bin'], 3)).toEqual(bytes.slice(0, 3));
  });

  it('cancels before the first chunk and leaves the old file and no partial file', async () => {
    writeFileSync(join(sandbox, 'keep.txt'), 'old');
    const writing = fs.write(['keep.txt'], new File(['new'], 'keep.txt'), { cancelled: () => true });
    await expect(writing).rejects.toBeInstanceOf(CancelError);
    expect(readFileSync(join(sandbox, 'keep.txt'), 'utf8')).toBe('old');
    expect(readdirSync(sandbox).filter((name) => name.includes('.qz-part-'))).toEqual([]);
  });

  it('dates a file whose time is 0 now, and reports the root as a folder', async () => {
    writeFileSync(join(sandbox, 'epoch.txt'), 'x');
    utimesSync(join(sandbox, 'epoch.txt'), 0, 0);
    expect((await fs.stat(['epoch.txt']))?.mtime).toBe(0);
    const before = Date.now();
    expect((await fs.read(['epoch.txt'])).lastModified).toBeGreaterThanOrEqual(before);
    expect(await fs.stat([])).toMatchObject({ name: '', isDir: true });
    expect(await fs.stat(['absent'])).toBeNull();
  });

  it('raises the host text as an error and answers the long operations', async () => {
    await expect(fs.read(['absent'])).rejects.toThrow('Not found');
    await expect(fs.list(['..'])).rejects.toThrow('Invalid name: ..');
    writeFileSync(join(sandbox, 'abc.txt'), 'abc');
    expect(await fs.hash(['abc.txt'])).toEqual({
      sha256: 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad',
      sha1: 'a9993e364706816aba3e25717850c26c9cd0d89d',
    });
    expect((await fs.list([])).map((entry) => entry.name).sort()).toContain('abc.txt');
    expect(await fs.search([], 'ABC.*', 'B')).toEqual([{ path: ['abc.txt'], isDir: false }]);
    expect(await fs.space()).toMatchObject({ total: expect.any(Number), free: expect.any(Number) });
    expect(await fs.rename(['abc.txt'], ['moved', 'abc.txt'])).toBe(true);
    expect(await fs.copyWithin(['moved', 'abc.txt'], new NativeFS('D'), ['copy.txt'])).toBe(true);
    expect(readFileSync(join(sandbox, 'copy.txt'), 'utf8')).toBe('abc');
    expect(await fs.absPath(['copy.txt'])).toBe(join(sandbox, 'copy.txt'));
  });
});
