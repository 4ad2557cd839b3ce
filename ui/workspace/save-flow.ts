// Saving documents: Save, Save as, the write with its modification-time check, and the
// download that stands in for saving when there is no host.
//
//   Save ──> has a file? ──no──> Save as
//              │ yes
//              v
//   Save as ──> host? ──no──> download the bytes (the tab stays dirty; counts as not saved)
//                │ yes
//                v
//              file browser "Save as" ──cancel──> not saved
//                │ a name that would replace another file (one that exists, or one
//                │ another tab holds): "Replace file" ──Cancel──> back to the browser
//                │ folder and name chosen: the record takes the new file at once,
//                │ language detected again from the new name
//                v
//   saveDoc: bytes read as U+FFFD when opened? ──> "Save anyway", or Cancel ──> not saved
//              ──> characters Windows-1252 lacks? ──> save as UTF-8, or Cancel ──> not saved
//              ──> encode the text taken now, piece by piece while the pieces travel
//                  ──> chunked write (new mtime = now) over the file only if its mtime is
//                      still the known one; a large file the page knows exactly (and whose
//                      host id it holds) keeps its unchanged start and end, only the rest
//                      travels; a write whose partial file the host lost starts again
//                     ├─ file changed ──> "File changed" ──Cancel──> not saved
//                     │                     └─ Overwrite ──> the same write, unconditional
//                     ├─ fails ──> error notification, still dirty, not saved
//                     └─ done ──> lastSaved = written text, dirty recomputed, mtime from the
//                                 write's answer (or a stat), tabs, title, "Saved {name}", saved

import type { Entry } from '../core/bridge';
import { choiceBox, confirmBox } from '../core/dialogs';
import { FileChangedError, PartialLostError } from '../core/errors';
import { translate } from '../core/i18n';
import { detectLanguage } from '../editor/languages';
import { isDirty, type Doc } from './doc';
import { refreshStatusOf, reportFailure, type DocumentsHost } from './documents-host';
import { CHUNK_SIZE } from '../core/native-fs';
import { encodingLabel } from './encoding';
import { characterAt, encodeText, encodeTextPieces, firstUnencodable, type SourceText } from './text-encode';
import { askBeforeReplacing, isOwnFile } from './replace-question';
import { keepingWrite, type DiskImage } from './save-delta';
import { isFileSource, type FileSource } from './file-source';
import { visibleName } from '../core/visible-name';

/** What the Save as file browser answers: a drive's source, a folder and a file name. */
export interface SaveTarget {
  vfs: FileSource;
  path: string[];
  name: string;
}

/** How saving reaches the outside: the host's presence, the file browser and the download. */
export interface SaveServices {
  isNative(): boolean;
  /**
   * The file browser in save mode with `defaultName`; null when cancelled. A place chosen
   * there is answered only when `mayReplace` agrees to it; otherwise the browser stays open.
   */
  browseForSave(defaultName: string, mayReplace: (target: SaveTarget) => Promise<boolean>): Promise<SaveTarget | null>;
  /** Hands bytes to the platform as a download named `name`. */
  download(bytes: Uint8Array, name: string): void;
}

/** How long a download's temporary address is kept before it is released. */
const DOWNLOAD_RELEASE_MS = 30_000;

/**
 * Offers `bytes` as a download named `name` (content type text/plain): a temporary object
 * address behind a hidden link that is clicked and removed; the address is released 30
 * seconds later, when the download has surely started.
 */
export function download(bytes: Uint8Array, name: string, doc: Document = document): void {
  const address = URL.createObjectURL(new Blob([bytes as Uint8Array<ArrayBuffer>], { type: 'text/plain' }));
  const link = doc.createElement('a');
  link.href = address;
  link.download = name;
  link.hidden = true;
  doc.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(address), DOWNLOAD_RELEASE_MS);
}

/**
 * Bytes that the file's encoding could not read were put into the text as U+FFFD when it
 * was opened; writing the text writes that character in their place, and the original
 * bytes are gone. The user agrees first. True to go on.
 */
async function agreesToReplacedBytes(doc: Doc): Promise<boolean> {
  if (!doc.replacedBytes) return true;
  return confirmBox(
    translate('Unreadable bytes'),
    translate('"{name}" held bytes that could not be read as {encoding}. They are shown as "\uFFFD", and saving replaces them for good. Save anyway?', {
      name: visibleName(doc.name),
      encoding: encodingLabel(doc.encoding, doc.bom),
    }),
    translate('Save anyway'),
    true,
  );
}

/** The form a file is written in. */
export type FileForm = Pick<Doc, 'encoding' | 'bom' | 'eol'>;

/** The form `doc` is saved in unless the user names another. */
export function formToSave(doc: Doc): FileForm {
  return { encoding: doc.encoding, bom: doc.bom, eol: doc.eol };
}

