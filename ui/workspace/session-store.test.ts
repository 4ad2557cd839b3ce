import { beforeEach, expect, it, vi } from 'vitest';

// The host's store as far as one kept file goes: chunks gathered as the host does (a kept range
// of the file before, then the chunk's bytes), replaced by the last chunk; identities change
// with every replacement.
const host = vi.hoisted(() => ({
  file: new Uint8Array(0) as Uint8Array<ArrayBuffer>,
  id: 0,
  partial: [] as Uint8Array<ArrayBuffer>[],
  sent: 0,
  refuseKeeps: false,
}));

vi.mock('../core/bridge', () => ({
  invoke: async (name: string, _args: unknown, options: { body: Blob; headers: Record<string, string> }) => {
    if (name !== 'session_write') throw new Error(`unexpected ${name}`);
    const header = JSON.parse(decodeURIComponent(options.headers['x-qz']!)) as {
      append: boolean;
      last: boolean;
      keep?: [number, number];
      ifId?: string;
    };
    if (!header.append) host.partial = [];
    if (header.keep) {
      if (host.refuseKeeps) throw 'The file was changed by another program';
      host.partial.push(host.file.slice(header.keep[0], header.keep[0] + header.keep[1]));
    }
    const bytes = new Uint8Array(await options.body.arrayBuffer());
    host.sent += bytes.length;
    host.partial.push(bytes);
    if (!header.last) return null;
    host.file = new Uint8Array(await new Blob(host.partial).arrayBuffer());
    host.id++;
    return { name: 'k.txt', isDir: false, size: host.file.length, mtime: 0, hidden: false, id: `id${host.id}` };
  },
}));

const { SessionStoreClient } = await import('./session-store');

beforeEach(() => {
  Object.assign(host, { file: new Uint8Array(0), id: 0, partial: [], sent: 0, refuseKeeps: false });
});

const kept = (): string => new TextDecoder().decode(host.file);

it('sends only what changed of a large text kept before, and the file ends as the text', async () => {
  const store = new SessionStoreClient();
  const line = 'const é = "ünïcode 😀";\n';
  let text = line.repeat(Math.ceil((3 << 20) / line.length));
  await store.writeText('k', text);
  expect(kept()).toBe(text);

  const edits: [number, number, string][] = [
    [100, 100, 'typed'],
    [text.length - 5, text.length, ''],
    [2_000_000, 2_000_010, '😀 and more\n'],
    [0, 0, 'x'],
  ];
  for (const [from, to, insert] of edits) {
    text = text.slice(0, from) + insert + text.slice(to);
    host.sent = 0;
    await store.writeText('k', text);
    expect(kept()).toBe(text);
    expect(host.sent).toBeLessThan(1024);
  }
});

it('writes the whole text again when the host refuses the kept ranges, and after forget', async () => {
  const store = new SessionStoreClient();
  let text = 'a'.repeat(2 << 20);
  await store.writeText('k', text);
  host.refuseKeeps = true;
  text = `b${text}`;
  await store.writeText('k', text);
  expect(kept()).toBe(text);
  host.refuseKeeps = false;
  store.forget('k');
  host.sent = 0;
  await store.writeText('k', `c${text}`);
  expect(host.sent).toBe(text.length + 1);
  expect(kept()).toBe(`c${text}`);
});
