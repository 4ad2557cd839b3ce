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
import { visibleName } from '../core/visible-name';

/** How the dialog is opened; every field is optional. */
export interface FileBrowserOptions {
  /** Title; "Save as" in save mode and "Open file" otherwise. */
  title?: string;
  /** Save mode: a file-name field, and the action button saves. */
  save?: boolean;
  /** Text put into the file-name field. */
  defaultName?: string;
  /**
   * Save mode: asked about the chosen place before the dialog closes with it (whether it may
   * be replaced); false keeps the dialog open.
   */
  mayReplace?: (place: FileBrowserResult) => Promise<boolean>;
  /** The folder shown first (a drive the dialog does not offer is ignored). */
  start?: Home;
  /** Folder mode: the action button chooses the folder shown (the answer's name is ""). */
  folder?: boolean;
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

// Numbers the browsers, so that the ids of their rows are unique even when two are open.
let browserCount = 0;

/** How far Page Up and Page Down move the highlight. */
const PAGE_ROWS = 8;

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
  const start = options.start && choices.some((choice) => choice.id === options.start?.drive) ? options.start : null;
  let drive = start?.drive ?? choices[0]?.id ?? 'C';
  let folder: string[] = start ? [...start.path] : [];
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
  // In the Tab order like any scrolling region: the arrows move the highlight, Enter opens,
  // and assistive technology follows the highlighted row through `aria-activedescendant`.
  const listId = `fb-list-${++browserCount}`;
  const list = makeElement('div', { cls: 'fb-list', attrs: { id: listId, role: 'listbox', 'aria-label': translate('Files'), tabindex: '0' } });
  const nameField = makeElement('input', { cls: 'input', attrs: { type: 'text', spellcheck: 'false', autocomplete: 'off' } });
  nameField.value = options.defaultName ?? '';
  const nameRow = saveMode ? makeElement('label', { cls: 'fb-name' }, makeElement('span', { text: translate('File name') }), nameField) : null;
  const cancelButton = makeElement('button', { cls: 'btn', text: translate('Cancel'), attrs: { type: 'button' } });
  const folderMode = options.folder === true && !saveMode;
  const actionButton = makeElement('button', {
    cls: 'btn primary',
    text: translate(saveMode ? 'Save' : folderMode ? 'Choose this folder' : 'Open'),
    attrs: { type: 'button' },
  });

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

  // What Enter and a double click on each row of the current listing do.
  const openers = new WeakMap<Element, () => void>();
  let rowCount = 0;

  const highlight = (row: HTMLElement): void => {
    for (const other of list.querySelectorAll('.fb-row.sel')) {
      other.classList.remove('sel');
      other.setAttribute('aria-selected', 'false');
    }
    row.classList.add('sel');
    row.setAttribute('aria-selected', 'true');
    list.setAttribute('aria-activedescendant', row.id);
    row.scrollIntoView?.({ block: 'nearest' });
  };

  const chooseFile = (name: string): void => {
    chosen = name;
    if (saveMode) nameField.value = name;
  };

  const enter = (next: string[]): void => {
    folder = next;
    void load();
  };

  function row(cls: string, open: () => void, ...children: HTMLElement[]): HTMLElement {
    const element = makeElement(
      'div',
      { cls, attrs: { id: `${listId}-${++rowCount}`, role: 'option', 'aria-selected': 'false' } },
      makeElement('span', { cls: 'fb-ico', attrs: { 'aria-hidden': 'true' } }),
      ...children,
    );
    openers.set(element, open);
    element.addEventListener('dblclick', open);
    return element;
  }

  function parentRow(): HTMLElement {
    const element = row('fb-row dir', () => enter(folder.slice(0, -1)), makeElement('span', { text: '..' }));
    element.addEventListener('click', () => highlight(element));
    return element;
  }

  function entryRow(name: string, isDir: boolean, size: number): HTMLElement {
    const parts = [makeElement('span', { cls: 'fb-nm', text: visibleName(name) })];
    if (!isDir) parts.push(makeElement('span', { cls: 'fb-sz muted', text: formatBytes(size) }));
    const open = (): void => {
      if (isDir) {
        enter([...folder, name]);
        return;
      }
      chooseFile(name);
      if (saveMode) nameField.focus();
      else dialog.close(true);
    };
    const element = row(isDir ? 'fb-row dir' : 'fb-row', open, ...parts);
    element.addEventListener('click', () => {
      highlight(element);
      if (!isDir) chooseFile(name);
    });
    return element;
  }

  async function load(): Promise<void> {
    const ticket = ++loadCount;
    const shownDrive = drive;
    const shownFolder = [...folder];
    pathBar.value = displayPath(shownDrive, shownFolder, env.info);
    list.removeAttribute('aria-activedescendant');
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

  // Set while the chosen place is being asked about; the action waits for the answer.
  let asking = false;

  async function act(): Promise<void> {
    if (asking) return;
    if (saveMode) {
      const name = nameField.value.trim();
      if (!name) {
        nameField.focus();
        return;
      }
      chosen = name;
      if (options.mayReplace) {
        asking = true;
        let agreed: boolean;
        try {
          agreed = await options.mayReplace({ vfs: env.makeSource(drive), path: [...folder], name });
        } finally {
          asking = false;
        }
        if (!agreed) {
          nameField.focus();
          return;
        }
      }
      dialog.close(true);
      return;
    }
    if (folderMode) {
      chosen = '';
      dialog.close(true);
      return;
    }
    if (chosen) dialog.close(true);
  }

  list.addEventListener('keydown', (event) => {
    const rows = [...list.querySelectorAll<HTMLElement>('.fb-row')];
    if (rows.length === 0 || event.isComposing) return;
    const at = rows.findIndex((element) => element.classList.contains('sel'));
    const step = (to: number): void => {
      const target = rows[Math.max(0, Math.min(to, rows.length - 1))]!;
      // Moving onto a file chooses it, as a click does.
      target.click();
    };
    switch (event.key) {
      case 'ArrowDown':
        step(at + 1);
        break;
      case 'ArrowUp':
        step(at < 0 ? 0 : at - 1);
        break;
      case 'PageDown':
        step(at + PAGE_ROWS);
        break;
      case 'PageUp':
        step(at - PAGE_ROWS);
        break;
      case 'Home':
        step(0);
        break;
      case 'End':
        step(rows.length - 1);
        break;
      case 'Enter':
        if (at < 0) return;
        openers.get(rows[at]!)?.();
        break;
      case 'Backspace':
        if (folder.length === 0) return;
        enter(folder.slice(0, -1));
        break;
      default:
        return;
    }
    // A key the list used is not the dialog's too (Enter would press its focused button).
    event.preventDefault();
    event.stopPropagation();
  });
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
    void act();
  });
  cancelButton.addEventListener('click', () => dialog.close(null));
  actionButton.addEventListener('click', () => void act());

  void load();
  const answer = await dialog;
  if (answer !== true || (!chosen && !folderMode)) return null;
  return { vfs: env.makeSource(drive), path: [...folder], name: chosen };
}