/**
 * The questions asked before `text` of `doc` is written anywhere in `form` (which may become
 * UTF-8); true when both agree.
 */
async function mayWrite(doc: Doc, text: SourceText, form: FileForm): Promise<boolean> {
  return (await agreesToReplacedBytes(doc)) && (await encodingHolds(doc, text, form));
}

/**
 * Makes sure the encoding of `form` can hold `text`. Windows-1252 lacks most characters of
 * other scripts, and writing them would lose them for good, so the user chooses between
 * saving as UTF-8 (`form` changes, and the document's encoding with it once written) and not
 * saving. True to go on.
 */
async function encodingHolds(doc: Doc, text: SourceText, form: FileForm): Promise<boolean> {
  const at = firstUnencodable(text, form.encoding);
  if (at < 0) return true;
  const character = characterAt(text, at);
  const answer = await choiceBox<'utf-8'>(
    translate('Characters not in Windows-1252'),
    translate('"{name}" holds characters that Windows-1252 cannot store, such as "{char}". Save it as UTF-8 instead?', {
      name: visibleName(doc.name),
      char: character,
    }),
    [
      { label: translate('Save as UTF-8'), value: 'utf-8', primary: true },
      { label: translate('Cancel'), value: null },
    ],
  );
  if (answer !== 'utf-8') return false;
  form.encoding = 'utf-8';
  form.bom = false;
  return true;
}

/**
 * Writes `doc` to its file, in its own form or in `wanted` (which it takes once written);
 * answers true when the file was written. Without a file it does nothing. A file changed by
 * another program since it was opened or saved is overwritten only after the user agrees;
 * any failure is an error notification and keeps the document dirty.
 */
export function saveDoc(host: DocumentsHost, doc: Doc, wanted?: FileForm): Promise<boolean> {
  // A save asked for while one of the same document is under way waits for it: started at
  // once, it would know the file's time from before that write and ask whether another
  // program changed the file.
  const before = savesUnderWay.get(doc);
  const save = (before ? before.catch(() => false) : Promise.resolve(false)).then(() => saveDocNow(host, doc, wanted));
  savesUnderWay.set(doc, save);
  const done = (): void => {
    if (savesUnderWay.get(doc) === save) savesUnderWay.delete(doc);
  };
  save.then(done, done);
  return save;
}

const savesUnderWay = new WeakMap<Doc, Promise<boolean>>();

async function saveDocNow(host: DocumentsHost, doc: Doc, wanted?: FileForm): Promise<boolean> {
  const source = doc.vfs;
  if (!isFileSource(source) || !doc.path) return false;
  const where = [...doc.path, doc.name];
  try {
    // The text of this moment is what gets written; typing during the write keeps the mark.
    // A long text is read chunk by chunk as it is encoded, never made one string.
    const text = doc.editor.snapshot();
    const form = { ...(wanted ?? formToSave(doc)) };
    if (!(await mayWrite(doc, text, form))) return false;
    let answered: Entry | null;
    try {
      const writing = writeText(source, where, text, form, doc.mtime !== 0 ? doc.mtime : null, doc.disk);
      // Compared while the bytes travel: asked again once they are written, the editor then
      // compares only what was typed meanwhile.
      doc.editor.differsFrom(text);
      answered = await writing;
    } catch (error) {
      if (!(error instanceof FileChangedError)) throw error;
      const overwrite = await confirmBox(
        translate('File changed'),
        translate('"{name}" was changed by another program. Overwrite it?', { name: visibleName(doc.name) }),
        translate('Overwrite'),
        true,
      );
      if (!overwrite) return false;
      answered = await writeText(source, where, text, form, null);
    }
    // A host that does not answer the new file's entry is asked for it.
    const written = answered ?? (await source.stat(where).catch(() => null));

    // The file now holds the replacement characters themselves.
    doc.replacedBytes = false;
    doc.encoding = form.encoding;
    doc.bom = form.bom;
    // A line ending chosen while the bytes travelled is still to be saved.
    if (doc.eol === form.eol) delete doc.savedEol;
    else doc.savedEol = form.eol;
    host.lastSaved.set(doc.id, text);
    doc.dirty = isDirty(doc, doc.editor.differsFrom(text));
    doc.mtime = written?.mtime ?? 0;
    doc.disk = written ? { text, size: written.size, ...(written.id === undefined ? {} : { id: written.id }), ...form } : undefined;
    host.renderTabs();
    host.updateTitle();
    refreshStatusOf(host, doc);
    host.toast(translate('Saved {name}', { name: visibleName(doc.name) }));
    return true;
  } catch (error) {
    reportFailure(host, error);
    return false;
  }
}

