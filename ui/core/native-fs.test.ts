import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { resetBridgeForTests } from './bridge';
import { CancelError, FileChangedError, PartialLostError } from './errors';
import { CHUNK_SIZE, NativeFS, callNative } from './native-fs';

// A fake host behind the real bridge module: every request is recorded and answered by
// `answer`, which gives a JSON value, raw bytes, or throws a failure text.
interface Sent {
  name: string;
  args: Record<string, unknown>;
  header: Record<string, unknown> | null;
  body: Uint8Array | null;
}
let sent: Sent[] = [];
let answer: (request: Sent) => unknown | Promise<unknown> = () => null;

async function fakeFetch(url: string, init: { headers: Record<string, string>; body: string | Uint8Array | Blob | ArrayBuffer }): Promise<Response> {
  const name = decodeURIComponent(url.slice(url.lastIndexOf('/') + 1));
  const body =
    init.body instanceof Blob ? new Uint8Array(await init.body.arrayBuffer()) : init.body instanceof ArrayBuffer ? new Uint8Array(init.body) : init.body;
  const raw = body instanceof Uint8Array;
  const qz = init.headers['x-qz'];
  const request: Sent = {
    name,
    args: raw ? {} : (JSON.parse(body) as Record<string, unknown>),
    header: qz ? (JSON.parse(decodeURIComponent(qz)) as Record<string, unknown>) : null,
    body: raw ? body : null,
  };
  sent.push(request);
  return Promise.resolve()
    .then(() => answer(request))
    .then(
      (value) =>
        value instanceof Response
          ? value
          : value instanceof Uint8Array
          ? new Response(value as Uint8Array<ArrayBuffer>, { headers: { 'content-type': 'application/octet-stream' } })
          : new Response(JSON.stringify(value ?? null), { headers: { 'content-type': 'application/json' } }),
      (failure: unknown) => new Response(String(failure), { status: 400, headers: { 'content-type': 'text/plain' } }),
    );
}

const names = () => sent.map((request) => request.name);

beforeEach(() => {
  sent = [];
  answer = () => null;
  (globalThis as { window?: unknown }).window = { __ORVELI_HOST__: { base: 'http://fake', events: 'script' } };
  vi.stubGlobal('fetch', vi.fn(fakeFetch));
  resetBridgeForTests(100);
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
  delete (globalThis as { window?: unknown }).window;
});

describe('callNative', () => {
  it('turns "Cancelled" into CancelError and any other text into an Error with that message', async () => {
    answer = () => {
      throw 'Cancelled';
    };
    await expect(callNative('fs_du')).rejects.toBeInstanceOf(CancelError);
    answer = () => {
      throw 'Access denied';
    };
    const failure = await callNative('fs_du').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(Error);
    expect(failure).not.toBeInstanceOf(CancelError);
    expect((failure as Error).message).toBe('Access denied');
  });
});

