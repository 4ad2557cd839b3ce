// The search worker's side of searching a long text with a regular expression. The text comes
// once, in parts, and stays here until another text replaces it, so that each key typed into
// the find field costs the page only a short message. A scan runs in slices with a pause
// between them, so that a newer search (or text) is read in the next pause and the older scan
// stops there; every pause also tells the page how far the scan got.
//
// The scan starts at the caret (the match to show is usually found at once), then runs from
// the start. A global pattern's matches depend only on where each attempt starts: once the scan
// from the start finds a match where the scan from the caret found one, the two agree from there
// on and the lists are joined. The result is exactly the list of one scan over the whole text.

/** Messages the page sends to keep a text and search it. */
export type KeptRequest =
  | { kind: 'text'; textId: number; part: string; first: boolean; last: boolean }
  | { kind: 'search'; id: number; textId: number; source: string; flags: string; from: number }
  | { kind: 'forget' };

/** Answers to a search, by its id. `first` is [start, end] of the match to show, once known. */
export type KeptReply =
  | { kind: 'missing'; id: number }
  | { kind: 'progress'; id: number; found: number; first: [number, number] | null; firstKnown: boolean }
  | { kind: 'done'; id: number; starts: Uint32Array; ends: Uint32Array };

/** How the scanner talks to the page and yields to its own message queue. */
export interface ScanPort {
  post(reply: KeptReply, transfer?: Transferable[]): void;
  /** Resolves in a later task, after the messages waiting now were handled. */
  pause(): Promise<void>;
  now(): number;
}

// Milliseconds of scanning between pauses.
const SLICE_MS = 12;

// Match starts and ends found so far, in order.
class Found {
  starts: number[] = [];
  ends: number[] = [];
  get length(): number {
    return this.starts.length;
  }
  push(start: number, end: number): void {
    this.starts.push(start);
    this.ends.push(end);
  }
}

/** Holds the page's text and answers searches over it. */
export class KeptTextScanner {
  private readonly port: ScanPort;
  private textId = -1;
  private text: string | null = null;
  private parts: string[] = [];
  private partsId = -1;
  // The newest search; an older scan stops at its next pause.
  private current = -1;

  constructor(port: ScanPort) {
    this.port = port;
  }

  /** Handles one message; a search resolves when it finished or was overtaken. */
  receive(request: KeptRequest): Promise<void> {
    if (request.kind === 'forget') {
      this.text = null;
      this.parts = [];
      this.textId = this.partsId = -1;
      this.current = -1;
    } else if (request.kind === 'text') {
      if (request.first) {
        this.parts = [];
        this.partsId = request.textId;
      }
      if (request.textId === this.partsId) {
        this.parts.push(request.part);
        if (request.last) {
          this.text = this.parts.length === 1 ? this.parts[0]! : this.parts.join('');
          this.textId = request.textId;
          this.parts = [];
        }
      }
    } else {
      this.current = request.id;
      return this.search(request);
    }
    return Promise.resolve();
  }

  private async search(request: Extract<KeptRequest, { kind: 'search' }>): Promise<void> {
    const { id } = request;
    const text = this.text;
    if (text === null || this.textId !== request.textId) {
      this.port.post({ kind: 'missing', id });
      return;
    }
    const re = new RegExp(request.source, request.flags.includes('g') ? request.flags : request.flags + 'g');
    const from = Math.max(0, Math.min(request.from, text.length));
    const after = new Found();
    const before = new Found();
    let first: [number, number] | null = null;
    let until = this.port.now() + SLICE_MS;
    const report = (firstKnown: boolean): void =>
      this.port.post({ kind: 'progress', id, found: after.length + before.length, first, firstKnown });
    const resume = async (): Promise<boolean> => {
      report(first !== null);
      await this.port.pause();
      until = this.port.now() + SLICE_MS;
      return this.current === id;
    };
    // After each match: tells the page the first match at once, and pauses once a slice is up.
    // False (perhaps after a pause) when a newer search came.
    const step = (): boolean | Promise<boolean> => {
      if (first === null && (after.length > 0 || before.length > 0)) {
        first = after.length > 0 ? [after.starts[0]!, after.ends[0]!] : [before.starts[0]!, before.ends[0]!];
        report(true);
      }
      return this.port.now() < until || resume();
    };

    // From the caret to the end.
    re.lastIndex = from;
    let m: RegExpExecArray | null;
    while ((m = re.exec(text)) !== null) {
      const start = m.index;
      const end = start + m[0].length;
      if (end > start) after.push(start, end);
      else re.lastIndex = start + 1;
      const go = step();
      if (go !== true && !(await go)) return;
      if (re.lastIndex > text.length) break;
    }
    // From the start, until it meets the scan from the caret.
    let joinAt = -1;
    let k = 0;
    re.lastIndex = 0;
    while ((m = re.exec(text)) !== null) {
      const start = m.index;
      const end = start + m[0].length;
      if (start >= from) {
        while (k < after.length && after.starts[k]! < start) k++;
        if (k < after.length && after.starts[k] === start) {
          joinAt = k;
          break;
        }
      }
      if (end > start) before.push(start, end);
      else re.lastIndex = start + 1;
      const go = step();
      if (go !== true && !(await go)) return;
      if (re.lastIndex > text.length) break;
    }
    const tail = joinAt < 0 ? 0 : after.length - joinAt;
    const starts = new Uint32Array(before.length + tail);
    const ends = new Uint32Array(before.length + tail);
    starts.set(before.starts);
    ends.set(before.ends);
    if (joinAt >= 0) {
      starts.set(after.starts.slice(joinAt), before.length);
      ends.set(after.ends.slice(joinAt), before.length);
    }
    this.port.post({ kind: 'done', id, starts, ends }, [starts.buffer, ends.buffer]);
  }
}
