// The program's own file browser for Open and Save as: a drive chooser, Up, an editable path
// bar, the current folder's list and, when saving, a file-name field. It only chooses a
// place; it neither reads nor writes files.

import './file-browser.css';
import { invoke, nativeInfo, type Home, type Info } from '../core/bridge';
import { showDialog } from '../core/dialogs';
import { makeElement } from '../core/dom';
import { formatBytes } from '../core/format';
import { translate } from '../core/i18n';
import type { FileSource, SourceMaker } from './file-source';
import { baseCollator, displayPath, driveChoices, hasPosixPaths, parsePathInput, sortEntries, splitPosixInput, type PathInput } from './path-input';

/** How the dialog is opened; every field is optional. */
export interface FileBrowserOptions {
  /** Title; "Save as" in save mode and "Open file" otherwise. */
  title?: string;
  /** Save mode: a file-name field, and the action button saves. */
  save?: boolean;
  /** Text put into the file-name field. */
  defaultName?: string;
}

/** The chosen place: the drive's source, the folder from its root and the file name. */
export interface FileBrowserResult {
  vfs: FileSource;
  path: string[];
  name: string;
}

/** What the dialog needs from the host. */
export interface FileBrowserEnv {
  /** The native information (drives, separator), or null when none was loaded. */
  info: Info | null;
  /** A file source for a drive letter. */
  makeSource: SourceMaker;
  /** The address of an absolute path typed on a system with POSIX paths, or null. */
  locate(path: string): Promise<Home | null>;
}

/** Asks the host where an absolute path lies (`fs_locate`); null when on no known drive. */
export async function locateOnHost(path: string): Promise<Home | null> {
  const [address] = await invoke<(Home | null)[]>('fs_locate', { paths: [path] });
  return address ?? null;
}

/** The environment of the real host, with `makeSource` for its drives. */
export function hostEnv(makeSource: SourceMaker): FileBrowserEnv {
  return { info: nativeInfo(), makeSource, locate: locateOnHost };
}

/** The failure's text form as the list shows it: "Error: " and the host's sentence. */
function failureText(error: unknown): string {
  if (error instanceof Error) return String(error);
  return `Error: ${String(error)}`;
}

/**
 * Shows the file browser and answers the chosen place, or null when it is closed without
 * one. The file need not exist, and a name chosen in one folder stays chosen in another.
 */
