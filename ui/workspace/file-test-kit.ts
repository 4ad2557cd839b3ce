// Test helpers for the file operations: an in-memory drive that behaves like the host's
// file commands (listing, stat, read, whole-file replace with the given time), and ways to
// answer the dialogs they open.

import { vi, expect } from 'vitest';
import type { Entry } from '../core/bridge';
import { CancelError, FileChangedError, PartialLostError } from '../core/errors';
import { CHUNK_SIZE, type OutgoingChunk, type WriteOptions } from '../core/native-fs';
import type { FileSource } from './file-source';

// The DOM implementation of the tests has no Blob.arrayBuffer; browsers all do.
if (typeof Blob !== 'undefined' && typeof Blob.prototype.arrayBuffer !== 'function') {
  Blob.prototype.arrayBuffer = function arrayBuffer(this: Blob): Promise<ArrayBuffer> {
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result as ArrayBuffer);
      reader.onerror = () => reject(reader.error);
      reader.readAsArrayBuffer(this);
    });
  };
}

interface StoredFile {
  bytes: Uint8Array;
  mtime: number;
  /** Changes with every write, whatever the time: the host's file id. */
  id: string;
}

let nextFileId = 1;

/** A drive held in memory; paths are joined with "/" as keys. */
export class MemoryDrive implements FileSource {
  readonly files = new Map<string, StoredFile>();
  readonly folders = new Set<string>(['']);
  /** Every completed write, in order. */
  readonly writes: { path: string; bytes: Uint8Array; mtime: number }[] = [];
  /** When set, the next writes fail with this host text. */
  failWrites: string | null = null;
  /** Listing of these folders fails with the host text given. */
  readonly failLists = new Map<string, string>();
  /** Writes that find their partial file lost (as a host may report) before they are done. */
  losePartials = 0;
  /** Called before each listing answers; lets a test hold a listing back. */
  listGate: ((path: string) => Promise<void>) | null = null;

  constructor(readonly drive: string) {}

  /** Puts a file on the drive (its folders appear too). */
  put(path: string, content: Uint8Array | string, mtime = 1_700_000_000_000): void {
    const bytes = typeof content === 'string' ? new TextEncoder().encode(content) : content;
    this.files.set(path, { bytes, mtime, id: `f${nextFileId++}` });
    const parts = path.split('/');
    for (let i = 1; i < parts.length; i++) this.folders.add(parts.slice(0, i).join('/'));
  }

  /** The text of a stored file, read as UTF-8. */
  text(path: string): string {
    return new TextDecoder().decode(this.files.get(path)!.bytes);
  }

  async list(path: string[]): Promise<Entry[]> {
    const key = path.join('/');
    await this.listGate?.(key);
    const failure = this.failLists.get(key);
    if (failure) throw new Error(failure);
    if (!this.folders.has(key)) throw new Error('Not found');
    const prefix = key ? `${key}/` : '';
    const entries: Entry[] = [];
    for (const folder of this.folders) {
      if (folder && folder.startsWith(prefix) && !folder.slice(prefix.length).includes('/')) {
        entries.push({ name: folder.slice(prefix.length), isDir: true, size: 0, mtime: 0, hidden: false });
      }
    }
    for (const [name, file] of this.files) {
      if (name.startsWith(prefix) && !name.slice(prefix.length).includes('/')) {
        entries.push({ name: name.slice(prefix.length), isDir: false, size: file.bytes.length, mtime: file.mtime, hidden: false });
      }
    }
    return entries;
  }

  async stat(path: string[]): Promise<Entry | null> {
    return this.entryAt(path);
  }

  private entryAt(path: string[]): Entry | null {
    const key = path.join('/');
    const file = this.files.get(key);
    if (file) return { name: path[path.length - 1] ?? '', isDir: false, size: file.bytes.length, mtime: file.mtime, hidden: false, id: file.id };
    if (this.folders.has(key)) return { name: path[path.length - 1] ?? '', isDir: true, size: 0, mtime: 0, hidden: false };
    return null;
  }

  /** Hands the file over in three pieces, as a network answer would come in several. */
  async readPieces(path: string[], onPiece: (piece: Uint8Array) => void, cancelled?: () => boolean): Promise<void> {
    const file = this.files.get(path.join('/'));
    if (!file) throw new Error('Not found');
    const third = Math.ceil(file.bytes.length / 3);
    for (let at = 0; at < file.bytes.length; at += third) {
      if (cancelled?.()) throw new CancelError();
      onPiece(file.bytes.slice(at, at + third));
    }
  }

  /**
   * Gathers the chunks as the host does (a kept range comes from the file being replaced),
   * holding the writer to the chunks' rules, and answers the new file's entry.
   */
  async writeChunks(path: string[], chunks: Iterable<OutgoingChunk>, mtime: number, options: Pick<WriteOptions, 'known'> = {}): Promise<Entry | null> {
    if (this.failWrites) throw new Error(this.failWrites);
    const parts: Uint8Array[] = [];
    const current = this.files.get(path.join('/'));
    const { known } = options;
    if (current && known && (current.mtime !== known.mtime || (known.size !== undefined && current.bytes.length !== known.size))) throw new FileChangedError();
    const old = current?.bytes;
    let ended = false;
    for (const chunk of chunks) {
      if (ended) throw new Error('A chunk came after the last one');
      if (chunk.keep) {
        const [offset, length] = chunk.keep;
        if (!old || offset + length > old.length || (known?.id !== undefined && known.id !== current?.id)) throw new Error('The file changed while it was being saved');
        parts.push(old.slice(offset, offset + length));
      }
      const bytes = chunk.body instanceof Blob ? new Uint8Array(await chunk.body.arrayBuffer()) : chunk.body.slice();
      if (bytes.length > CHUNK_SIZE) throw new Error(`A chunk of ${bytes.length} bytes is over the limit`);
      parts.push(bytes);
      ended = chunk.last;
      if (this.losePartials > 0 && ended) {
        this.losePartials--;
        throw new PartialLostError();
      }
    }
    if (!ended) throw new Error('The write never said which chunk was the last');
    const bytes = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    parts.reduce((at, part) => (bytes.set(part, at), at + part.length), 0);
    const key = path.join('/');
    this.put(key, bytes, mtime);
    this.writes.push({ path: key, bytes, mtime });
    return this.entryAt(path);
  }
}

/** The buttons of the topmost dialog. */
export function dialogButtons(): HTMLButtonElement[] {
  const overlays = document.querySelectorAll('.overlay');
  const top = overlays[overlays.length - 1];
  return top ? [...top.querySelectorAll<HTMLButtonElement>('button')] : [];
}

/** Waits for a dialog titled `title` and answers it with the button labelled `label`. */
export async function answerDialog(title: string, label: string): Promise<void> {
  await vi.waitFor(() => expect(topDialogTitle()).toBe(title));
  const button = dialogButtons().find((candidate) => candidate.textContent === label);
  if (!button) throw new Error(`The dialog "${title}" has no button "${label}"`);
  button.click();
}

/** The title of the topmost dialog, or null. */
export function topDialogTitle(): string | null {
  const overlays = document.querySelectorAll('.overlay');
  const top = overlays[overlays.length - 1];
  return top?.querySelector('.dialog')?.getAttribute('aria-label') ?? null;
}

/** The text of the topmost dialog's body. */
export function topDialogText(): string {
  const overlays = document.querySelectorAll('.overlay');
  return overlays[overlays.length - 1]?.querySelector('.dlg-body')?.textContent ?? '';
}

/** Lets pending promise callbacks and zero-delay timers run. */
export function settle(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}
