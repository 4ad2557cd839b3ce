// The members of the controller that opening and saving files use. `App` has them all; the
// tests of the file operations give a small fake.

import type { Editor, EditorStatus } from '../editor/editor';
import type { KnownText } from '../editor/editor-lines';
import { CancelError, errorText } from '../core/errors';
import type { NotificationKind } from '../core/notify';
import type { Doc } from './doc';

/** What the file operations need of the controller. */
export interface DocumentsHost {
  /** Open documents in tab order. */
  readonly docs: Doc[];
  /** The document shown in the editor area. */
  active: Doc | null;
  /** Id counter of documents. */
  seq: number;
  /** Document id to the text last loaded or saved. */
  readonly lastSaved: Map<number, string>;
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
 * Appends a made document with its text as the saved text, and shows it. `known`, what the
 * reading learned of a long text, spares the editor work before it shows it.
 */
export function addDocument(host: DocumentsHost, doc: Doc, text: string, known?: KnownText): void {
  doc.editor.setValue(text, known);
  host.applyDocLanguage(doc);
  host.lastSaved.set(doc.id, text);
  host.docs.push(doc);
  host.activate(doc);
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
