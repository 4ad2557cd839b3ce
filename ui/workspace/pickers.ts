// The controller's pickers and prompts: the document's syntax language, its indentation
// unit, the interface language and the tab width.

import { pickList, promptBox } from '../core/dialogs';
import { flagFor } from '../core/flags';
import { currentUiLanguage, switchUiLanguage, translate } from '../core/i18n';
import { uiLanguages } from '../core/ui-languages';
import { detectLanguage, languageById, pickableLanguages } from '../editor/languages';
import type { App } from './app';
import { applyDocLanguage } from './documents';
import { parseTabWidth } from './view-settings';

/** Detects the active document's language again from its name and text, and says which it is. */
export function redetectLanguage(app: App): void {
  const doc = app.active;
  if (!doc) return;
  doc.manualLanguage = false;
  doc.language = detectLanguage(doc.name, doc.editor.lineText(0)).id;
  applyDocLanguage(doc);
  app.updateStatus(doc.editor.status());
  app.toast(translate('Language: {name}', { name: languageById(doc.language).name }));
}

/** Lets the user choose the active document's language by hand. */
export async function languagePicker(app: App): Promise<void> {
  const doc = app.active;
  if (!doc) return;
  const languages = pickableLanguages();
  const start = Math.max(0, languages.findIndex((language) => language.id === doc.language));
  const chosen = await pickList(
    translate('Document language'),
    languages.map((language) => ({ label: language.name, value: language.id })),
    {
      noFilter: true,
      start,
      help: translate('Syntax highlighting follows the document language; it never changes the interface language.'),
    },
  );
  // The document may have been closed while the picker was open.
  if (chosen === null || !app.docs.includes(doc)) return;
  doc.language = chosen;
  doc.manualLanguage = true;
  applyDocLanguage(doc);
  if (app.active === doc) app.updateStatus(doc.editor.status());
}

/** Lets the user choose the active document's indentation unit. */
export async function indentPicker(app: App): Promise<void> {
  const doc = app.active;
  if (!doc) return;
  const units: [string, string][] = [
    ['\t', 'Tabs'],
    ['  ', '2 spaces'],
    ['    ', '4 spaces'],
    ['        ', '8 spaces'],
  ];
  const chosen = await pickList(
    translate('Indentation'),
    units.map(([unit, label]) => ({ label: translate(label), value: unit })),
    { noFilter: true, start: Math.max(0, units.findIndex(([unit]) => unit === doc.editor.indentUnit)) },
  );
  // The document may have been closed while the picker was open.
  if (chosen === null || !app.docs.includes(doc)) return;
  doc.editor.setIndentUnit(chosen);
  if (app.active === doc) app.updateStatus(doc.editor.status());
}

/** Lets the user choose the interface language; a different one restarts the interface. */
export async function interfaceLanguagePicker(restart?: () => void): Promise<void> {
  const inForce = currentUiLanguage();
  const chosen = await pickList(
    translate('Language'),
    uiLanguages.map((language) => ({
      label: language.native,
      hint: language.code === 'en' ? '' : language.name,
      icon: flagFor(language.code),
      value: language.code,
    })),
    {
      noFilter: true,
      start: Math.max(0, uiLanguages.findIndex((language) => language.code === inForce)),
      help: translate('Enter selects; Orveli restarts in that language.'),
      stayOpen: { ok: translate('OK'), cancel: translate('Cancel') },
    },
  );
  if (chosen !== null) switchUiLanguage(chosen, restart);
}

/** Asks for the tab width; an answer that is not a number from 1 to 16 changes nothing. */
export async function tabWidthPicker(app: App): Promise<void> {
  const answer = await promptBox(translate('Tab width'), translate('Spaces per tab:'), String(app.view.tabWidth), { ok: translate('OK') });
  if (answer === null) return;
  const width = parseTabWidth(answer);
  if (width !== null) app.setTabWidth(width);
}
