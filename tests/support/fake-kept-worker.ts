// A stand-in for the search worker that keeps a long text: it runs the real scanner on this
// thread, messages going both ways in later tasks.
import { KeptTextScanner, type KeptReply, type KeptRequest } from '../../ui/editor/find-kept-scan';
import type { KeptWorker } from '../../ui/editor/find-runner';

/** `silent` makes it take messages and never answer (a pattern that runs for ever). */
export class FakeKeptWorker implements KeptWorker {
  onmessage: ((event: MessageEvent<KeptReply>) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  terminated = false;
  posted: KeptRequest[] = [];
  private readonly scanner = new KeptTextScanner({
    post: (reply) => setTimeout(() => !this.terminated && this.onmessage?.({ data: reply } as MessageEvent<KeptReply>)),
    pause: () => new Promise((resolve) => setImmediate(resolve)),
    now: () => performance.now(),
  });
  constructor(private readonly silent = false) {}
  postMessage(message: KeptRequest): void {
    this.posted.push(message);
    if (!this.silent) setTimeout(() => void this.scanner.receive(message));
  }
  terminate(): void {
    this.terminated = true;
  }
  texts(): number {
    return this.posted.filter((m) => m.kind === 'text' && m.first).length;
  }
}

