// What the documents and the file browser need of a drive's native file source: the
// listing, stat, whole-file read and chunked write of the host's file commands. The
// front end's `NativeFS` provides all of them; tests give a fake.

import type { Entry } from '../core/bridge';
import type { OutgoingChunk, WriteOptions } from '../core/native-fs';

/** A drive's file source, as the documents and the file browser use it. */
export interface FileSource {
  /** Drive letter, one upper-case letter. */
  readonly drive: string;
  /** The entries of a folder, in the host's order. */
  list(path: string[]): Promise<Entry[]>;
  /** The entry at `path`, or null when nothing is there. */
  stat(path: string[]): Promise<Entry | null>;
  /**
   * The whole file, handed to `onPiece` piece by piece as it arrives; once `cancelled` answers
   * true the read stops and fails with `CancelError`.
   */
  readPieces(path: string[], onPiece: (piece: Uint8Array) => void, cancelled?: () => boolean): Promise<void>;
  /**
   * Replaces the file with the chunks' bytes, in order, dated `mtime`. Chunks are taken one
   * at a time, so a producer may make each only when it is asked for. With `known`, only that
   * very file is replaced: another one fails with `FileChangedError` and nothing is written.
   * Answers the written file's entry, or null when the source cannot tell it.
   */
  writeChunks(path: string[], chunks: Iterable<OutgoingChunk>, mtime: number, options?: Pick<WriteOptions, 'known'>): Promise<Entry | null>;
}

/** Makes the file source of a drive letter. */
export type SourceMaker = (drive: string) => FileSource;

/** True when `value` can be used as a file source (a document's `vfs`). */
export function isFileSource(value: unknown): value is FileSource {
  const source = value as Partial<FileSource> | null | undefined;
  return typeof source?.drive === 'string' && typeof source.stat === 'function' && typeof source.readPieces === 'function' && typeof source.writeChunks === 'function';
}
