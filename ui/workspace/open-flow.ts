// Opening files: through the host (read, the large-file question, decode, the already-open
// check, a new tab, the recent list) and, without the host, the files the user picked in
// the platform's own chooser.

import { confirmBox } from '../core/dialogs';
import { translate } from '../core/i18n';
import { detectLanguage } from '../editor/languages';
import type { Doc } from './doc';
import { addDocument, reportFailure, type DocumentsHost } from './documents-host';
import { decodeText, type DecodedText } from './encoding';
import { PieceDecoder } from './piece-decoder';
import { ReadProgress } from './read-progress';
import type { FileSource } from './file-source';
import type { DiskImage } from './save-delta';
import type { RecentFile } from './recent-files';
import { visibleName } from '../core/visible-name';

/** Files above this size (24 MiB) are opened only after the user agrees. */
export const LARGE_FILE_BYTES = 24 * 1024 * 1024;

/** True when `doc` is the file `name` in `path` of `drive` (folders and name compared exactly). */
export function isDocOf(doc: Doc, drive: string, path: readonly string[], name: string): boolean {
  return doc.drive === drive && doc.name === name && doc.path !== undefined && doc.path.join('/') === path.join('/');
}

// What the file holds, for the first save to keep what did not change. The text is asked for
// only then: a long one is one string by that time. (Made out here, so that it holds nothing of
// the open but what it needs: not the decoder and the bytes it kept.)
function diskImageOf(decoded: DecodedText, size: number, id: string | undefined): DiskImage {
  const { encoding, bom, eol } = decoded;
  return {
    // The reader's pieces where it kept them: the whole string is not made for a save.
    get text() {
      return decoded.known?.text ?? decoded.text;
    },
    size,
    ...(id === undefined ? {} : { id }),
    encoding,
    bom,
    eol,
  };
}

// The first line of a decoded text (all the language detection reads of it), without making a
// long text one string.
function firstLineOf(decoded: DecodedText): string {
  const known = decoded.known;
  if (!known) return decoded.text;
  return known.text.slice(0, known.lineStarts.length > 1 ? known.lineStarts[1]! - 1 : known.text.length);
}

/** Asks before a file over 24 MiB becomes a document; true to go on. */
async function agreesToLargeFile(name: string, size: number): Promise<boolean> {
  if (size <= LARGE_FILE_BYTES) return true;
  return confirmBox(
    translate('Large file'),
    translate('"{name}" is {n} bytes. Opening very large files can use a lot of memory.', { name: visibleName(name), n: size.toLocaleString() }),
    translate('Open anyway'),
  );
}

/**
 * Opens the file `name` in folder `path` of `source` in a new tab and adds it to `recent`.
 * A file already open in an unchanged tab only activates that tab. A failure is shown as an
 * error notification and leaves everything as it was. Answers the document shown, or null.
 */
export async function openNativeFile(
  host: DocumentsHost,
  source: FileSource,
  path: readonly string[],
  name: string,
  addRecent: (entry: RecentFile) => void,
): Promise<Doc | null> {
  const where = [...path, name];
  try {
    // The file's date, size and id are asked for before its bytes: the large-file question
    // comes before anything is read, and a change made while the bytes travel leaves the date
    // and id older than the file's, so saving asks first and keeps nothing of it.
    const entry = await source.stat(where);
    if (entry && !entry.isDir && !(await agreesToLargeFile(name, entry.size))) return null;
    // Pieces are decoded as they arrive.
    const decoder = new PieceDecoder();
    const progress = new ReadProgress(name, entry?.size ?? 0);
    try {
      await source.readPieces(
        where,
        (piece) => {
          decoder.push(piece);
          progress.advance(piece.length);
        },
        progress.cancelled,
      );
    } finally {
      progress.finish();
    }
    // A file that grew past the limit while it was read is asked about again.
    if ((entry?.size ?? 0) <= LARGE_FILE_BYTES && !(await agreesToLargeFile(name, decoder.size))) return null;
    const decoded = decoder.finish();
    const language = detectLanguage(name, firstLineOf(decoded)).id;

    // An unchanged tab of the same file is shown as it is; a dirty one does not count, so
    // the file then opens beside it.
    const open = host.docs.find((doc) => !doc.dirty && isDocOf(doc, source.drive, path, name));
    if (open) {
      host.activate(open);
      return open;
    }

    const mtime = entry?.mtime ?? 0;
    const doc: Doc = {
      id: host.seq++,
      name,
      drive: source.drive,
      path: [...path],
      vfs: source,
      encoding: decoded.encoding,
      bom: decoded.bom,
      eol: decoded.eol,
      language,
      manualLanguage: false,
      dirty: false,
      editor: host.makeEditor(),
      mtime,
      replacedBytes: decoded.replaced,
    };
    // Bytes of another length than the date's are not those of the file it dates.
    if (decoded.exact && entry && entry.size === decoder.size) doc.disk = diskImageOf(decoded, decoder.size, entry.id);
    addDocument(host, doc, decoded.known ?? decoded.text);
    addRecent({ drive: source.drive, path: [...path], name });
    return doc;
  } catch (error) {
    reportFailure(host, error);
    return null;
  }
}

/**
 * Opens each file the user picked without the host, in order: a new tab without a file
 * behind it. A file that cannot be read is reported and the next one still opens.
 */
export async function openPickedFiles(host: DocumentsHost, files: readonly File[]): Promise<void> {
  for (const file of files) {
    try {
      const decoded = decodeText(new Uint8Array(await file.arrayBuffer()));
      const doc: Doc = {
        id: host.seq++,
        name: file.name,
        encoding: decoded.encoding,
        bom: decoded.bom,
        eol: decoded.eol,
        language: detectLanguage(file.name, decoded.text).id,
        manualLanguage: false,
        dirty: false,
        editor: host.makeEditor(),
        mtime: 0,
        replacedBytes: decoded.replaced,
      };
      addDocument(host, doc, decoded.text);
    } catch (error) {
      reportFailure(host, error);
    }
  }
}

/**
 * A new, empty document named `name` that saves to folder `path` of `source` (a file named on
 * the command line that does not exist yet). Its language follows the name.
 */
export function openNewFileAt(host: DocumentsHost, source: FileSource, path: readonly string[], name: string): Doc {
  const doc: Doc = {
    id: host.seq++,
    name,
    drive: source.drive,
    path: [...path],
    vfs: source,
    encoding: 'utf-8',
    bom: false,
    eol: '\n',
    language: detectLanguage(name, '').id,
    manualLanguage: false,
    dirty: false,
    editor: host.makeEditor(),
    mtime: 0,
  };
  addDocument(host, doc, '');
  return doc;
}
