// What the associations panel shows: a status record per extension, the state text of a row
// and the message after an action. Pure apart from the translation of the texts.

import { translate } from '../core/i18n';

/** One extension's state, as `assoc_status` answers it. */
export interface AssocStatus {
  ext: string;
  progId: string | null;
  handlerName: string | null;
  isOrveli: boolean;
  backedUp: boolean;
  backupProgId: string | null;
  backupHandlerName: string | null;
  hadValue: boolean;
}

/** What `assoc_set`, `assoc_restore` and `assoc_restore_all` answer. */
export interface ChangeResult {
  changed: string[];
  failed: string[];
}

/** The record of an extension the status answer leaves out: all texts null, all flags false. */
export function blankStatus(ext: string): AssocStatus {
  return { ext, progId: null, handlerName: null, isOrveli: false, backedUp: false, backupProgId: null, backupHandlerName: null, hadValue: false };
}

const textOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);

/** Reads one record of a host answer; anything missing or mistyped reads as blank. */
export function readStatus(value: unknown): AssocStatus | null {
  if (typeof value !== 'object' || value === null) return null;
  const record = value as Record<string, unknown>;
  if (typeof record.ext !== 'string') return null;
  return {
    ext: record.ext,
    progId: textOrNull(record.progId),
    handlerName: textOrNull(record.handlerName),
    isOrveli: record.isOrveli === true,
    backedUp: record.backedUp === true,
    backupProgId: textOrNull(record.backupProgId),
    backupHandlerName: textOrNull(record.backupHandlerName),
    hadValue: record.hadValue === true,
  };
}

/** Status records by extension from a host answer; entries that are not records are skipped. */
export function statusByExtension(answer: unknown): Map<string, AssocStatus> {
  const byExt = new Map<string, AssocStatus>();
  if (!Array.isArray(answer)) return byExt;
  for (const value of answer) {
    const status = readStatus(value);
    if (status) byExt.set(status.ext, status);
  }
  return byExt;
}

/** Reads a change result; missing lists read as empty. */
export function readChangeResult(value: unknown): ChangeResult {
  const record = typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  const texts = (list: unknown): string[] => (Array.isArray(list) ? list.filter((item): item is string => typeof item === 'string') : []);
  return { changed: texts(record.changed), failed: texts(record.failed) };
}

/** The state text of a row: who opens the extension now, then the backed-up original. */
export function stateText(status: AssocStatus): string {
  let text: string;
  if (status.isOrveli) text = translate('opened with Orveli');
  else if (status.backedUp) text = translate('changed by another app');
  else text = status.handlerName ?? status.progId ?? translate('no default app');
  if (!status.backedUp) return text;
  const original = status.backupHandlerName ?? status.backupProgId ?? translate(status.hadValue ? 'unknown' : 'none');
  return `${text}  ·  ${translate('original: {n}', { n: original })}`;
}

/** The message line after an action: its text, and whether anything failed. */
export function actionMessage(verb: string, result: ChangeResult): { text: string; failed: boolean } {
  const parts: string[] = [];
  if (result.changed.length > 0) {
    parts.push(translate('{verb}: {list}', { verb: translate(verb), list: result.changed.map((ext) => `.${ext}`).join(', ') }));
  }
  if (result.failed.length > 0) {
    parts.push(translate('{n} failed: {list}', { n: result.failed.length, list: result.failed.join(', ') }));
  }
  return { text: parts.length > 0 ? parts.join('  —  ') : translate('Nothing to do.'), failed: result.failed.length > 0 };
}