describe('NativeFS.write', () => {
  it('sends 8 MiB plus one byte as two chunks of one tag', async () => {
    const bytes = new Uint8Array(CHUNK_SIZE + 1);
    bytes[CHUNK_SIZE] = 7;
    const progress: number[] = [];
    await new NativeFS('D').write(['a', 'b.bin'], new File([bytes], 'b.bin', { lastModified: 1234 }), {
      onProgress: (n) => progress.push(n),
    });
    expect(names()).toEqual(['fs_write', 'fs_write']);
    const [first, second] = sent;
    expect(first!.header).toMatchObject({ drive: 'D', path: ['a', 'b.bin'], append: false, last: false, mtime: 1234 });
    expect(second!.header).toMatchObject({ append: true, last: true, mtime: 1234 });
    expect(first!.header!.tag).toBe(second!.header!.tag);
    expect(first!.header!.tag).toMatch(/^[a-z0-9]{1,32}$/);
    expect(first!.body!.length).toBe(CHUNK_SIZE);
    expect([...second!.body!]).toEqual([7]);
    expect(progress).toEqual([CHUNK_SIZE, 1]);
  });

  it('writes an empty file in one call dated now when it has no time', async () => {
    const before = Date.now();
    await new NativeFS('D').write(['e.txt'], new File([], 'e.txt', { lastModified: 0 }));
    expect(names()).toEqual(['fs_write']);
    expect(sent[0]!.body!.length).toBe(0);
    expect(sent[0]!.header).toMatchObject({ append: false, last: true });
    expect(sent[0]!.header!.mtime as number).toBeGreaterThanOrEqual(before);
  });

  it('gives up before the first chunk when already cancelled, removing the partial file', async () => {
    const failure = new NativeFS('D').write(['x'], new File(['abc'], 'x'), { cancelled: () => true });
    await expect(failure).rejects.toBeInstanceOf(CancelError);
    expect(names()).toEqual(['fs_abort_write']);
  });

  it('removes the partial file after a failed chunk and raises the host text, even if the clean-up fails', async () => {
    answer = (request) => {
      if (request.name === 'fs_write' && request.header!.append) throw 'The disk is full';
      if (request.name === 'fs_abort_write') throw 'Not found';
      return null;
    };
    const failure = new NativeFS('D').write(['big'], new File([new Uint8Array(CHUNK_SIZE + 5)], 'big'));
    await expect(failure).rejects.toThrow('The disk is full');
    expect(names()).toEqual(['fs_write', 'fs_write', 'fs_abort_write']);
    expect(sent[2]!.args).toEqual({ drive: 'D', path: ['big'], tag: sent[0]!.header!.tag });
  });
});

describe('NativeFS.writeChunks', () => {
  // A producer that logs when each chunk is made, beside the log of requests sent.
  function loggedChunks(log: string[], count: number) {
    return (function* () {
      for (let i = 0; i < count; i++) {
        log.push(`make ${i}`);
        yield { body: new Uint8Array([i]), last: i === count - 1 };
      }
    })();
  }

  it('makes each chunk while the one before it is on its way, and sends them in order', async () => {
    const log: string[] = [];
    answer = (request) => void log.push(`sent ${request.body![0]}`);
    await new NativeFS('D').writeChunks(['t.txt'], loggedChunks(log, 3), 99);
    expect(log).toEqual(['make 0', 'make 1', 'sent 0', 'make 2', 'sent 1', 'sent 2']);
    expect(sent.map((request) => [request.header!.append, request.header!.last, request.header!.mtime])).toEqual([
      [false, false, 99],
      [true, false, 99],
      [true, true, 99],
    ]);
  });

  it("answers the last chunk's answer, the written file's entry, and null from a host that gives none", async () => {
    const entry = { name: 't.txt', isDir: false, size: 3, mtime: 99, hidden: false };
    answer = (request) => (request.header!.last ? entry : null);
    await expect(new NativeFS('D').writeChunks(['t.txt'], loggedChunks([], 3), 99)).resolves.toEqual(entry);
    answer = () => null;
    await expect(new NativeFS('D').writeChunks(['t.txt'], loggedChunks([], 1), 99)).resolves.toBeNull();
  });

  it('asks the host on every chunk to write only over the known file, and a refusal is FileChangedError', async () => {
    await new NativeFS('D').writeChunks(['t.txt'], loggedChunks([], 2), 99, { known: { mtime: 5, size: 7, id: '1:2:3' } });
    expect(sent.map((request) => [request.header!.ifMtime, request.header!.ifSize, request.header!.ifId])).toEqual([
      [5, 7, '1:2:3'],
      [5, 7, '1:2:3'],
    ]);
    answer = () => {
      throw 'The file was changed by another program';
    };
    await expect(new NativeFS('D').writeChunks(['t.txt'], loggedChunks([], 1), 99, { known: { mtime: 5 } })).rejects.toBeInstanceOf(FileChangedError);
    expect(sent.at(-2)!.header).not.toHaveProperty('ifSize');
    expect(sent.at(-2)!.header).not.toHaveProperty('ifId');
    answer = (request) => {
      if (request.name === 'fs_write') throw 'The partial file of this save is gone or was replaced; the file was left as it was';
      return null;
    };
    await expect(new NativeFS('D').writeChunks(['t.txt'], loggedChunks([], 1), 99)).rejects.toBeInstanceOf(PartialLostError);
  });

  it('asks for no more chunks once a send has failed', async () => {
    const log: string[] = [];
    answer = (request) => {
      if (request.name === 'fs_write') throw 'The disk is full';
      return null;
    };
    await expect(new NativeFS('D').writeChunks(['t.txt'], loggedChunks(log, 5), 1)).rejects.toThrow('The disk is full');
    expect(log).toEqual(['make 0', 'make 1']);
    expect(names()).toEqual(['fs_write', 'fs_abort_write']);
  });

  it('ends a producer that stops without a last chunk with an empty last one', async () => {
    await new NativeFS('D').writeChunks(['t.txt'], [{ body: new Uint8Array([1]), last: false }], 1);
    expect(sent.map((request) => [request.body!.length, request.header!.last])).toEqual([
      [1, false],
      [0, true],
    ]);
  });
});

