// How a document is named beyond its file name: its full path (the tab's tooltip, the list
// of open tabs) and, when another open tab has the same name, just enough of its folder to
// tell the two apart (the window title).

import { nativeInfo, type Info } from '../core/bridge';
import type { Doc } from './doc';
import { displayPath } from './path-input';

type Named = Pick<Doc, 'name' | 'drive' | 'path'>;

/** The folder of `doc` as the user reads paths on this system, or null for a document without a file. */
export function folderOf(doc: Named, info: Info | null = nativeInfo()): string | null {
  if (doc.drive === undefined || doc.path === undefined) return null;
  return displayPath(doc.drive, doc.path, info);
}

/** The full path of `doc`'s file, or its name alone when it has none. */
export function fullPathOf(doc: Named, info: Info | null = nativeInfo()): string {
  const folder = folderOf(doc, info);
  if (folder === null) return doc.name;
  const sep = info?.sep ?? '\\';
  return folder.endsWith(sep) ? folder + doc.name : folder + sep + doc.name;
}

/**
 * The part of `doc`'s folder that tells it apart from the other documents of `docs` with the
 * same name: the fewest trailing folder names no other has, else the whole folder. Null when
 * no other document has its name, or when it has no file.
 */
export function distinguishingFolder(doc: Named, docs: readonly Named[], info: Info | null = nativeInfo()): string | null {
  const namesakes = docs.filter((other) => other !== doc && other.name === doc.name);
  const path = doc.path;
  if (namesakes.length === 0 || path === undefined) return null;
  const sep = info?.sep ?? '\\';
  for (let count = 1; count < path.length; count++) {
    const tail = path.slice(-count).join('\u0000');
    const shared = namesakes.some((other) => other.path !== undefined && other.path.slice(-count).join('\u0000') === tail);
    if (!shared) return path.slice(-count).join(sep);
  }
  return folderOf(doc, info);
}
