// The pattern search worker: runs one regular-expression scan per message, off the interface
// thread, so that a pattern that backtracks for a long time can be stopped by terminating the
// worker. A long text is instead kept here across searches (find-kept-scan.ts). Built as its
// own script (find-worker.js) beside the page's bundle.

import { forEachMatch } from './find';
import { KeptTextScanner, type KeptRequest } from './find-kept-scan';
import { nextTask } from '../core/next-task';

/** A search request: the text and the pattern to scan it with. */
export interface FindRequest {
  id: number;
  text: string;
  source: string;
  flags: string;
}

/** The answer: match starts and ends, in order, as transferable arrays. */
export interface FindReply {
  id: number;
  starts: Uint32Array;
  ends: Uint32Array;
}

/** Scans `request` and packs the matches for transfer. */
export function answer(request: FindRequest): FindReply {
  const starts: number[] = [];
  const ends: number[] = [];
  forEachMatch(request.text, { source: request.source, flags: request.flags }, (start, end) => {
    starts.push(start);
    ends.push(end);
  });
  return { id: request.id, starts: Uint32Array.from(starts), ends: Uint32Array.from(ends) };
}

// Only inside a worker: tests import this module in Node, where there is no worker scope.
if ('WorkerGlobalScope' in globalThis) {
  const scope = globalThis as unknown as {
    onmessage: ((event: MessageEvent<FindRequest | KeptRequest>) => void) | null;
    postMessage(message: unknown, transfer?: Transferable[]): void;
  };
  const kept = new KeptTextScanner({
    post: (reply, transfer) => scope.postMessage(reply, transfer ?? []),
    pause: nextTask,
    now: () => performance.now(),
  });
  scope.onmessage = (event) => {
    const request = event.data;
    if ('kind' in request) {
      void kept.receive(request);
      return;
    }
    const reply = answer(request);
    scope.postMessage(reply, [reply.starts.buffer, reply.ends.buffer]);
  };
}