describe('NativeFS.writeChunks over the bulk road', () => {
  // Holds every chunk's answer until the test lets it go.
  let held: { index: number; settle: (failure?: string) => void }[];
  beforeEach(() => {
    held = [];
    (window as { __orveliBulk?: unknown }).__orveliBulk = (name: string, _args: string, qz: string, body: Uint8Array) => {
      sent.push({ name, args: {}, header: JSON.parse(decodeURIComponent(qz)) as Record<string, unknown>, body });
      return new Promise((resolve, reject) => {
        held.push({ index: body[0]!, settle: (failure) => (failure ? reject(failure) : resolve('null')) });
      });
    };
  });
  const chunks = (count: number) => Array.from({ length: count }, (_, i) => ({ body: new Uint8Array([i]), last: i === count - 1 }));
  const turn = () => new Promise((resolve) => setTimeout(resolve, 0));

  it('sends the next chunk while the host writes the last, never more than two at once, in order', async () => {
    const progress: number[] = [];
    const writing = new NativeFS('D').writeChunks(['t.txt'], chunks(4), 1, { onProgress: (size) => progress.push(size) });
    await turn();
    expect(held.map((chunk) => chunk.index)).toEqual([0, 1]);
    held.shift()!.settle();
    await turn();
    expect(held.map((chunk) => chunk.index)).toEqual([1, 2]);
    while (held.length) {
      held.shift()!.settle();
      await turn();
    }
    await expect(writing).resolves.toBeNull();
    expect(sent.map((request) => [request.body![0], request.header!.append, request.header!.last])).toEqual([
      [0, false, false],
      [1, true, false],
      [2, true, false],
      [3, true, true],
    ]);
    expect(progress).toEqual([1, 1, 1, 1]);
  });

  it("reports the first chunk's failure, not that of the one sent behind it, and removes the partial file", async () => {
    const writing = new NativeFS('D').writeChunks(['t.txt'], chunks(3), 1);
    await turn();
    held[0]!.settle('The disk is full');
    held[1]!.settle('The partial file of this save is gone or was replaced; the file was left as it was');
    await expect(writing).rejects.toThrow('The disk is full');
    expect(names()).toEqual(['fs_write', 'fs_write', 'fs_abort_write']);
  });
});

