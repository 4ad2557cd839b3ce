// The list of recently opened files: newest first, at most 20, each file once, kept in the
// setting `recent` so that it survives a restart; and the picker that reopens one of them.

import type { Info } from '../core/bridge';
import { pickList, type PickItem } from '../core/dialogs';
import { translate } from '../core/i18n';
import { readSetting, writeSetting } from '../core/settings';
import { displayPath } from './path-input';
import { visibleName } from '../core/visible-name';

/** One recently opened file. */
export interface RecentFile {
  /** Drive letter. */
  drive: string;
  /** Folder names from the drive's root down to the file's folder. */
  path: string[];
  /** File name. */
  name: string;
}

/** How many recent files are kept. */
export const RECENT_LIMIT = 20;

/** True when both entries name the same file (drive, folders and name; case counts). */
export function sameFile(a: RecentFile, b: RecentFile): boolean {
  return a.drive === b.drive && a.name === b.name && a.path.join('/') === b.path.join('/');
}

/** The list with `entry` first, any older entry for the same file dropped, cut to the limit. */
export function withRecent(list: readonly RecentFile[], entry: RecentFile): RecentFile[] {
  const copy: RecentFile = { drive: entry.drive, path: [...entry.path], name: entry.name };
  return [copy, ...list.filter((other) => !sameFile(other, entry))].slice(0, RECENT_LIMIT);
}

function isRecentFile(value: unknown): value is RecentFile {
  const entry = value as Partial<RecentFile> | null;
  return (
    typeof entry === 'object' &&
    entry !== null &&
    typeof entry.drive === 'string' &&
    typeof entry.name === 'string' &&
    entry.name !== '' &&
    Array.isArray(entry.path) &&
    entry.path.every((part) => typeof part === 'string')
  );
}

/** The stored list; damaged entries are left out, and an unreadable setting gives none. */
export function readRecentFiles(): RecentFile[] {
  return readSetting('recent')
    .filter(isRecentFile)
    .slice(0, RECENT_LIMIT)
    .map((entry) => ({ drive: entry.drive, path: [...entry.path], name: entry.name }));
}

/** The recent-files list of the page, read once and written back after every change. */
export class RecentFiles {
  private entries: RecentFile[];

  constructor(entries: RecentFile[] = readRecentFiles()) {
    this.entries = entries;
  }

  /** The entries, newest first. */
  get list(): readonly RecentFile[] {
    return this.entries;
  }

  /** Puts `entry` first (once) and stores the list. */
  add(entry: RecentFile): void {
    this.entries = withRecent(this.entries, entry);
    writeSetting('recent', this.entries);
  }
}

/** The picker's rows: the file name, with its folder written as a path as the hint. */
export function recentItems(list: readonly RecentFile[], info: Info | null): PickItem<number>[] {
  return list.map((entry, at) => ({ label: visibleName(entry.name), hint: displayPath(entry.drive, entry.path, info), value: at }));
}

/**
 * Shows the recent files and opens the chosen one with `open`; says "No recent files." when
 * there are none. An entry whose file has gone stays in the list (opening it fails loudly).
 */
export async function recentPicker(
  recent: RecentFiles,
  info: Info | null,
  toast: (text: string) => void,
  open: (entry: RecentFile) => Promise<unknown>,
): Promise<void> {
  const list = recent.list;
  if (list.length === 0) {
    toast(translate('No recent files.'));
    return;
  }
  const at = await pickList(translate('Recent files'), recentItems(list, info), { placeholder: translate('Filter...') });
  if (at === null) return;
  const entry = list[at];
  if (entry) await open(entry);
}
