// The Format code command: re-indents the active document and puts the result into its editor
// as one undoable step. A late module with the formatters (see format-feature.ts).

import { translate } from '../core/i18n';
import type { Editor } from './editor';
import { canFormat, formatCode } from './format';
import { languageById } from './languages';

/** The members of the controller that Format code uses. */
export interface FormatApp {
  /** The active document (its editor and language id), or null. */
  readonly active: { readonly editor: Pick<Editor, 'getValue' | 'replaceAll'>; readonly language: string } | null;
  /** The shared view settings; the tab width is the indentation unit. */
  readonly view: { readonly tabWidth: number };
  /** Shows an information notification. */
  toast(text: string): void;
}

/**
 * Formats the active document: nothing without one; a notification when its language has no
 * formatter or the text is already formatted; otherwise the editor's text is replaced as one
 * undoable step (its change callback then updates the modified flag) and the user is told so.
 */
export function formatActive(app: FormatApp): void {
  const doc = app.active;
  if (!doc) return;
  if (!canFormat(doc.language)) {
    app.toast(translate('Code format is not available for {lang} files.', { lang: languageById(doc.language).name }));
    return;
  }
  const text = doc.editor.getValue();
  const formatted = formatCode(text, doc.language, app.view.tabWidth);
  if (formatted === text) {
    app.toast(translate('Code is already formatted.'));
    return;
  }
  doc.editor.replaceAll(formatted);
  app.toast(translate('Code formatted. Press Undo to revert.'));
}
