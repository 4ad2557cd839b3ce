// The "Update available" dialog: version, date, notes and checksum of a newer release, with
// Download, Remind me later and Skip this version.

import sheet from './update.css?inline';
import { addLateSheet } from '../core/late-module';
import { showDialog } from '../core/dialogs';
import { makeElement } from '../core/dom';
import { translate } from '../core/i18n';
import type { UpdateManifest } from './versions';

// A late module: its style joins the page when it is first loaded.
addLateSheet(sheet);

/** At most this many notes are listed. */
const SHOWN_NOTES = 12;

type UpdateAnswer = 'download' | 'remind' | 'skip';

/** What the dialog does with each answer. */
export interface UpdateActions {
  /** Opens the download address; a failure is the routine's own to show. */
  download(url: string): void;
  /** Puts the version off for this run. */
  remind(version: string): void;
  /** Skips the version for good. */
  skip(version: string): void;
}

/** The dialog's body for `manifest`. */
export function updateBody(manifest: UpdateManifest): HTMLElement {
  const notes = manifest.notes && manifest.notes.length > 0 ? manifest.notes.slice(0, SHOWN_NOTES) : null;
  return makeElement(
    'div',
    { cls: 'update' },
    makeElement('div', { cls: 'upd-title', text: translate('Orveli {v} is available', { v: manifest.version }) }),
    manifest.date !== undefined && makeElement('div', { cls: 'muted', text: translate('Released {date}', { date: manifest.date }) }),
    notes && makeElement('ul', { cls: 'upd-notes' }, ...notes.map((note) => makeElement('li', { text: note }))),
    manifest.sha256 !== undefined && makeElement('div', { cls: 'upd-sha muted', text: translate('SHA-256: {sha}', { sha: manifest.sha256 }) }),
  );
}

/**
 * Shows the dialog for `manifest` and returns at once; the answer is acted on when it comes.
 * While any dialog is open nothing is shown: the next check finds the release again.
 */
export function showUpdatePopup(manifest: UpdateManifest, actions: UpdateActions): void {
  if (document.querySelector('.overlay')) return;
  const answer = showDialog<UpdateAnswer>(translate('Update available'), updateBody(manifest), {
    cls: 'upd-dlg',
    buttons: [
      { label: translate('Download update'), value: 'download', primary: true },
      { label: translate('Remind me later'), value: 'remind' },
      { label: translate('Skip this version'), value: 'skip' },
    ],
  });
  void answer.then((choice) => {
    if (choice === 'download') actions.download(manifest.url);
    else if (choice === 'remind') actions.remind(manifest.version);
    else if (choice === 'skip') actions.skip(manifest.version);
  });
}
