// The file source of one host drive: folders, files, the chunked atomic write, and the
// host's long-running and launch commands, with the host's failure texts turned into
// errors ("Cancelled" into CancelError, a refused write over a changed file into
// FileChangedError, a write whose partial file was lost into PartialLostError).

import { Channel, cancellable, invoke, invokePieces, newOp, writeChunksOverlap, type Entry, type InvokeOptions } from './bridge';
import { CancelError, FileChangedError, PartialLostError } from './errors';

/** Size of one `fs_write` chunk: the host never holds more than this of a write. */
export const CHUNK_SIZE = 8 * 1024 * 1024;

/** The text of a rejection: itself when a text, an error's message, else its text form. */
function failureText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  return String(reason);
}

// The failure mapping of the file source: the host's texts of a cancel and of a changed file
// become their own errors, any other failure an `Error` whose message is the text.
async function mappingFailures<T>(call: Promise<T>): Promise<T> {
  try {
    return await call;
  } catch (reason) {
    const text = failureText(reason);
    if (text === 'Cancelled') throw new CancelError();
    if (text === new FileChangedError().message) throw new FileChangedError();
    if (text === new PartialLostError().message) throw new PartialLostError();
    throw new Error(text);
  }
}

/** `invoke` with the failure mapping of the file source. */
export function callNative<T = unknown>(name: string, args: Record<string, unknown> = {}, options: InvokeOptions = {}): Promise<T> {
  return mappingFailures(invoke<T>(name, args, options));
}

/** Options of `write` and `copyWithin`. */
export interface TransferOptions {
  /** Answers true once the user has cancelled. */
  cancelled?: () => boolean;
  /** `write`: the byte count of each chunk written; `copyWithin`: each progress message. */
  onProgress?: (message: number) => void;
}

/**
 * What the page knows of a file it replaces: fs_stat's `mtime` and, optionally, `size` and `id`
 * (a write that keeps ranges of the file sends the `id`, so the host keeps them only from that
 * very file).
 */
export interface KnownFile {
  mtime: number;
  size?: number;
  id?: string;
}

/** Options of `writeChunks`. */
export interface WriteOptions extends TransferOptions {
  /** The write goes only over this very file; another one fails with `FileChangedError`. */
  known?: KnownFile;
}

/** Handlers of `search`. */
export interface SearchHandlers {
  onDir?: (dir: string[], hits: number) => void;
  cancelled?: () => boolean;
}

/** The answer of `fs_space`. */
export interface Space {
  total: number;
  free: number;
}

/** The answer of `fs_du`. */
export interface SizeRecord {
  size: number;
  files: number;
  dirs: number;
}

/** The answer of `fs_hash`. */
export interface DigestRecord {
  sha256: string;
  sha1: string;
}

/** One hit of `fs_search`. */
export interface SearchHit {
  path: string[];
  isDir: boolean;
}

/**
 * One piece of a file being written: at most `CHUNK_SIZE` bytes, whether it ends the file,
 * and optionally a range of the file being replaced (offset, length) that goes before it.
 */
export interface OutgoingChunk {
  body: Uint8Array | Blob;
  last: boolean;
  keep?: readonly [number, number];
}

// The next piece of a write; a source that ends without saying so ends with nothing more.
function nextChunk(pieces: Iterator<OutgoingChunk>): OutgoingChunk {
  const next = pieces.next();
  return next.done ? { body: new Uint8Array(0), last: true } : next.value;
}

// A Blob's pieces as Blob slices: a slice travels as it is, where copying it into the page
// first would only make the browser copy it back out again. An empty Blob is one empty piece.
function* blobChunks(file: Blob): Generator<OutgoingChunk> {
  let position = 0;
  do {
    const end = Math.min(file.size, position + CHUNK_SIZE);
    yield { body: file.slice(position, end), last: end >= file.size };
    position = end;
  } while (position < file.size);
}

// A write tag: up to 8 base-36 digits of a random fraction and the time in base 36,
// letters and digits only (the host accepts 1 to 32 of them).
function newWriteTag(): string {
  const random = Math.random().toString(36).slice(2, 10).replace(/[^a-z0-9]/g, '');
  return random + Date.now().toString(36);
}

// Progress packets travel apart from the answer and may land just after it; a channel
// stays open a moment longer for them.
function closeLater(channel: Channel<never>): void {
  const timer: { unref?: () => void } = setTimeout(() => channel.close(), 2000) as never;
  timer.unref?.();
}

// Turns a local absolute path into a file: address ("C:\a b" -> file:///C:/a%20b).
function localPathToUrl(path: string): string {
  let slashed = path.replace(/\\/g, '/');
  if (!slashed.startsWith('/')) slashed = `/${slashed}`;
  return `file://${slashed.split('/').map(encodeURIComponent).join('/').replace(/%3A/gi, ':')}`;
}

