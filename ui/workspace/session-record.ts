// What the backup store keeps of the open tabs, and the careful reading of a kept record:
// a record from disk may be damaged or from another version, so every field is checked and
// a tab that cannot be made sense of is left out rather than guessed at.

import { formOf, type Doc } from './doc';
import type { EncodingId, LineEnding } from './encoding';

const ENCODINGS: readonly EncodingId[] = ['utf-8', 'utf-8-bom', 'utf-16le', 'utf-16be', 'latin1'];
const LINE_ENDINGS: readonly LineEnding[] = ['\r\n', '\r', '\n'];

/** One kept tab. */
export interface TabRecord {
  name: string;
  /** Drive letter and folder names of the file; both absent for a document without a file. */
  drive?: string;
  path?: string[];
  encoding: EncodingId;
  bom: boolean;
  eol: LineEnding;
  language: string;
  manualLanguage: boolean;
  /** The file's time as the document knows it (what a save checks against). */
  mtime: number;
  /**
   * The file's time when the user last saw it, if that is not `mtime` (they chose to keep
   * their text over a file changed meanwhile); -1 when the file was already gone.
   */
  seen?: number;
  /** Selection start and end. */
  caret: [number, number];
  /** First line in view, 0-based. */
  top: number;
  /** The kept text's file in the store, for a document with unsaved changes. */
  text?: string;
}

/** The whole kept session. */
export interface SessionIndex {
  version: 1;
  /** Index of the active tab in `tabs`, -1 for none. */
  active: number;
  tabs: TabRecord[];
}

/** The record of `doc`; `text` names its kept text when it has one. */
export function tabRecordOf(doc: Doc, text: string | undefined, seen?: number): TabRecord {
  const record: TabRecord = {
    ...formOf(doc),
    caret: [doc.editor.selectionStart(), doc.editor.selectionEnd()],
    top: doc.editor.topLine(),
  };
  if (doc.drive !== undefined && doc.path !== undefined) {
    record.drive = doc.drive;
    record.path = [...doc.path];
  }
  if (seen !== undefined) record.seen = seen;
  if (text !== undefined) record.text = text;
  return record;
}

const isText = (value: unknown): value is string => typeof value === 'string';
const isCount = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value) && value >= 0;

/** The tab of a kept record, or null when the record is not one. */
export function readTabRecord(value: unknown): TabRecord | null {
  if (typeof value !== 'object' || value === null) return null;
  const raw = value as Record<string, unknown>;
  if (!isText(raw.name) || raw.name === '') return null;
  const encoding = ENCODINGS.find((id) => id === raw.encoding) ?? 'utf-8';
  const eol = LINE_ENDINGS.find((ending) => ending === raw.eol) ?? '\n';
  const caret = Array.isArray(raw.caret) && raw.caret.length === 2 && raw.caret.every(isCount) ? (raw.caret as [number, number]) : [0, 0];
  const record: TabRecord = {
    name: raw.name,
    encoding,
    bom: raw.bom === true,
    eol,
    language: isText(raw.language) ? raw.language : 'plaintext',
    manualLanguage: raw.manualLanguage === true,
    mtime: isCount(raw.mtime) ? raw.mtime : 0,
    caret: [caret[0], caret[1]],
    top: isCount(raw.top) ? raw.top : 0,
  };
  const hasFile = isText(raw.drive) && /^[A-Z]$/.test(raw.drive) && Array.isArray(raw.path) && raw.path.every(isText);
  if (hasFile) {
    record.drive = raw.drive as string;
    record.path = [...(raw.path as string[])];
  }
  if (typeof raw.seen === 'number' && Number.isFinite(raw.seen)) record.seen = raw.seen;
  if (isText(raw.text) && /^[A-Za-z0-9]{1,32}\.txt$/.test(raw.text)) record.text = raw.text;
  return record;
}

/** The kept session of a record read from the store: its readable tabs and the active one. */
export function readSessionIndex(value: unknown): { tabs: TabRecord[]; active: number; unreadable: number } {
  if (typeof value !== 'object' || value === null || !Array.isArray((value as { tabs?: unknown }).tabs)) return { tabs: [], active: -1, unreadable: 0 };
  const raw = value as { tabs: unknown[]; active?: unknown };
  const tabs: TabRecord[] = [];
  let unreadable = 0;
  let active = -1;
  raw.tabs.forEach((entry, at) => {
    const tab = readTabRecord(entry);
    if (!tab) {
      unreadable++;
      return;
    }
    if (at === raw.active) active = tabs.length;
    tabs.push(tab);
  });
  return { tabs, active, unreadable };
}