/** How often a write whose partial file the host lost is started again. */
const RESTARTS = 2;

// Runs a chunked write, and runs it again from its first chunk when the host reports that the
// partial file of its earlier chunks is gone (nothing was written then).
async function fromTheFirstChunk(write: () => Promise<Entry | null>): Promise<Entry | null> {
  for (let attempt = 0; ; attempt++) {
    try {
      return await write();
    } catch (error) {
      if (!(error instanceof PartialLostError) || attempt >= RESTARTS) throw error;
    }
  }
}

/**
 * Writes `text` in `form` to `where`, dated now. With `date`, the file's known modification
 * time, it goes only over that very file (`FileChangedError` otherwise), so no stat is needed
 * before it; when the page also knows the file's bytes and host id (`disk`), what did not
 * change stays.
 */
export async function writeText(
  source: FileSource,
  where: string[],
  text: SourceText,
  form: Omit<DiskImage, 'text' | 'size'>,
  date: number | null,
  disk?: DiskImage,
): Promise<Entry | null> {
  const now = Date.now();
  const writeWhole = () =>
    fromTheFirstChunk(() =>
      source.writeChunks(where, encodeTextPieces(text, form.encoding, form.bom, form.eol, CHUNK_SIZE), now, date === null ? {} : { known: { mtime: date } }),
    );
  // The id proves the file is the one whose bytes the page knows: size and time alone do not
  // (a program may rewrite a file and keep both).
  const id = disk?.id;
  let keeping = date !== null && disk && id !== undefined ? keepingWrite(disk, text, form, CHUNK_SIZE) : null;
  if (date === null || !disk || !keeping) return writeWhole();
  const keepingOnce = () => {
    // A write started again needs its chunks again.
    const chunks = (keeping ?? keepingWrite(disk, text, form, CHUNK_SIZE)!).chunks;
    keeping = null;
    return source.writeChunks(where, chunks, now, { known: { mtime: date, size: disk.size, id } });
  };
  // Whatever makes keeping fail (the file changed after all) cannot make the whole write
  // wrong; that write asks again whether the file is the known one.
  return fromTheFirstChunk(keepingOnce).catch(writeWhole);
}

/**
 * Save as for `doc`. With the host: the file browser, then the document takes the chosen
 * file (kept even when the write fails, so the next Save goes there), its language is
 * detected again from the new name, and it is written. Without the host: a download of the
 * encoded text, after which the document stays as it was. True only when a file was written.
 */
export async function saveDocAs(host: DocumentsHost, doc: Doc, services: SaveServices, wanted?: FileForm): Promise<boolean> {
  if (!services.isNative()) {
    const text = doc.editor.snapshot();
    const form = { ...(wanted ?? formToSave(doc)) };
    if (!(await mayWrite(doc, text, form))) return false;
    services.download(encodeText(text, form.encoding, form.bom, form.eol), doc.name || 'untitled.txt');
    return false;
  }
  let replaced: Entry | null = null;
  const target = await services.browseForSave(doc.name, async (place) => {
    const answer = await askBeforeReplacing(host.docs, doc, place);
    replaced = answer.replaced;
    return answer.agreed;
  });
  if (!target) return false;
  // Saved over its own file, the document keeps its known time, so a change by another
  // program still asks. Another file the user agreed to replace is known from now on as it
  // was when asked; a new file has no time to check.
  if (!isOwnFile(doc, target)) doc.mtime = (replaced as Entry | null)?.mtime ?? 0;
  doc.vfs = target.vfs;
  doc.disk = undefined;
  doc.drive = target.vfs.drive;
  doc.path = [...target.path];
  doc.name = target.name;
  // The content's part of the detection reads the first line alone.
  doc.language = detectLanguage(doc.name, doc.editor.lineText(0)).id;
  doc.manualLanguage = false;
  host.applyDocLanguage(doc);
  host.renderTabs();
  host.updateTitle();
  refreshStatusOf(host, doc);
  return saveDoc(host, doc, wanted);
}

/** Saves `doc` the way the Save command does (in `wanted`, when given): to its file, or through Save as. */
export function saveLikeSaveCommand(host: DocumentsHost, doc: Doc, services: SaveServices, wanted?: FileForm): Promise<boolean> {
  return isFileSource(doc.vfs) && doc.path ? saveDoc(host, doc, wanted) : saveDocAs(host, doc, services, wanted);
}

/** The Save command: the active document to its file, or through Save as. */
export async function saveActive(host: DocumentsHost, services: SaveServices): Promise<void> {
  if (host.active) await saveLikeSaveCommand(host, host.active, services);
}

/** The Save as command for the active document. */
export async function saveActiveAs(host: DocumentsHost, services: SaveServices): Promise<void> {
  if (host.active) await saveDocAs(host, host.active, services);
}