/** The file source of one host drive; paths are lists of names below the drive's root. */
export class NativeFS {
  readonly id: string;
  readonly label: string;
  readonly drive: string;
  readonly native = true as const;

  constructor(drive: string) {
    this.drive = drive;
    this.id = `native-${drive}`;
    this.label = `${drive}:`;
  }

  /** The folder's entries, in the host's order. */
  list(path: string[]): Promise<Entry[]> {
    return callNative<Entry[]>('fs_list', { drive: this.drive, path });
  }

  /** The volume's size and free space, or null on any failure. */
  async space(path: string[] = []): Promise<Space | null> {
    try {
      return await invoke<Space>('fs_space', { drive: this.drive, path });
    } catch {
      return null;
    }
  }

  /** The entry at `path`, or null; the drive root always reads as a folder. */
  async stat(path: string[]): Promise<Entry | null> {
    const entry = await callNative<Entry | null>('fs_stat', { drive: this.drive, path });
    if (path.length === 0 && entry) return { ...entry, isDir: true };
    return entry;
  }

  /** The whole file, named after the path, dated by its entry (now when unknown). */
  async read(path: string[]): Promise<File> {
    const [entry, bytes] = await Promise.all([this.stat(path), this.readBytes(path)]);
    const lastModified = entry && entry.mtime ? entry.mtime : Date.now();
    return new File([bytes as Uint8Array<ArrayBuffer>], path[path.length - 1] ?? '', { lastModified });
  }

  /** The whole file's bytes: no `File` around them to copy them into and out of. */
  readBytes(path: string[]): Promise<Uint8Array> {
    return callNative<Uint8Array>('fs_read', { drive: this.drive, path, limit: null });
  }

  /**
   * The whole file, handed to `onPiece` piece by piece as it arrives. Once `cancelled` answers
   * true the host stops reading and the call fails with `CancelError`.
   */
  async readPieces(path: string[], onPiece: (piece: Uint8Array) => void, cancelled?: () => boolean): Promise<void> {
    if (!cancelled) return mappingFailures(invokePieces('fs_read', { drive: this.drive, path, limit: null }, onPiece));
    const op = newOp();
    try {
      await mappingFailures(cancellable(op, cancelled, invokePieces('fs_read', { drive: this.drive, path, limit: null, op }, onPiece)));
    } catch (error) {
      // A read stopped part way may end as a cut answer rather than the host's sentence.
      throw cancelled() ? new CancelError() : error;
    } finally {
      invoke('fs_op_done', { op }).catch(() => undefined);
    }
  }

  /** The first `n` bytes of the file (fewer when it is shorter). */
  readHead(path: string[], n: number): Promise<Uint8Array> {
    return callNative<Uint8Array>('fs_read', { drive: this.drive, path, limit: n });
  }

  /**
   * Replaces the file in chunks of 8 MiB: the host gathers them in a partial file and
   * renames it over the target with the last one. Any failure or cancellation removes
   * the partial file (`fs_abort_write`) before the failure is raised.
   */
  write(path: string[], file: Blob & { lastModified?: number }, options: TransferOptions = {}): Promise<Entry | null> {
    return this.writeChunks(path, blobChunks(file), file.lastModified ? file.lastModified : Date.now(), options);
  }