describe('NativeFS reading', () => {
  it('reports the drive root as a folder', async () => {
    answer = () => ({ name: '', isDir: false, size: 0, mtime: 5, hidden: false });
    expect(await new NativeFS('C').stat([])).toMatchObject({ isDir: true });
    expect(await new NativeFS('C').stat(['f'])).toMatchObject({ isDir: false });
  });

  it('reads bytes with the name and time of the entry, or now when that time is 0', async () => {
    let mtime = 0;
    answer = (request) =>
      request.name === 'fs_read' ? new Uint8Array([104, 105]) : { name: 'n.txt', isDir: false, size: 2, mtime, hidden: false };
    const before = Date.now();
    const undated = await new NativeFS('D').read(['dir', 'n.txt']);
    expect(undated.name).toBe('n.txt');
    expect(new Uint8Array(await undated.arrayBuffer())).toEqual(new Uint8Array([104, 105]));
    expect(undated.lastModified).toBeGreaterThanOrEqual(before);
    mtime = 1_600_000_000_000;
    expect((await new NativeFS('D').read(['n.txt'])).lastModified).toBe(mtime);
    expect(sent.find((r) => r.name === 'fs_read')!.args).toEqual({ drive: 'D', path: ['dir', 'n.txt'], limit: null });
  });

  it('hands the pieces of a file on as they arrive, and names a host failure as it is', async () => {
    answer = (request) =>
      new Response(
        new ReadableStream<Uint8Array>({
          start(controller) {
            controller.enqueue(new Uint8Array([1, 2]));
            controller.enqueue(new Uint8Array([3]));
            controller.close();
          },
        }),
        { headers: { 'content-type': 'application/octet-stream' } },
      );
    const pieces: number[][] = [];
    await new NativeFS('D').readPieces(['a.bin'], (piece) => pieces.push([...piece]));
    expect(pieces).toEqual([[1, 2], [3]]);
    expect(sent[0]!.args).toEqual({ drive: 'D', path: ['a.bin'], limit: null });
    answer = () => {
      throw 'Not found';
    };
    await expect(new NativeFS('D').readPieces(['b.bin'], () => undefined)).rejects.toThrow(new Error('Not found'));
  });

  it.each(['read', 'readPieces'] as const)('%s fails with a sentence when a long answer breaks off on the way', async (method) => {
    const broken = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(new Uint8Array([1, 2, 3]));
        controller.error(new TypeError('network error'));
      },
    });
    answer = (request) =>
      request.name === 'fs_read' ? new Response(broken, { headers: { 'content-type': 'application/octet-stream' } }) : null;
    const fs = new NativeFS('D');
    const reading = method === 'read' ? fs.read(['big.bin']) : fs.readPieces(['big.bin'], () => undefined);
    await expect(reading).rejects.toThrow(new Error("The host's answer to fs_read broke off"));
  });

  it('answers null for space instead of failing', async () => {
    answer = () => {
      throw 'Not found';
    };
    expect(await new NativeFS('D').space()).toBeNull();
    expect(sent[0]!.args).toEqual({ drive: 'D', path: [] });
  });
});

