// Runs searches without freezing the window. A plain query is escaped into a pattern that scans
// in linear time, so it runs at once on the interface thread. A regular expression may backtrack
// for minutes on one long line and cannot be interrupted on that thread, so it runs in a worker
// with a time limit; past the limit the worker is terminated and the search counts as finding
// nothing. A new search while the worker is busy replaces it (its answer is no longer wanted).
//
//   find ─▶ plain? ─▶ scan here ─▶ result
//        └▶ regex ─▶ worker busy? terminate it ─▶ post ─▶ reply ─▶ result
//                                                   └▶ time limit ─▶ terminate ─▶ stopped

import { scanMatches, searchPattern, unpackMatches, type Match, type SearchOptions, type SearchPattern } from './find';
import { KeptTextSearch } from './find-kept';
import type { KeptReply, KeptRequest } from './find-kept-scan';
import type { FindReply, FindRequest } from './find-worker';

/** The matches of one search; `stopped` when the pattern ran past the time limit. */
export interface FindResult {
  matches: Match[];
  stopped: boolean;
}

/** What the runner needs of a worker (the browser's Worker fits). */
export interface WorkerLike<Request = FindRequest, Reply = FindReply> {
  postMessage(message: Request): void;
  terminate(): void;
  onmessage: ((event: MessageEvent<Reply>) => void) | null;
  onerror: ((event: Event) => void) | null;
}

/** The worker that keeps a long text across searches (the same script, other messages). */
export type KeptWorker = WorkerLike<KeptRequest, KeptReply>;

/** How a runner is set up. */
export interface RunnerOptions {
  /** Milliseconds a pattern may run before it is stopped (1000). */
  timeLimit?: number;
  /** Makes a worker; null (or a throw) when workers are unavailable. */
  createWorker?: () => WorkerLike | null;
  /** Makes the worker that keeps long texts (`kept`); as `createWorker`. */
  createKeptWorker?: () => KeptWorker | null;
}

/** Address of the worker script, beside the page's bundle. */
export const FIND_WORKER_URL = 'find-worker.js';

/** Makes the page's search worker, or null where the web view has none. */
export function browserWorker<Request = FindRequest, Reply = FindReply>(): WorkerLike<Request, Reply> | null {
  if (typeof Worker === 'undefined') return null;
  return new Worker(FIND_WORKER_URL) as unknown as WorkerLike<Request, Reply>;
}

const NOTHING: FindResult = Object.freeze({ matches: [], stopped: false }) as FindResult;

interface Pending {
  id: number;
  resolve: (result: FindResult) => void;
  timer: ReturnType<typeof setTimeout>;
}

/** Runs searches, regular expressions in a worker with a time limit. */
export class SearchRunner {
  /** Regular expressions over a long text, which the worker keeps across searches. */
  readonly kept: KeptTextSearch;
  private readonly timeLimit: number;
  private readonly createWorker: () => WorkerLike | null;
  private worker: WorkerLike | null = null;
  // Once a worker could not be made or failed to load, patterns run here instead.
  private workersFailed = false;
  private pending: Pending | null = null;
  private nextId = 1;

  constructor(options: RunnerOptions = {}) {
    this.timeLimit = options.timeLimit ?? 1000;
    this.createWorker = options.createWorker ?? browserWorker;
    this.kept = new KeptTextSearch({ timeLimit: this.timeLimit, createWorker: options.createKeptWorker ?? browserWorker });
  }

  /**
   * The matches of `query` in `text` under `options`: at once (a plain result) for an empty,
   * invalid or plain query, or a promise for a regular expression. A search still waiting when
   * the next one starts completes with no matches and is not `stopped`.
   */
  find(text: string, query: string, options: SearchOptions): FindResult | Promise<FindResult> {
    this.cancelPending();
    const pattern = searchPattern(query, options);
    if (!pattern) return NOTHING;
    if (!options.regex) return { matches: scanMatches(text, pattern), stopped: false };
    const worker = this.ensureWorker();
    if (!worker) return { matches: scanMatches(text, pattern), stopped: false };
    return this.post(worker, text, pattern);
  }

  /** Stops the worker and any waiting search. */
  dispose(): void {
    this.cancelPending();
    this.dropWorker();
    this.kept.dispose();
  }

  private post(worker: WorkerLike, text: string, pattern: SearchPattern): Promise<FindResult> {
    const id = this.nextId++;
    return new Promise<FindResult>((resolve) => {
      const timer = setTimeout(() => {
        if (this.pending?.id !== id) return;
        this.pending = null;
        this.dropWorker();
        resolve({ matches: [], stopped: true });
      }, this.timeLimit);
      this.pending = { id, resolve, timer };
      worker.onmessage = (event) => {
        const reply = event.data;
        if (this.pending?.id !== reply.id) return;
        clearTimeout(timer);
        this.pending = null;
        resolve({ matches: unpackMatches(reply), stopped: false });
      };
      worker.onerror = () => {
        // The script could not load or threw: search here from now on.
        this.workersFailed = true;
        this.dropWorker();
        if (this.pending?.id !== id) return;
        clearTimeout(timer);
        this.pending = null;
        resolve({ matches: scanMatches(text, pattern), stopped: false });
      };
      worker.postMessage({ id, text, source: pattern.source, flags: pattern.flags });
    });
  }

  private ensureWorker(): WorkerLike | null {
    if (this.worker || this.workersFailed) return this.worker;
    try {
      this.worker = this.createWorker();
    } catch {
      this.worker = null;
    }
    if (!this.worker) this.workersFailed = true;
    return this.worker;
  }

  // A busy worker is working for a search nobody waits for any more: stop it.
  private cancelPending(): void {
    const p = this.pending;
    if (!p) return;
    this.pending = null;
    clearTimeout(p.timer);
    this.dropWorker();
    p.resolve(NOTHING);
  }

  private dropWorker(): void {
    if (!this.worker) return;
    this.worker.onmessage = null;
    this.worker.onerror = null;
    this.worker.terminate();
    this.worker = null;
  }
}
