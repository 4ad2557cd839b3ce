import { afterEach, describe, expect, it, vi } from 'vitest';
import { SearchRunner, type WorkerLike } from './find-runner';
import { answer, type FindReply, type FindRequest } from './find-worker';
import type { SearchOptions } from './find';

const regex: SearchOptions = { caseSensitive: true, wholeWord: false, regex: true };
const plain: SearchOptions = { caseSensitive: true, wholeWord: false, regex: false };

// A worker that answers like the real one after `delay` ms, or never (`delay` null).
class FakeWorker implements WorkerLike {
  static made: FakeWorker[] = [];
  onmessage: ((event: MessageEvent<FindReply>) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  terminated = false;
  posted: FindRequest[] = [];
  constructor(private readonly delay: number | null) {
    FakeWorker.made.push(this);
  }
  postMessage(message: FindRequest): void {
    this.posted.push(message);
    if (this.delay === null) return;
    setTimeout(() => {
      if (!this.terminated) this.onmessage?.({ data: answer(message) } as MessageEvent<FindReply>);
    }, this.delay);
  }
  terminate(): void {
    this.terminated = true;
  }
}

afterEach(() => {
  FakeWorker.made = [];
  vi.useRealTimers();
});

describe('the worker script', () => {
  it('answers the match ranges of a request as packed arrays', () => {
    const reply = answer({ id: 3, text: 'ab aab', source: 'a+b', flags: 'g' });
    expect(reply.id).toBe(3);
    expect([...reply.starts]).toEqual([0, 3]);
    expect([...reply.ends]).toEqual([2, 6]);
  });
});

describe('running searches', () => {
  it('answers plain and invalid queries at once without a worker', () => {
    const runner = new SearchRunner({ createWorker: () => new FakeWorker(0) });
    expect(runner.find('a.a axa', 'a.a', plain)).toEqual({ matches: [{ start: 0, end: 3 }], stopped: false });
    expect(runner.find('abc', '(', regex)).toEqual({ matches: [], stopped: false });
    expect(runner.find('abc', '', regex)).toEqual({ matches: [], stopped: false });
    expect(FakeWorker.made).toHaveLength(0);
  });

  it('runs a regular expression in the worker', async () => {
    const runner = new SearchRunner({ createWorker: () => new FakeWorker(1) });
    await expect(runner.find('x1 y22', '\\d+', regex)).resolves.toEqual({ matches: [{ start: 1, end: 2 }, { start: 4, end: 6 }], stopped: false });
    expect(FakeWorker.made).toHaveLength(1);
  });

  it('stops a pattern that runs past the time limit and reports it as stopped with no matches', async () => {
    vi.useFakeTimers();
    const runner = new SearchRunner({ timeLimit: 500, createWorker: () => new FakeWorker(null) });
    const result = runner.find('aaaa', '(a+)+$', regex);
    vi.advanceTimersByTime(500);
    await expect(result).resolves.toEqual({ matches: [], stopped: true });
    expect(FakeWorker.made[0].terminated).toBe(true);
    // The next search gets a fresh worker.
    void runner.find('a', 'a', regex);
    expect(FakeWorker.made).toHaveLength(2);
  });

  it('replaces a busy worker when a newer search starts, and the older one finds nothing', async () => {
    const runner = new SearchRunner({ createWorker: () => new FakeWorker(FakeWorker.made.length === 0 ? null : 1) });
    const first = runner.find('aaa', 'a', regex);
    const second = runner.find('aaa', 'aa', regex);
    await expect(first).resolves.toEqual({ matches: [], stopped: false });
    await expect(second).resolves.toEqual({ matches: [{ start: 0, end: 2 }], stopped: false });
    expect(FakeWorker.made[0].terminated).toBe(true);
  });

  it('searches on the interface thread when no worker can be made or the worker fails to load', async () => {
    const none = new SearchRunner({ createWorker: () => null });
    expect(none.find('ab', 'b', regex)).toEqual({ matches: [{ start: 1, end: 2 }], stopped: false });

    const broken = new SearchRunner({ createWorker: () => new FakeWorker(null) });
    const pending = broken.find('ab', 'b', regex);
    FakeWorker.made[0].onerror?.(new Event('error'));
    await expect(pending).resolves.toEqual({ matches: [{ start: 1, end: 2 }], stopped: false });
    expect(broken.find('ab', 'a', regex)).toEqual({ matches: [{ start: 0, end: 1 }], stopped: false });
    expect(FakeWorker.made).toHaveLength(1);
  });
});
