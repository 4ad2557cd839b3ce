// The document record (one per tab) and the closed-tab list, with the pure rules of the tab
// row: which tab becomes active after a close, how the closed list is bounded.

import type { Editor } from '../editor/editor';
import type { EncodingId, LineEnding } from './encoding';
import type { DiskImage } from './save-delta';
import { visibleName } from '../core/visible-name';

/** The file source of a drive through which a document is read and written. */
export interface DocFileSource {
  /** Drive letter, one upper-case letter. */
  readonly drive: string;
}

/** One open document: its tab, its editor and the file behind it, if any. */
export interface Doc {
  /** Unique for the life of the page. */
  id: number;
  /** File name without folder, as the tab shows it. */
  name: string;
  /** Drive letter of the file; absent for a new document. */
  drive?: string;
  /** Folder names from the drive's root down to the file's folder. */
  path?: string[];
  /** The file source of the drive. */
  vfs?: DocFileSource;
  encoding: EncodingId;
  bom: boolean;
  eol: LineEnding;
  /** Id of the syntax language. */
  language: string;
  /** True once the user picked the language by hand. */
  manualLanguage: boolean;
  /** The editor's text differs from the text last loaded or saved. */
  dirty: boolean;
  editor: Editor;
  /** Modification time of the file when last opened or saved; 0 when not known. */
  mtime: number;
  /**
   * True while the text holds U+FFFD where the file had bytes its encoding could not read:
   * saving would lose those bytes, so it asks first.
   */
  replacedBytes?: boolean;
  /** The bytes the file holds, when the page knows them exactly (read or written by it). */
  disk?: DiskImage;
  /**
   * The line ending of the text last loaded or saved, while the user has chosen another one
   * (`eol`) that is not saved yet: the document then has unsaved changes whatever its text.
   */
  savedEol?: LineEnding;
}

/** Whether `doc` has unsaved changes, given whether its text differs from the saved text. */
export function isDirty(doc: Pick<Doc, 'savedEol'>, textDiffers: boolean): boolean {
  return textDiffers || doc.savedEol !== undefined;
}

/** The fields of a document that a closed tab keeps, to make it again. */
export type DocCopy = Omit<Doc, 'id' | 'editor' | 'dirty'> & { dirty: false };

/** A closed tab: its name, its text at closing and a copy of its record. */
export interface ClosedTab {
  name: string;
  text: string;
  doc: DocCopy;
}

/** How many closed tabs are remembered. */
export const CLOSED_TAB_LIMIT = 20;

/** What a document is apart from its place and text: its name and the form of its file. */
export type DocForm = Pick<Doc, 'name' | 'encoding' | 'bom' | 'eol' | 'language' | 'manualLanguage' | 'mtime'>;

/** The form of `doc`, to be kept beside its text (a closed tab, a kept session). */
export function formOf(doc: Doc): DocForm {
  const { name, encoding, bom, eol, language, manualLanguage, mtime } = doc;
  return { name, encoding, bom, eol, language, manualLanguage, mtime };
}

/** The closed-tab entry for `doc` with the editor's `text` at the moment of closing. */
export function closedTabOf(doc: Doc, text: string): ClosedTab {
  const copy: DocCopy = { ...formOf(doc), dirty: false };
  if (doc.drive !== undefined) copy.drive = doc.drive;
  if (doc.path !== undefined) copy.path = [...doc.path];
  if (doc.vfs !== undefined) copy.vfs = doc.vfs;
  if (doc.replacedBytes) copy.replacedBytes = true;
  return { name: doc.name, text, doc: copy };
}

/** Appends `entry` to `closed`, dropping the oldest entries beyond the limit. */
export function rememberClosed(closed: ClosedTab[], entry: ClosedTab): void {
  closed.push(entry);
  while (closed.length > CLOSED_TAB_LIMIT) closed.shift();
}

/**
 * The index, in the list left after removing the tab at `removedAt`, of the tab to activate:
 * the one that was to its right, else the one before it; -1 when no tab is left.
 */
export function successorIndex(removedAt: number, remaining: number): number {
  if (remaining === 0) return -1;
  return Math.min(removedAt, remaining - 1);
}

/** The tab's text: "* " before the name of a document with unsaved changes. */
export function tabLabel(doc: Pick<Doc, 'name' | 'dirty'>): string {
  return doc.dirty ? `* ${visibleName(doc.name)}` : visibleName(doc.name);
}
