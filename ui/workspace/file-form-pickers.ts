// The pickers of a document's file form, the command rows that open them, and the status
// bar's encoding and line-ending items that open them on a click.

import { pickList } from '../core/dialogs';
import { translate } from '../core/i18n';
import type { App } from './app';
import type { CommandRow } from './command-table';
import { encodingLabel, lineEndingLabel, type EncodingId } from './encoding';
import { changeLineEnding, ENCODINGS, hasFile, LINE_ENDINGS, offeredEncodingOf, reopenWithEncoding, saveWithEncoding } from './file-form';
import type { SaveServices } from './save-flow';
import { visibleName } from '../core/visible-name';

/** Command ids of the file form. */
export const REOPEN_WITH_ENCODING = 'file.reopenWithEncoding';
export const SAVE_WITH_ENCODING = 'file.saveWithEncoding';
export const LINE_ENDINGS_COMMAND = 'file.lineEndings';

// The five encodings under `title`, starting at the document's own.
function pickEncoding(title: string, current: EncodingId): Promise<EncodingId | null> {
  return pickList(
    title,
    ENCODINGS.map((encoding) => ({ label: encodingLabel(encoding, false), value: encoding })),
    { noFilter: true, start: Math.max(0, ENCODINGS.indexOf(current)) },
  );
}

/** "Reopen with encoding": the active document's file read again in the chosen encoding. */
export async function reopenWithEncodingPicker(app: App): Promise<void> {
  const doc = app.active;
  if (!doc) return;
  if (!hasFile(doc)) {
    app.toast(translate('"{name}" has no file to reopen.', { name: visibleName(doc.name) }), 'error');
    return;
  }
  const chosen = await pickEncoding(translate('Reopen with encoding'), offeredEncodingOf(doc));
  // The document may have been closed while the picker was open.
  if (chosen !== null && app.docs.includes(doc)) await reopenWithEncoding(app, doc, chosen);
}

/** "Save with encoding": the active document saved in the chosen encoding. */
export async function saveWithEncodingPicker(app: App, services: SaveServices): Promise<void> {
  const doc = app.active;
  if (!doc) return;
  const chosen = await pickEncoding(translate('Save with encoding'), offeredEncodingOf(doc));
  if (chosen !== null && app.docs.includes(doc)) await saveWithEncoding(app, doc, chosen, services);
}

/** The line endings; the chosen one becomes the active document's. */
export async function lineEndingPicker(app: App): Promise<void> {
  const doc = app.active;
  if (!doc) return;
  const chosen = await pickList(
    translate('Line endings'),
    LINE_ENDINGS.map((eol) => ({ label: lineEndingLabel(eol), value: eol })),
    { noFilter: true, start: Math.max(0, LINE_ENDINGS.indexOf(doc.eol)), help: translate('Every line break of the document becomes this ending when it is saved.') },
  );
  if (chosen !== null && app.docs.includes(doc)) changeLineEnding(app, doc, chosen);
}

/**
 * The click on the status bar's encoding: Reopen or Save with encoding, the first only for a
 * document with a file; with nothing to reopen, the save's list at once.
 */
export async function encodingActions(app: App): Promise<void> {
  const doc = app.active;
  if (!doc) return;
  if (!hasFile(doc)) {
    await app.exec(SAVE_WITH_ENCODING);
    return;
  }
  const id = await pickList(
    translate('Encoding'),
    [
      { label: translate('Reopen with encoding...'), value: REOPEN_WITH_ENCODING },
      { label: translate('Save with encoding...'), value: SAVE_WITH_ENCODING },
    ],
    { noFilter: true },
  );
  if (id !== null) await app.exec(id);
}

/** The rows of the file form: the encodings in the Files menu, the line endings in Config beside the indentation. */
export function fileFormCommands(app: App, services: SaveServices): CommandRow[] {
  return [
    { id: REOPEN_WITH_ENCODING, title: 'Reopen with encoding...', menu: 'Files', run: () => reopenWithEncodingPicker(app) },
    { id: SAVE_WITH_ENCODING, title: 'Save with encoding...', menu: 'Files', run: () => saveWithEncodingPicker(app, services) },
    { id: LINE_ENDINGS_COMMAND, title: 'Line endings...', menu: 'Config', run: () => lineEndingPicker(app) },
  ];
}