describe('NativeFS long operations', () => {
  it('refuses to copy to a source that is not a host drive without calling the host', async () => {
    expect(await new NativeFS('D').copyWithin(['a'], { drive: 'E' }, ['b'])).toBe(false);
    expect(sent).toEqual([]);
  });

  it('copies with a fresh operation number and ends it with fs_op_done, also after a failure', async () => {
    answer = (request) => {
      if (request.name === 'fs_copy' && (request.args.tp as string[])[0] === 'bad') throw 'Is a folder';
      return null;
    };
    const fs = new NativeFS('D');
    expect(await fs.copyWithin(['a'], new NativeFS('E'), ['b'])).toBe(true);
    await expect(fs.copyWithin(['a'], new NativeFS('E'), ['bad'])).rejects.toThrow('Is a folder');
    await vi.waitFor(() => expect(names().filter((n) => n === 'fs_op_done')).toHaveLength(2));
    const copies = sent.filter((r) => r.name === 'fs_copy');
    expect(copies[0]!.args).toMatchObject({ fd: 'D', fp: ['a'], td: 'E', tp: ['b'], op: 101 });
    expect(copies[1]!.args.op).toBe(102);
    expect(typeof copies[0]!.args.progress).toBe('number');
    expect(sent.filter((r) => r.name === 'fs_op_done').map((r) => r.args.op)).toEqual([101, 102]);
  });

  it('sends fs_cancel once the test turns true and raises CancelError', async () => {
    vi.useFakeTimers();
    let release: (reason: string) => void = () => undefined;
    answer = (request) =>
      request.name === 'fs_hash'
        ? new Promise((_, reject) => {
            release = reject;
          })
        : (release('Cancelled'), null);
    let cancelled = false;
    const hashing = new NativeFS('D').hash(['f'], () => cancelled);
    const outcome = hashing.catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(250);
    expect(names()).toEqual(['fs_hash']);
    cancelled = true;
    await vi.advanceTimersByTimeAsync(100);
    expect(await outcome).toBeInstanceOf(CancelError);
    expect(sent.filter((r) => r.name === 'fs_cancel').map((r) => r.args)).toEqual([{ op: 101 }]);
    await vi.advanceTimersByTimeAsync(500);
    expect(names().filter((n) => n === 'fs_cancel')).toHaveLength(1);
  });

  it('stops a read once cancelled: fs_cancel of its operation, CancelError, fs_op_done', async () => {
    vi.useFakeTimers();
    let release: (reason: string) => void = () => undefined;
    answer = (request) =>
      request.name === 'fs_read'
        ? new Promise((_, reject) => {
            release = reject;
          })
        : (request.name === 'fs_cancel' && release("The host's answer broke off"), null);
    let cancelled = false;
    const reading = new NativeFS('D').readPieces(['big.bin'], () => undefined, () => cancelled);
    const outcome = reading.catch((error: unknown) => error);
    await vi.advanceTimersByTimeAsync(150);
    cancelled = true;
    await vi.advanceTimersByTimeAsync(150);
    expect(await outcome).toBeInstanceOf(CancelError);
    const op = sent.find((r) => r.name === 'fs_read')!.args.op;
    expect(typeof op).toBe('number');
    expect(sent.filter((r) => r.name !== 'fs_read').map((r) => [r.name, r.args.op])).toEqual([
      ['fs_cancel', op],
      ['fs_op_done', op],
    ]);
  });

  it('passes search progress to onDir and sends no fs_op_done', async () => {
    answer = (request) => {
      window.__orveliDispatch?.({ channel: request.args.progress as number, message: { dir: ['p'], hits: 0 } });
      return [{ path: ['p', 'a.txt'], isDir: false }];
    };
    const dirs: unknown[] = [];
    const hits = await new NativeFS('D').search(['p'], '*.txt', null, { onDir: (dir, n) => dirs.push([dir, n]) });
    expect(hits).toEqual([{ path: ['p', 'a.txt'], isDir: false }]);
    expect(dirs).toEqual([[['p'], 0]]);
    expect(sent[0]!.args).toMatchObject({ drive: 'D', path: ['p'], pattern: '*.txt', needle: null });
    expect(names()).toEqual(['fs_search']);
  });

  it('sends each simple method to its command with this drive', async () => {
    const fs = new NativeFS('F');
    expect([fs.id, fs.label, fs.drive, fs.native]).toEqual(['native-F', 'F:', 'F', true]);
    await fs.mkdir(['m']);
    await fs.remove(['r']);
    await fs.remove(['t'], { trash: true });
    await fs.rename(['a'], ['b']);
    await fs.open(['o']);
    await fs.run(['w'], 'make && echo ok');
    await fs.terminal(['t']);
    expect(sent.map((r) => [r.name, r.args])).toEqual([
      ['fs_mkdir', { drive: 'F', path: ['m'] }],
      ['fs_remove', { drive: 'F', path: ['r'], trash: false }],
      ['fs_remove', { drive: 'F', path: ['t'], trash: true }],
      ['fs_rename', { fd: 'F', fp: ['a'], td: 'F', tp: ['b'] }],
      ['sys_open', { drive: 'F', path: ['o'] }],
      ['sys_run', { drive: 'F', path: ['w'], line: 'make && echo ok' }],
      ['sys_terminal', { drive: 'F', path: ['t'] }],
    ]);
  });

  it('turns the absolute path into a loadable address', async () => {
    answer = () => 'C:\\My Files\\a#b.txt';
    expect(await new NativeFS('C').fileUrl(['My Files', 'a#b.txt'])).toBe('file:///C:/My%20Files/a%23b.txt');
    answer = () => '/home/ann/x y.txt';
    expect(await new NativeFS('C').fileUrl(['x y.txt'])).toBe('file:///home/ann/x%20y.txt');
  });
});
