// The page's side of the host's backup store: loading the kept sessions, reading a kept
// text, writing one document's text in chunks (as saves do) and the list of tabs.

import { invoke } from '../core/bridge';
import { CHUNK_SIZE } from '../core/native-fs';
import { encodeTextPieces } from './encoding';
import type { SessionIndex } from './session-record';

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

  /**
   * Writes `text` as the kept text `key`, UTF-8 in chunks of 8 MiB, each made while the one
   * before it travels; the file is replaced in one step by the last chunk.
   */
  async writeText(key: string, text: string): Promise<void> {
    const tag = randomName(12);
    const chunks = pacedChunks(text, CHUNK_SIZE);
    let next = await chunks.next();
    let append = false;
    while (!next.done) {
      const chunk = next.value;
      const header = { claim: this.claim, key, tag, append, last: chunk.last, total: text.length };
      const sending = invoke('session_write', {}, { body: chunk.body, headers: { 'x-qz': encodeURIComponent(JSON.stringify(header)) } });
      const following = chunk.last ? null : chunks.next();
      await sending;
      if (!following) return;
      next = await following;
      append = true;
    }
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

async function* pacedChunks(text: string, chunkSize: number): AsyncGenerator<{ body: Blob; last: boolean }> {
  let parts: Blob[] = [];
  let size = 0;
  for (const part of encodeTextPieces(text, 'utf-8', false, '\n', PART_SIZE)) {
    parts.push(new Blob([part.body as Uint8Array<ArrayBuffer>]));
    size += part.body.length;
    if (part.last || size + PART_SIZE > chunkSize) {
      yield { body: new Blob(parts), last: part.last };
      parts = [];
      size = 0;
    }
    if (!part.last) await pauseForPage();
  }
}

// Lets waiting input and frames run. A message task is not held back the way a chain of
// zero-delay timers is (4 ms each after a few).
function pauseForPage(): Promise<void> {
  return new Promise((resume) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resume();
    };
    channel.port2.postMessage(null);
  });
}