  /**
   * Replaces the file with `chunks` in order, dated `mtime`. Each chunk is taken from the
   * iterator only while the ones before it travel to the host, so chunks that are made on
   * demand (encoded text) are made while the host writes; where the road allows it, the next
   * chunk travels while the host writes the last. With `known`, every chunk asks the
   * host to write only over that file. Answers the written file's entry as the last chunk's
   * answer gives it (null from a host that does not).
   */
  async writeChunks(path: string[], chunks: Iterable<OutgoingChunk>, mtime: number, options: WriteOptions = {}): Promise<Entry | null> {
    const { known: file } = options;
    const known = file
      ? { ifMtime: file.mtime, ...(file.size === undefined ? {} : { ifSize: file.size }), ...(file.id === undefined ? {} : { ifId: file.id }) }
      : {};
    const tag = newWriteTag();
    const pieces = chunks[Symbol.iterator]();
    // Where the road keeps a write's chunks in order, the next one is sent while the host
    // still writes the last; elsewhere each waits for the answer before it.
    const inFlight = writeChunksOverlap() ? 2 : 1;
    const sent: { answer: Promise<Entry | null>; size: number; last: boolean }[] = [];
    try {
      let piece: OutgoingChunk | null = nextChunk(pieces);
      let append = false;
      for (;;) {
        while (piece && sent.length < inFlight) {
          if (options.cancelled?.()) throw new CancelError();
          const header = { drive: this.drive, path, tag, append, last: piece.last, mtime, ...known, ...(piece.keep ? { keep: piece.keep } : {}) };
          const answer = callNative<Entry | null>('fs_write', {}, { body: piece.body, headers: { 'x-qz': encodeURIComponent(JSON.stringify(header)) } });
          // A chunk sent behind one that fails fails too; its failure is not the one reported.
          answer.catch(() => undefined);
          sent.push({ answer, size: piece.body instanceof Blob ? piece.body.size : piece.body.length, last: piece.last });
          // Made while the pieces before it are on their way; nothing awaits in between, so a
          // failed send is still caught below.
          piece = piece.last ? null : nextChunk(pieces);
          append = true;
        }
        const oldest = sent.shift();
        if (!oldest) return null;
        const answer = await oldest.answer;
        options.onProgress?.(oldest.size);
        if (oldest.last) return answer ?? null;
      }
    } catch (failure) {
      await invoke('fs_abort_write', { drive: this.drive, path, tag }).catch(() => undefined);
      throw failure;
    }
  }

  /** Creates the folder and every missing folder above it. */
  async mkdir(path: string[]): Promise<void> {
    await callNative('fs_mkdir', { drive: this.drive, path });
  }

  /** Deletes the item: to the recycle bin with `trash`, else for good. */
  async remove(path: string[], options: { trash?: boolean } = {}): Promise<void> {
    await callNative('fs_remove', { drive: this.drive, path, trash: options.trash === true });
  }

  /** Renames or moves within this drive; false when the host could not (another volume). */
  rename(from: string[], to: string[]): Promise<boolean> {
    return callNative<boolean>('fs_rename', { fd: this.drive, fp: from, td: this.drive, tp: to });
  }

  /**
   * Copies a file to a path of `target`; false at once when the target is not a host
   * drive, true when the copy has ended.
   */
  async copyWithin(from: string[], target: unknown, to: string[], options: TransferOptions = {}): Promise<boolean> {
    if (!(target instanceof NativeFS)) return false;
    const op = newOp();
    const progress = new Channel<number>((message) => options.onProgress?.(message));
    try {
      await cancellable(
        op,
        options.cancelled,
        callNative('fs_copy', { fd: this.drive, fp: from, td: target.drive, tp: to, op, progress }),
      );
      return true;
    } finally {
      closeLater(progress as Channel<never>);
      invoke('fs_op_done', { op }).catch(() => undefined);
    }
  }

  /** Totals of the file or folder tree at `path`. */
  du(path: string[], cancelled?: () => boolean): Promise<SizeRecord> {
    const op = newOp();
    return cancellable(op, cancelled, callNative<SizeRecord>('fs_du', { drive: this.drive, path, op }));
  }

  /** SHA-256 and SHA-1 of the file. */
  hash(path: string[], cancelled?: () => boolean): Promise<DigestRecord> {
    const op = newOp();
    return cancellable(op, cancelled, callNative<DigestRecord>('fs_hash', { drive: this.drive, path, op }));
  }

  /** Items below `path` whose names match `pattern` (and whose content holds `needle`). */
  async search(path: string[], pattern: string, needle: string | null, handlers: SearchHandlers = {}): Promise<SearchHit[]> {
    const op = newOp();
    const progress = new Channel<{ dir: string[]; hits: number }>((message) => handlers.onDir?.(message.dir, message.hits));
    try {
      return await cancellable(
        op,
        handlers.cancelled,
        callNative<SearchHit[]>('fs_search', { drive: this.drive, path, pattern, needle, op, progress }),
      );
    } finally {
      closeLater(progress as Channel<never>);
    }
  }

  /** The absolute path of the address, as the system writes it. */
  absPath(path: string[]): Promise<string> {
    return callNative<string>('fs_abs', { drive: this.drive, path });
  }

  /** An address the page can load for the file. */
  async fileUrl(path: string[]): Promise<string> {
    return localPathToUrl(await this.absPath(path));
  }

  /** Opens the item with its default program. */
  async open(path: string[]): Promise<void> {
    await callNative('sys_open', { drive: this.drive, path });
  }

  /** Runs a command line in the folder. */
  async run(path: string[], line: string): Promise<void> {
    await callNative('sys_run', { drive: this.drive, path, line });
  }

  /** Opens a terminal in the folder. */
  async terminal(path: string[]): Promise<void> {
    await callNative('sys_terminal', { drive: this.drive, path });
  }
}
