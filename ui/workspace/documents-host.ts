// The members of the controller that opening and saving files use. `App` has them all; the
// tests of the file operations give a small fake.

import type { Editor, EditorStatus } from '../editor/editor';
import type { KnownText } from '../editor/editor-lines';
import type { PieceText } from '../editor/piece-text';
import { CancelError, errorText } from '../core/errors';
import type { NotificationKind } from '../core/notify';
import type { Doc } from './doc';
import { FALLBACK_INDENT } from './indent-status';

/**
 * The text last loaded or saved. A long file's stays in the pieces it was read in until it is
 * needed whole (`String` of it makes it one string).
 */
export type SavedText = string | PieceText;

/** What the file operations need of the controller. */
export interface DocumentsHost {
  /** Open documents in tab order. */
  readonly docs: Doc[];
  /** The document shown in the editor area. */
  active: Doc | null;
  /** Id counter of documents. */
  seq: number;
  /** Document id to the text last loaded or saved. */
  readonly lastSaved: Map<number, SavedText>;
  /** A new editor with the view settings, wired to the unsaved mark and the status bar. */
  makeEditor(): Editor;
  /** Gives the document's editor its language and line-comment marker. */
  applyDocLanguage(doc: Doc): void;
  /** Shows the document. */
  activate(doc: Doc): void;
  /** Rebuilds the tab row. */
  renderTabs(): void;
  /** Refreshes the window title. */
  updateTitle(): void;
  /** Refreshes the status bar (encoding, line ending and language included). */
  updateStatus(status: EditorStatus): void;
  /** Shows a notification. */
  toast(text: string, kind?: NotificationKind): void;
}

/**
 * Appends a made document with its text as the saved text, and shows it. A long text as its
 * reader knows it (`KnownText`) is shown without being made one string first.
 */
export function addDocument(host: DocumentsHost, doc: Doc, text: string | KnownText): void {
  doc.editor.setValue(text);
  followTextIndent(doc.editor);
  host.applyDocLanguage(doc);
  host.lastSaved.set(doc.id, typeof text === 'string' ? text : text.text);
  host.docs.push(doc);
  host.activate(doc);
  // Assigning the text leaves the caret at its end; a file opens at its first line.
  doc.editor.gotoLine(1);
}

/** Gives `editor` the indentation unit its text's first lines use, else the fallback (tabs). */
export function followTextIndent(editor: Editor): void {
  editor.setIndentUnit(editor.detectIndentUnit() || FALLBACK_INDENT);
}

/** Refreshes the status bar when `doc` is the one shown (its encoding or language changed). */
export function refreshStatusOf(host: DocumentsHost, doc: Doc): void {
  if (host.active === doc) host.updateStatus(doc.editor.status());
}

/** Shows a failure as an error notification; a cancellation stays silent. */
export function reportFailure(host: DocumentsHost, error: unknown): void {
  if (error instanceof CancelError || (error instanceof Error && error.name === 'CancelError')) return;
  host.toast(errorText(error), 'error');
}
