// Regular-expression searches over a long text that the search worker keeps across searches.
// Making a long text one string and copying it to a fresh worker for every key typed into the
// find field froze the page for hundreds of milliseconds a key; here the text goes to the worker
// once per version of the text (the editor's snapshot stays the same object until the next
// edit), in parts of a few megabytes with the page's turn between them, and each key sends only
// the pattern. The worker keeps running: a newer search overtakes an older one at the older
// one's next pause (find-kept-scan.ts).
//
// The time limit guards against a pattern that backtracks for a long time: the worker reports
// at every pause, and when it has been silent for the limit it is terminated and the search
// counts as stopped (the text goes with it and is sent again by the next search).
//
//   find ─▶ text sent? ─no─▶ send in parts ─▶ post pattern ─▶ progress … ─▶ done
//                                                  └▶ silent past the limit ─▶ terminate ─▶ stopped

import { nextTask } from '../core/next-task';
import { scanMatches, unpackMatches, type Match, type SearchPattern } from './find';
import type { FindResult, KeptWorker } from './find-runner';
import type { KeptReply } from './find-kept-scan';
import type { SpanText } from './piece-text';

/** What a search knows before it is done. */
export interface KeptProgress {
  /** The match to show: the first at or after the caret, else the first of all. */
  first: Match | null;
  /** True once `first` is final (null then means no match at all). */
  firstKnown: boolean;
  /** Matches found so far. */
  found: number;
}

/** How the search is set up. */
export interface KeptOptions {
  /** Milliseconds the worker may stay silent during a search. */
  timeLimit: number;
  /** Makes the worker; null (or a throw) when workers are unavailable. */
  createWorker: () => KeptWorker | null;
  /** Code units per part of the text sent (4 Mi). */
  partUnits?: number;
}

// The text being sent or sent to one worker.
interface Sent {
  text: SpanText;
  textId: number;
  worker: KeptWorker;
  // True once the worker has every part; false when another text or worker replaced it.
  ready: Promise<boolean>;
}

interface Pending {
  id: number;
  timer: ReturnType<typeof setTimeout> | undefined;
  finish: (result: FindResult | null | 'missing') => void;
}

/** Searches long texts with regular expressions in a worker that keeps the text. */
export class KeptTextSearch {
  private readonly options: KeptOptions;
  private worker: KeptWorker | null = null;
  private workersFailed = false;
  private sent: Sent | null = null;
  private pending: Pending | null = null;
  private nextId = 1;
  private nextTextId = 1;
  // The newest search; an older one stops where it waits.
  private current = 0;

  constructor(options: KeptOptions) {
    this.options = options;
  }

  /**
   * Every match of `pattern` in `text`, the scan starting at `from`; `progress` hears what is
   * known before the end. Null when a newer search or `forget` overtook this one.
   */
  async find(text: SpanText, pattern: SearchPattern, from: number, progress: (known: KeptProgress) => void): Promise<FindResult | null> {
    this.settle(null);
    const id = this.nextId++;
    this.current = id;
    for (let attempt = 0; attempt < 2; attempt++) {
      const worker = this.ensureWorker();
      if (!worker) return { matches: scanMatches(text.slice(0, text.length), pattern), stopped: false };
      const sent = this.send(worker, text);
      const ready = await sent.ready;
      if (this.current !== id) return null;
      if (!ready || this.worker !== worker) continue;
      const result = await this.run(worker, sent, pattern, from, id, progress);
      if (result !== 'missing') return result;
      // The worker no longer had the text (it failed or was told to forget): send it again.
      if (this.sent === sent) this.sent = null;
    }
    return this.workersFailed ? { matches: scanMatches(text.slice(0, text.length), pattern), stopped: false } : null;
  }

  /** Sends `text` to the worker ahead of a search, so that the first key does not wait for it. */
  prepare(text: SpanText): void {
    const worker = this.ensureWorker();
    if (worker) void this.send(worker, text);
  }

  /** Lets the worker drop the text it keeps unless a search is running over it. */
  forgetWhenIdle(): void {
    if (!this.pending) this.forget();
  }

  /** Lets the worker drop the text it keeps; a waiting search ends with null. */
  forget(): void {
    this.current = 0;
    this.settle(null);
    if (this.sent && this.worker) this.worker.postMessage({ kind: 'forget' });
    this.sent = null;
  }

  /** Stops the worker. */
  dispose(): void {
    this.current = 0;
    this.settle(null);
    this.dropWorker();
  }

  private send(worker: KeptWorker, text: SpanText): Sent {
    if (this.sent && this.sent.text === text && this.sent.worker === worker) return this.sent;
    const textId = this.nextTextId++;
    const units = this.options.partUnits ?? 1 << 22;
    const sent: Sent = { text, textId, worker, ready: Promise.resolve(false) };
    this.sent = sent;
    sent.ready = (async () => {
      let at = 0;
      do {
        if (this.sent !== sent || this.worker !== worker) return false;
        const to = Math.min(text.length, at + units);
        worker.postMessage({ kind: 'text', textId, part: text.slice(at, to), first: at === 0, last: to >= text.length });
        at = to;
        if (at < text.length) await nextTask();
      } while (at < text.length);
      return this.sent === sent && this.worker === worker;
    })();
    return sent;
  }

  private run(
    worker: KeptWorker,
    sent: Sent,
    pattern: SearchPattern,
    from: number,
    id: number,
    progress: (known: KeptProgress) => void,
  ): Promise<FindResult | null | 'missing'> {
    return new Promise((resolve) => {
      const pending: Pending = { id, timer: undefined, finish: resolve };
      const arm = (): void => {
        clearTimeout(pending.timer);
        pending.timer = setTimeout(() => {
          if (this.pending !== pending) return;
          this.pending = null;
          this.dropWorker();
          resolve({ matches: [], stopped: true });
        }, this.options.timeLimit);
      };
      this.pending = pending;
      arm();
      worker.onmessage = (event: MessageEvent<KeptReply>) => {
        const reply = event.data;
        if (this.pending !== pending || reply.id !== id) return;
        if (reply.kind === 'progress') {
          arm();
          const first = reply.first ? { start: reply.first[0], end: reply.first[1] } : null;
          progress({ first, firstKnown: reply.firstKnown, found: reply.found });
          return;
        }
        clearTimeout(pending.timer);
        this.pending = null;
        resolve(reply.kind === 'missing' ? 'missing' : { matches: unpackMatches(reply), stopped: false });
      };
      worker.postMessage({ kind: 'search', id, textId: sent.textId, source: pattern.source, flags: pattern.flags, from });
    });
  }

  // Ends the waiting search with `result`.
  private settle(result: FindResult | null | 'missing'): void {
    const p = this.pending;
    if (!p) return;
    this.pending = null;
    clearTimeout(p.timer);
    p.finish(result);
  }

  private ensureWorker(): KeptWorker | null {
    if (this.worker || this.workersFailed) return this.worker;
    try {
      this.worker = this.options.createWorker();
    } catch {
      this.worker = null;
    }
    if (!this.worker) this.workersFailed = true;
    else {
      this.worker.onerror = () => {
        // The script could not load or threw: search on this thread from now on.
        this.workersFailed = true;
        this.dropWorker();
        this.settle('missing');
      };
    }
    return this.worker;
  }

  private dropWorker(): void {
    this.sent = null;
    if (!this.worker) return;
    this.worker.onmessage = null;
    this.worker.onerror = null;
    this.worker.terminate();
    this.worker = null;
  }
}
