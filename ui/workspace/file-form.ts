// The form of a document's file chosen by hand: reading the file again in an encoding the user
// names, saving it in another encoding, and converting its line endings.
//
//   Reopen with E: no file ──> "has no file to reopen"
//                  unsaved changes ──> "Reopen" or Cancel
//                  read the bytes again ──> decode them as E ──> the text, form and saved text
//                  of the document are those of the file as read now (not dirty)
//   Save with E:   Windows-1252 lacks a character of the text ──> refused, nothing changes
//                  the ordinary save (Save as without a file) in E with E's mark;
//                  the document takes E only once the file is written
//   Line ending L: the document's ending becomes L; it is an unsaved change until saved (or
//                  until the saved ending is chosen again)

import { confirmBox } from '../core/dialogs';
import { translate } from '../core/i18n';
import { visibleName } from '../core/visible-name';
import { isDirty, type Doc } from './doc';
import { refreshStatusOf, reportFailure, type DocumentsHost } from './documents-host';
import { decodeTextAs, encodingLabel, type EncodingId, type LineEnding } from './encoding';
import { characterAt, firstUnencodable } from './text-encode';
import { isFileSource } from './file-source';
import { ReadProgress } from './read-progress';
import { saveLikeSaveCommand, type FileForm, type SaveServices } from './save-flow';

/** The encodings offered, in the order of their labels: UTF-8, UTF-8 BOM, UTF-16 LE, UTF-16 BE, Windows-1252. */
export const ENCODINGS: readonly EncodingId[] = ['utf-8', 'utf-8-bom', 'utf-16le', 'utf-16be', 'latin1'];

/** The line endings offered: LF, CRLF, CR. */
export const LINE_ENDINGS: readonly LineEnding[] = ['\n', '\r\n', '\r'];

/** The documents layer and the notice that a document's text or form changed. */
export type FormHost = DocumentsHost & { notifyEdited(doc: Doc): void };

/** True when `doc` was read from a file it can be read from again. */
export function hasFile(doc: Doc): boolean {
  return isFileSource(doc.vfs) && doc.path !== undefined;
}

/** The form `doc` is written in when saved with `encoding`: the mark that encoding demands, its own line ending. */
export function formWithEncoding(doc: Pick<Doc, 'eol'>, encoding: EncodingId): FileForm {
  return { encoding, bom: encoding === 'utf-8-bom' || encoding === 'utf-16le' || encoding === 'utf-16be', eol: doc.eol };
}

/** The offered encoding that `doc`'s label names (a UTF-8 document with a mark is "UTF-8 BOM"). */
export function offeredEncodingOf(doc: Pick<Doc, 'encoding' | 'bom'>): EncodingId {
  return doc.encoding === 'utf-8' && doc.bom ? 'utf-8-bom' : doc.encoding;
}

function joined(pieces: readonly Uint8Array[]): Uint8Array {
  if (pieces.length === 1) return pieces[0]!;
  const all = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
  pieces.reduce((at, piece) => (all.set(piece, at), at + piece.length), 0);
  return all;
}

/**
 * Reads `doc`'s file again and decodes it as `encoding` (see `decodeTextAs` for a mark that
 * does not fit). Unsaved changes are given up only after the user agrees. The caret stays on
 * its line and the view where it was. Answers true when the document was reopened.
 */
export async function reopenWithEncoding(host: FormHost, doc: Doc, encoding: EncodingId): Promise<boolean> {
  const source = doc.vfs;
  if (!isFileSource(source) || !doc.path) {
    host.toast(translate('"{name}" has no file to reopen.', { name: visibleName(doc.name) }), 'error');
    return false;
  }
  if (
    doc.dirty &&
    !(await confirmBox(translate('Unsaved changes'), translate('Reopening "{name}" discards its unsaved changes.', { name: visibleName(doc.name) }), translate('Reopen'), true))
  ) {
    return false;
  }
  const where = [...doc.path, doc.name];
  try {
    // Dated before the bytes are read: a change made meanwhile leaves the date older, so saving asks.
    const entry = await source.stat(where);
    const pieces: Uint8Array[] = [];
    const progress = new ReadProgress(doc.name, entry?.size ?? 0);
    try {
      await source.readPieces(
        where,
        (piece) => {
          pieces.push(piece);
          progress.advance(piece.length);
        },
        progress.cancelled,
      );
    } finally {
      progress.finish();
    }
    // Closed while its file was read.
    if (!host.docs.includes(doc)) return false;
    const bytes = joined(pieces);
    const decoded = decodeTextAs(bytes, encoding);
    const { line } = doc.editor.status();
    const top = doc.editor.topLine();
    doc.editor.setValue(decoded.text);
    doc.encoding = decoded.encoding;
    doc.bom = decoded.bom;
    doc.eol = decoded.eol;
    delete doc.savedEol;
    if (decoded.replaced) doc.replacedBytes = true;
    else delete doc.replacedBytes;
    doc.mtime = entry?.mtime ?? 0;
    // What the file holds is known exactly only when the text encodes back to these bytes.
    if (decoded.exact && entry && entry.size === bytes.length) {
      doc.disk = { text: decoded.text, size: bytes.length, ...(entry.id === undefined ? {} : { id: entry.id }), encoding: decoded.encoding, bom: decoded.bom, eol: decoded.eol };
    } else delete doc.disk;
    host.lastSaved.set(doc.id, decoded.text);
    doc.dirty = false;
    if (host.active === doc) {
      doc.editor.gotoLine(line);
      doc.editor.scrollToLine(top);
    }
    host.renderTabs();
    host.updateTitle();
    refreshStatusOf(host, doc);
    host.toast(translate('Reopened {name} as {encoding}', { name: visibleName(doc.name), encoding: encodingLabel(doc.encoding, doc.bom) }));
    return true;
  } catch (error) {
    reportFailure(host, error);
    return false;
  }
}

/**
 * Saves `doc` as the Save command does, but in `encoding` with the mark it demands; the
 * document keeps that encoding once the file is written. A text that Windows-1252 cannot
 * hold is not saved in it: the user is told which character, and nothing changes. Answers
 * true when a file was written.
 */
export async function saveWithEncoding(host: DocumentsHost, doc: Doc, encoding: EncodingId, services: SaveServices): Promise<boolean> {
  const text = doc.editor.snapshot();
  const at = firstUnencodable(text, encoding);
  if (at >= 0) {
    host.toast(
      translate('"{name}" was not saved: Windows-1252 cannot store characters it holds, such as "{char}".', {
        name: visibleName(doc.name),
        char: characterAt(text, at),
      }),
      'error',
    );
    return false;
  }
  return saveLikeSaveCommand(host, doc, services, formWithEncoding(doc, encoding));
}

/**
 * Gives `doc` the line ending `eol`: every line break of its text is written as `eol` from the
 * next save on. Until then the document has unsaved changes, unless `eol` is the ending its
 * file already has.
 */
export function changeLineEnding(host: FormHost, doc: Doc, eol: LineEnding): void {
  if (eol === doc.eol) return;
  const saved = doc.savedEol ?? doc.eol;
  if (eol === saved) delete doc.savedEol;
  else doc.savedEol = saved;
  doc.eol = eol;
  doc.dirty = isDirty(doc, doc.editor.differsFrom(host.lastSaved.get(doc.id) ?? ''));
  // The kept session learns of it as of an edit.
  host.notifyEdited(doc);
  host.renderTabs();
  host.updateTitle();
  refreshStatusOf(host, doc);
}
