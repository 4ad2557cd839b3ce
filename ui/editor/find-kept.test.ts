import { afterEach, describe, expect, it, vi } from 'vitest';
import { scanMatches, type SearchPattern } from './find';
import { KeptTextSearch, type KeptProgress } from './find-kept';
import { FakeKeptWorker } from '../../tests/support/fake-kept-worker';

const words: SearchPattern = { source: 'b\\w+', flags: 'g' };
const text = 'alpha beta gamma bravo\n'.repeat(400);
const ignore = (): void => {};

afterEach(() => {
  vi.useRealTimers();
});

describe('searching a long text kept in the worker', () => {
  it('sends the text once in parts and then only the pattern, until the text changes', async () => {
    const worker = new FakeKeptWorker();
    const search = new KeptTextSearch({ timeLimit: 1000, createWorker: () => worker, partUnits: 1000 });
    const heard: KeptProgress[] = [];
    const first = await search.find(text, words, 5000, (known) => heard.push(known));
    expect(first).toEqual({ matches: scanMatches(text, words), stopped: false });
    // The caret is inside "beta" of a line: the match to show is that line's "bravo".
    const bravo = text.indexOf('bravo', 5000);
    expect(heard.find((k) => k.firstKnown)?.first).toEqual({ start: bravo, end: bravo + 5 });
    expect(worker.posted.filter((m) => m.kind === 'text')).toHaveLength(Math.ceil(text.length / 1000));

    await search.find(text, { source: 'g\\w+', flags: 'g' }, 0, ignore);
    expect(worker.texts()).toBe(1);
    const edited = text + 'beyond';
    const again = await search.find(edited, words, 0, ignore);
    expect(worker.texts()).toBe(2);
    expect(again?.matches.at(-1)).toEqual({ start: text.length, end: edited.length });
  });

  it('ends an overtaken search with null and answers the newer one', async () => {
    const worker = new FakeKeptWorker();
    const search = new KeptTextSearch({ timeLimit: 1000, createWorker: () => worker, partUnits: 1000 });
    const older = search.find(text, words, 0, ignore);
    const newer = search.find(text, { source: 'gam+a', flags: 'g' }, 0, ignore);
    expect(await older).toBeNull();
    expect((await newer)?.matches).toHaveLength(400);
    // The overtaking search did not start the text over.
    expect(worker.texts()).toBe(1);
  });

  it('stops a worker silent past the time limit, and the next search sends the text to a new one', async () => {
    vi.useFakeTimers();
    const made: FakeKeptWorker[] = [];
    const search = new KeptTextSearch({ timeLimit: 1000, createWorker: () => (made.push(new FakeKeptWorker(made.length === 0)), made.at(-1)!) });
    const stuck = search.find(text, words, 0, ignore);
    await vi.advanceTimersByTimeAsync(1001);
    expect(await stuck).toEqual({ matches: [], stopped: true });
    expect(made[0]!.terminated).toBe(true);
    const next = search.find(text, words, 0, ignore);
    await vi.runAllTimersAsync();
    expect((await next)?.matches).toHaveLength(800);
    expect(made[1]!.texts()).toBe(1);
  });

  it('searches on this thread where no worker can be made or the worker fails', async () => {
    const none = new KeptTextSearch({ timeLimit: 1000, createWorker: () => null });
    expect((await none.find(text, words, 0, ignore))?.matches).toHaveLength(800);

    const broken = new FakeKeptWorker(true);
    const failing = new KeptTextSearch({ timeLimit: 1000, createWorker: () => broken });
    const result = failing.find(text, words, 0, ignore);
    setTimeout(() => broken.onerror?.(new Event('error')), 5);
    expect((await result)?.matches).toHaveLength(800);
    expect(broken.terminated).toBe(true);
  });
});
