// The pure side of the file browser: reading what the user typed into the path bar, the
// drive list, the order of a folder's entries and the way a folder is written as a path.
// Nothing here touches the page or the host.

import type { Entry, Info } from '../core/bridge';

/** A place the path bar names: a drive, the folders below its root and maybe a file name. */
export interface PathInput {
  /** Drive letter, upper case. */
  drive: string;
  /** Folder names from the drive's root down. */
  path: string[];
  /** The file name, or "" when the text named a folder. */
  name: string;
}

/** One entry of the drive chooser. */
export interface DriveChoice {
  /** Drive letter. */
  id: string;
  /** "C: Windows", "E: removable", or "C:" when nothing else is known. */
  label: string;
}

// A file name ends in a dot and a letter or digit, then letters, digits, underscores or
// hyphens ("notes.txt", ".gitignore", "backup.old"); a folder name usually does not.
const FILE_NAME_RE = /\.[A-Za-z0-9][A-Za-z0-9_-]*$/;
const DRIVE_PREFIX_RE = /^([A-Za-z]):[\\/]?/;

/** True when `part` would be taken as a file name rather than a folder name. */
export function looksLikeFileName(part: string): boolean {
  return FILE_NAME_RE.test(part) && !/^\.+$/.test(part);
}

/**
 * Folders and file name of a list of path parts: "" and "." are dropped, ".." removes the
 * folder collected before it (nothing at the top), and a last part that looks like a file
 * name becomes the name.
 */
export function walkPathParts(parts: readonly string[]): { path: string[]; name: string } {
  const kept = parts.filter((part) => part !== '' && part !== '.');
  const path: string[] = [];
  let name = '';
  kept.forEach((part, at) => {
    if (part === '..') path.pop();
    else if (at === kept.length - 1 && looksLikeFileName(part)) name = part;
    else path.push(part);
  });
  return { path, name };
}

/**
 * Reads the path bar's text with `currentDrive` as the drive of a text that names none.
 * "D:\work\notes.txt" gives drive D, folders [work], name notes.txt; "d:" gives the root of
 * D; a text without a drive is read from the current drive's root. Answers null for a blank
 * text.
 */
export function parsePathInput(text: string, currentDrive: string): PathInput | null {
  const trimmed = text.trim();
  if (!trimmed) return null;
  const prefix = DRIVE_PREFIX_RE.exec(trimmed);
  const drive = prefix ? prefix[1]!.toUpperCase() : currentDrive;
  const rest = prefix ? trimmed.slice(prefix[0].length) : trimmed;
  return { drive, ...walkPathParts(rest.split(/[\\/]+/)) };
}

/**
 * The drive chooser's entries, in the host's order: the letter, a colon and the drive's
 * label (its kind when the label is empty). Without native information, drive C alone.
 */
export function driveChoices(info: Info | null): DriveChoice[] {
  if (!info) return [{ id: 'C', label: 'C:' }];
  return info.drives.map((drive) => ({ id: drive.id, label: `${drive.id}: ${drive.label.trim() || drive.kind}`.trim() }));
}

/**
 * A folder listing in the browser's order: folders first, then files, each group by name
 * with letter case and accents ignored; names that compare equal keep the host's order.
 */
export function sortEntries<T extends Pick<Entry, 'name' | 'isDir'>>(entries: readonly T[], collator: Intl.Collator = baseCollator()): T[] {
  // Array.prototype.sort is stable, so equal names keep the order the host gave.
  return [...entries].sort((a, b) => Number(b.isDir) - Number(a.isDir) || collator.compare(a.name, b.name));
}

/** The system locale's collation at base strength (case and accents do not count). */
export function baseCollator(): Intl.Collator {
  return new Intl.Collator(undefined, { sensitivity: 'base' });
}

/**
 * A folder written as the user reads paths on this system: the drive's root followed by
 * the names joined with the host's separator ("C:\work\notes", "/home/ann/notes",
 * "/tmp/box/src"). Without native information, or for a drive it does not list, the
 * Windows form of the letter is used ("D:\work").
 */
export function displayPath(drive: string, path: readonly string[], info: Info | null): string {
  const known = info?.drives.find((entry) => entry.id === drive);
  const sep = known && info ? info.sep : '\\';
  const root = known ? known.root : `${drive}:\\`;
  if (path.length === 0) return root;
  return (root.endsWith(sep) ? root : root + sep) + path.join(sep);
}

/** True when the host's paths are POSIX ones, where a typed "/..." is an absolute path. */
export function hasPosixPaths(info: Info | null): boolean {
  return info !== null && info.sep === '/';
}

/**
 * An absolute POSIX path typed into the path bar, split into the folder to locate on the
 * host and the file name: "." and ".." are applied here, so the host sees a plain path
 * ("/home/ann/../bob/a.txt" gives folder "/home/bob" and name a.txt). Null when the text
 * does not start with "/".
 */
export function splitPosixInput(text: string): { folder: string; name: string } | null {
  const trimmed = text.trim();
  if (!trimmed.startsWith('/')) return null;
  const { path, name } = walkPathParts(trimmed.split(/\/+/));
  return { folder: `/${path.join('/')}`, name };
}
