// The page's side of the host's backup store: loading the kept sessions, reading a kept
// text, writing one document's text in chunks (as saves do) and the list of tabs.

import { invoke, type Entry } from '../core/bridge';
import { CHUNK_SIZE, type OutgoingChunk } from '../core/native-fs';
import { encodeTextPieces, type SourceText } from './text-encode';
import { keepingWrite, type DiskImage } from './save-delta';
import type { SessionIndex } from './session-record';
import { nextTask } from '../core/next-task';

/** One kept session as the host lists it. */
export interface KeptSession {
  name: string;
  /** The list of tabs, or null when it was missing or could not be read. */
  index: unknown;
  /** The text files it holds. */
  texts: string[];
}

/** The answer of `session_load`. */
export interface LoadedSessions {
  instance: string;
  sessions: KeptSession[];
  /** The folder where a damaged list of tabs was moved, or null. */
  setAside: string | null;
}

/** A random name of `length` letters and digits. */
export function randomName(length: number): string {
  const bytes = new Uint8Array(length);
  crypto.getRandomValues(bytes);
  const letters = 'abcdefghijklmnopqrstuvwxyz0123456789';
  return Array.from(bytes, (byte) => letters[byte % letters.length]).join('');
}

/** The store of this page: every call names the page's claim on the instance's session. */
export class SessionStoreClient {
  readonly claim = randomName(24);

  load(): Promise<LoadedSessions> {
    return invoke<LoadedSessions>('session_load', { claim: this.claim });
  }

  /** The kept text `file` of session `name`. */
  async text(name: string, file: string): Promise<string> {
    const bytes = await invoke<Uint8Array>('session_text', { name, file });
    return new TextDecoder('utf-8').decode(bytes);
  }

  // What each kept file holds, as this page wrote it: a text that changed in one place is kept
  // by sending only the change, the rest staying in the file.
  private readonly images = new Map<string, DiskImage>();

  /**
   * Writes `text` as the kept text `key`, UTF-8 in chunks of 8 MiB, each made while the one
   * before it travels; the file is replaced in one step by the last chunk. Of a large text
   * kept before, only what changed since travels (the whole text when that fails).
   */
  async writeText(key: string, text: SourceText): Promise<void> {
    const image = this.images.get(key);
    this.images.delete(key);
    const keeping = image ? keepingWrite(image, text, BACKUP_FORM, PART_SIZE) : null;
    let entry: Entry | null;
    try {
      entry = await this.send(key, text, keeping ? keeping.chunks : encodeTextPieces(text, 'utf-8', false, '\n', PART_SIZE));
    } catch (failure) {
      if (!keeping) throw failure;
      entry = await this.send(key, text, encodeTextPieces(text, 'utf-8', false, '\n', PART_SIZE));
    }
    if (entry?.id !== undefined) this.images.set(key, { text, size: entry.size, id: entry.id, ...BACKUP_FORM });
  }

  /** Forgets what kept text `key` holds (its document was saved or closed). */
  forget(key: string): void {
    this.images.delete(key);
  }

  private async send(key: string, text: SourceText, parts: Iterable<OutgoingChunk>): Promise<Entry | null> {
    const tag = randomName(12);
    const chunks = pacedChunks(parts, CHUNK_SIZE);
    let next = await chunks.next();
    let append = false;
    while (!next.done) {
      const chunk = next.value;
      const header = { claim: this.claim, key, tag, append, last: chunk.last, total: text.length, ...(chunk.keep ? { keep: chunk.keep } : {}) };
      const sending = invoke<Entry | null>('session_write', {}, { body: chunk.body, headers: { 'x-qz': encodeURIComponent(JSON.stringify(header)) } });
      const following = chunk.last ? null : chunks.next();
      const answer = await sending;
      if (!following) return answer;
      next = await following;
      append = true;
    }
    return null;
  }

  saveIndex(index: SessionIndex): Promise<void> {
    return invoke('session_save', { claim: this.claim, index }).then(() => undefined);
  }

  /** Removes session `name`, or with `aside` moves it to the set-aside folder. */
  drop(name: string, aside = false): Promise<void> {
    return invoke('session_drop', { claim: this.claim, name, aside }).then(() => undefined);
  }
}

// A backup is made while the user types, so its encoding must never hold a key for long: the
// text is encoded a quarter MiB at a time with a pause for the page between parts, and each
// part goes into a Blob at once (the parts of a chunk are joined without a copy).
const PART_SIZE = 256 * 1024;

const BACKUP_FORM = { encoding: 'utf-8', bom: false, eol: '\n' } as const;

// The parts joined into chunks of at most `chunkSize` bytes; a part that keeps a range of the
// old file begins a chunk of its own, since a chunk's range is copied before its bytes.
async function* pacedChunks(parts: Iterable<OutgoingChunk>, chunkSize: number): AsyncGenerator<OutgoingChunk & { body: Blob }> {
  let bodies: Blob[] = [];
  let size = 0;
  let keep: OutgoingChunk['keep'];
  const chunk = (last: boolean): OutgoingChunk & { body: Blob } => {
    const made = { body: new Blob(bodies), last, ...(keep ? { keep } : {}) };
    bodies = [];
    size = 0;
    keep = undefined;
    return made;
  };
  for (const part of parts) {
    if (part.keep && (bodies.length > 0 || keep)) yield chunk(false);
    keep ??= part.keep;
    bodies.push(part.body instanceof Blob ? part.body : new Blob([part.body as Uint8Array<ArrayBuffer>]));
    size += part.body instanceof Blob ? part.body.size : part.body.length;
    if (part.last || size + PART_SIZE > chunkSize) yield chunk(part.last);
    if (!part.last) await nextTask();
  }
}