export async function fileBrowserDialog(options: FileBrowserOptions, env: FileBrowserEnv): Promise<FileBrowserResult | null> {
  const saveMode = options.save === true;
  const choices = driveChoices(env.info);
  const collator = baseCollator();
  let drive = choices[0]?.id ?? 'C';
  let folder: string[] = [];
  let chosen = '';
  let loadCount = 0;

  const driveSelect = makeElement(
    'select',
    { cls: 'input fb-drive', attrs: { 'aria-label': translate('Drive') } },
    ...choices.map((choice) => makeElement('option', { text: choice.label, attrs: { value: choice.id } })),
  );
  driveSelect.value = drive;
  const upButton = makeElement('button', { cls: 'btn fb-up', text: `↑ ${translate('Up')}`, attrs: { type: 'button' } });
  const pathBar = makeElement('input', {
    cls: 'input fb-path',
    attrs: { type: 'text', spellcheck: 'false', autocomplete: 'off', 'aria-label': translate('Path') },
  });
  const list = makeElement('div', { cls: 'fb-list', attrs: { role: 'listbox', 'aria-label': translate('Files') } });
  const nameField = makeElement('input', { cls: 'input', attrs: { type: 'text', spellcheck: 'false', autocomplete: 'off' } });
  nameField.value = options.defaultName ?? '';
  const nameRow = saveMode ? makeElement('label', { cls: 'fb-name' }, makeElement('span', { text: translate('File name') }), nameField) : null;
  const cancelButton = makeElement('button', { cls: 'btn', text: translate('Cancel'), attrs: { type: 'button' } });
  const actionButton = makeElement('button', { cls: 'btn primary', text: translate(saveMode ? 'Save' : 'Open'), attrs: { type: 'button' } });

  const body = makeElement(
    'div',
    { cls: 'fb' },
    makeElement('div', { cls: 'fb-top' }, driveSelect, upButton),
    pathBar,
    list,
    nameRow,
    makeElement('div', { cls: 'fb-btns' }, cancelButton, actionButton),
  );
  const title = options.title ?? translate(saveMode ? 'Save as' : 'Open file');
  const dialog = showDialog<true>(title, body, { cls: 'fb-dlg', closeX: true });

  const highlight = (row: HTMLElement): void => {
    for (const other of list.querySelectorAll('.fb-row.sel')) other.classList.remove('sel');
    row.classList.add('sel');
  };

  const chooseFile = (name: string): void => {
    chosen = name;
    if (saveMode) nameField.value = name;
  };

  const enter = (next: string[]): void => {
    folder = next;
    void load();
  };

  function row(cls: string, ...children: HTMLElement[]): HTMLElement {
    return makeElement('div', { cls, attrs: { role: 'option' } }, makeElement('span', { cls: 'fb-ico', attrs: { 'aria-hidden': 'true' } }), ...children);
  }

  function parentRow(): HTMLElement {
    const element = row('fb-row dir', makeElement('span', { text: '..' }));
    element.addEventListener('click', () => element.classList.toggle('sel'));
    element.addEventListener('dblclick', () => enter(folder.slice(0, -1)));
    return element;
  }

  function entryRow(name: string, isDir: boolean, size: number): HTMLElement {
    const parts = [makeElement('span', { cls: 'fb-nm', text: name })];
    if (!isDir) parts.push(makeElement('span', { cls: 'fb-sz muted', text: formatBytes(size) }));
    const element = row(isDir ? 'fb-row dir' : 'fb-row', ...parts);
    element.addEventListener('click', () => {
      highlight(element);
      if (!isDir) chooseFile(name);
    });
    element.addEventListener('dblclick', () => {
      if (isDir) {
        enter([...folder, name]);
        return;
      }
      chooseFile(name);
      if (saveMode) nameField.focus();
      else dialog.close(true);
    });
    return element;
  }

  async function load(): Promise<void> {
    const ticket = ++loadCount;
    const shownDrive = drive;
    const shownFolder = [...folder];
    pathBar.value = displayPath(shownDrive, shownFolder, env.info);
    list.replaceChildren(makeElement('div', { cls: 'fb-msg muted', text: translate('Loading...') }));
    let rows: HTMLElement[];
    try {
      const entries = sortEntries(await env.makeSource(shownDrive).list(shownFolder), collator);
      rows = entries.map((entry) => entryRow(entry.name, entry.isDir, entry.size));
      if (shownFolder.length > 0) rows.unshift(parentRow());
    } catch (error) {
      rows = [makeElement('div', { cls: 'fb-msg fb-err', text: translate('Cannot open: {err}', { err: failureText(error) }) })];
    }
    // A listing that arrives after a newer load started is stale.
    if (ticket !== loadCount) return;
    list.replaceChildren(...rows);
    list.scrollTop = 0;
  }

  function goTo(place: PathInput): void {
    drive = place.drive;
    folder = place.path;
    if (place.name) chooseFile(place.name);
    // A drive the chooser does not list leaves it showing no choice.
    driveSelect.value = drive;
    if (driveSelect.value !== drive) driveSelect.selectedIndex = -1;
    void load();
  }

  async function commitPathBar(): Promise<void> {
    const text = pathBar.value;
    if (!text.trim()) return;
    const posix = hasPosixPaths(env.info) ? splitPosixInput(text) : null;
    if (!posix) {
      const place = parsePathInput(text, drive);
      if (place) goTo(place);
      return;
    }
    let address: Home | null;
    try {
      address = await env.locate(posix.folder);
    } catch (error) {
      list.replaceChildren(makeElement('div', { cls: 'fb-msg fb-err', text: translate('Cannot open: {err}', { err: failureText(error) }) }));
      return;
    }
    if (!address) {
      ++loadCount;
      const err = `Error: ${translate('{path} is not on a known drive.', { path: posix.folder })}`;
      list.replaceChildren(makeElement('div', { cls: 'fb-msg fb-err', text: translate('Cannot open: {err}', { err }) }));
      return;
    }
    goTo({ drive: address.drive, path: address.path, name: posix.name });
  }

  function act(): void {
    if (saveMode) {
      const name = nameField.value.trim();
      if (!name) {
        nameField.focus();
        return;
      }
      chosen = name;
      dialog.close(true);
      return;
    }
    if (chosen) dialog.close(true);
  }

  driveSelect.addEventListener('change', () => {
    drive = driveSelect.value;
    folder = [];
    void load();
  });
  upButton.addEventListener('click', () => enter(folder.slice(0, -1)));
  pathBar.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing) return;
    event.preventDefault();
    void commitPathBar();
  });
  pathBar.addEventListener('change', () => void commitPathBar());
  nameField.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing) return;
    event.preventDefault();
    act();
  });
  cancelButton.addEventListener('click', () => dialog.close(null));
  actionButton.addEventListener('click', act);

  void load();
  const answer = await dialog;
  if (answer !== true || !chosen) return null;
  return { vfs: env.makeSource(drive), path: [...folder], name: chosen };
}
