import { beforeEach, describe, expect, it, vi } from 'vitest';

// The bridge: each shell_take_files call answers the next batch; channels are kept to nudge.
const host = vi.hoisted(() => ({
  batches: [] as unknown[][],
  channels: [] as { onmessage: ((message: unknown) => void) | null; closed: boolean }[],
  invoke: vi.fn(),
}));
vi.mock('../core/bridge', () => ({
  invoke: host.invoke,
  Channel: class {
    onmessage: ((message: unknown) => void) | null;
    closed = false;
    constructor(onmessage: (message: unknown) => void) {
      this.onmessage = onmessage;
      host.channels.push(this);
    }
    close() {
      this.closed = true;
    }
  },
}));

const { openLaunchItems, watchLaunchFiles } = await import('./launch-files');
type Item = Parameters<typeof openLaunchItems>[0][number];

const item = (kind: Item['kind'], name: string, drive: string | null = 'D'): Item => ({ path: `/d/${name}`, kind, drive, folder: ['d'], name });

beforeEach(() => {
  host.batches = [];
  host.channels = [];
  host.invoke.mockReset();
  host.invoke.mockImplementation(async () => host.batches.shift() ?? []);
});

describe('openLaunchItems', () => {
  it('opens files, new files and folders in the order given, and reports a path on no drive', async () => {
    const done: string[] = [];
    await openLaunchItems([item('file', 'a.txt'), item('missing', 'new.md'), item('folder', ''), item('file', 'x', null), item('file', 'b.txt')], {
      openFile: async (drive, folder, name) => void done.push(`open ${drive}:${folder.join('/')}/${name}`),
      newFileAt: (drive, folder, name) => void done.push(`new ${drive}:${folder.join('/')}/${name}`),
      browseFolder: async (drive, folder) => void done.push(`browse ${drive}:${folder.join('/')}`),
      fail: (text) => void done.push(`fail ${text}`),
    });
    expect(done).toEqual(['open D:d/a.txt', 'new D:d/new.md', 'browse D:d', 'fail /d/x is not on a known drive.', 'open D:d/b.txt']);
  });
});

describe('watchLaunchFiles', () => {
  it('takes the waiting files at once, again on every nudge, and stops listening when told', async () => {
    host.batches = [[item('file', 'a.txt')]];
    const opened: string[][] = [];
    const stop = watchLaunchFiles(async (items) => void opened.push(items.map((i) => i.name)));
    await vi.waitFor(() => expect(opened).toEqual([['a.txt']]));
    expect(host.invoke).toHaveBeenCalledWith('shell_take_files', { progress: host.channels[0] });

    host.batches = [[item('file', 'b.txt')]];
    host.channels[0]!.onmessage!({ waiting: true });
    await vi.waitFor(() => expect(opened).toEqual([['a.txt'], ['b.txt']]));
    stop();
    expect(host.channels[0]!.closed).toBe(true);
  });

  it('asks once more after a batch when a nudge came while it was opening', async () => {
    host.batches = [[item('file', 'a.txt')], [item('file', 'b.txt')]];
    let release: () => void = () => undefined;
    const opened: string[] = [];
    watchLaunchFiles(async (items) => {
      opened.push(...items.map((i) => i.name));
      if (opened.length === 1) await new Promise<void>((done) => (release = done));
    });
    await vi.waitFor(() => expect(opened).toEqual(['a.txt']));
    host.channels[0]!.onmessage!({ waiting: true });
    host.channels[0]!.onmessage!({ waiting: true });
    expect(host.invoke).toHaveBeenCalledTimes(1); // no second caller while the first batch opens
    release();
    await vi.waitFor(() => expect(opened).toEqual(['a.txt', 'b.txt']));
    await vi.waitFor(() => expect(host.invoke).toHaveBeenCalledTimes(2));
  });

  it('survives a host without the command', async () => {
    host.invoke.mockRejectedValue(new Error('Unknown command: shell_take_files'));
    const open = vi.fn();
    watchLaunchFiles(open);
    await vi.waitFor(() => expect(host.invoke).toHaveBeenCalled());
    expect(open).not.toHaveBeenCalled();
  });
});
