// Replace in files: every file of the results read again and replaced line by line, a preview
// of every change with one confirmation, then each file written through the documents' own
// save (its encoding, mark and line ending, the chunked write over the file it was read from).
//
// Decisions where the behaviour is open:
//   * A file open in a tab is replaced in the tab's text. A tab without unsaved changes is then
//     saved as Save does; one with unsaved changes is left changed and unsaved, and the report
//     says so: the user's own edits are never written without them looking.
//   * A file whose size or date differ from the search's is not changed ("changed since the
//     search"), nor one that held unreadable bytes, mixed line endings (writing it would change
//     the lines the replacement did not touch) or, in Windows-1252, characters the code page
//     lacks. The report lists each with its reason.

import type { Entry } from '../core/bridge';
import { showDialog } from '../core/dialogs';
import { makeElement } from '../core/dom';
import { errorText, FileChangedError } from '../core/errors';
import { translate } from '../core/i18n';
import { visibleName } from '../core/visible-name';
import type { Doc } from './doc';
import type { DocumentsHost } from './documents-host';
import { decodeText, firstUnencodable, type DecodedText } from './encoding';
import type { FileSource } from './file-source';
import { fileName, previewSlice, replaceInLines, type FileQuery, type GrepFile, type LineChange } from './find-in-files-model';
import { isDocOf } from './open-flow';
import { writeText } from './save-flow';

/** What replacing needs of the page. */
export interface ReplaceEnv {
  host: DocumentsHost;
  source(drive: string): FileSource;
  /** Saves an open document as Save does; true when written. */
  save(doc: Doc): Promise<boolean>;
}

/** One file as the preview shows it: its changes, or why it cannot be changed. */
export interface PlannedFile {
  drive: string;
  path: string[];
  changes: LineChange[];
  count: number;
  /** The new text, when it can be written. */
  text?: string;
  /** Its open tab, when it has one. */
  doc?: Doc;
  /** The read file and its entry (files without a tab). */
  decoded?: DecodedText;
  entry?: Entry;
  /** Why the file cannot be changed. */
  problem?: string;
}

/** The outcome of one replace. */
export interface ReplaceReport {
  files: number;
  count: number;
  /** Changed in a tab with unsaved changes, not saved. */
  inTabs: string[];
  /** Not changed, each with its reason. */
  failed: { name: string; reason: string }[];
}

async function readWhole(source: FileSource, where: string[]): Promise<Uint8Array> {
  const pieces: Uint8Array[] = [];
  let size = 0;
  await source.readPieces(where, (piece) => {
    pieces.push(piece);
    size += piece.length;
  });
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
}

/** Reads every file of the results again and works out its replacement. */
export async function planReplace(env: ReplaceEnv, drive: string, files: readonly GrepFile[], query: FileQuery, replacement: string): Promise<PlannedFile[]> {
  const plans: PlannedFile[] = [];
  for (const file of files) {
    const folder = file.path.slice(0, -1);
    const name = fileName(file.path);
    const plan: PlannedFile = { drive, path: file.path, changes: [], count: 0 };
    plans.push(plan);
    const doc = env.host.docs.find((d) => isDocOf(d, drive, folder, name));
    try {
      let text: string;
      if (doc) {
        plan.doc = doc;
        text = doc.editor.getValue();
      } else {
        const source = env.source(drive);
        const entry = await source.stat(file.path);
        if (!entry || entry.isDir || entry.size !== file.size || entry.mtime !== file.mtime) {
          plan.problem = translate('It was changed since the search.');
          continue;
        }
        const decoded = decodeText(await readWhole(source, file.path));
        plan.entry = entry;
        plan.decoded = decoded;
        text = decoded.text;
        if (decoded.replaced) plan.problem = translate('It holds bytes that could not be read; open it to replace there.');
        else if (!decoded.exact) plan.problem = translate('It has mixed line endings; open it to replace there.');
      }
      const replaced = replaceInLines(text, query, replacement);
      plan.changes = replaced.changes;
      plan.count = replaced.count;
      if (replaced.changes.length === 0 && !plan.problem) plan.problem = translate('No match is left in it.');
      if (!plan.problem && !doc && firstUnencodable(replaced.text, plan.decoded!.encoding) >= 0)
        plan.problem = translate('Windows-1252 cannot store the new text.');
      if (!plan.problem) plan.text = replaced.text;
    } catch (error) {
      plan.problem = errorText(error);
    }
  }
  return plans;
}

const PREVIEW_LINES = 50;

/**
 * The preview: every file with its changed lines (before and after) and a check box, the
 * files that cannot be changed with their reasons. Answers the files to change, or null.
 */
export async function previewReplace(plans: readonly PlannedFile[], query: FileQuery): Promise<PlannedFile[] | null> {
  const changeable = plans.filter((plan) => plan.text !== undefined);
  const boxes = new Map<PlannedFile, HTMLInputElement>();
  const total = changeable.reduce((sum, plan) => sum + plan.count, 0);
  const list = makeElement('div', { cls: 'fif-preview', attrs: { tabindex: '0', role: 'group', 'aria-label': translate('Replace in files') } });
  for (const plan of changeable) {
    const box = makeElement('input', { attrs: { type: 'checkbox' } });
    box.checked = true;
    boxes.set(plan, box);
    const head = makeElement(
      'label',
      { cls: 'fif-preview-file' },
      box,
      makeElement('span', { cls: 'fif-name', text: visibleName(fileName(plan.path)) }),
      makeElement('span', { cls: 'fif-folder muted', text: plan.path.slice(0, -1).join('/') }),
      makeElement('span', { cls: 'fif-n muted', text: String(plan.count) }),
    );
    const rows = plan.changes.slice(0, PREVIEW_LINES).map((change) => {
      const firstDiff = commonPrefix(change.before, change.after);
      return makeElement(
        'div',
        { cls: 'fif-change' },
        makeElement('span', { cls: 'fif-ln muted', text: String(change.line) }),
        makeElement('span', { cls: 'fif-before', text: previewSlice(change.before, firstDiff) }),
        makeElement('span', { cls: 'fif-after', text: previewSlice(change.after, firstDiff) }),
      );
    });
    const more = plan.changes.length > PREVIEW_LINES ? makeElement('div', { cls: 'muted', text: translate('… and {n} more changed lines', { n: plan.changes.length - PREVIEW_LINES }) }) : null;
    list.append(makeElement('div', { cls: 'fif-preview-group' }, head, ...rows, more));
  }
  const problems = plans.filter((plan) => plan.problem !== undefined);
  const problemList = problems.length
    ? makeElement(
        'div',
        { cls: 'fif-problems' },
        makeElement('p', { text: translate('These files will not be changed:') }),
        ...problems.map((plan) => makeElement('div', { cls: 'fif-problem' }, makeElement('b', { text: visibleName(fileName(plan.path)) }), ` — ${plan.problem}`)),
      )
    : null;
  const intro = makeElement('p', {
    text: translate('Replace {count} matches of "{find}" in {files} files?', { count: total, find: query.needle, files: changeable.length }),
  });
  const body = makeElement('div', { cls: 'fif-preview-body' }, intro, problemList, list);
  const answer = await showDialog<true>(translate('Replace in files'), body, {
    cls: 'fif-dlg',
    closeX: true,
    buttons: [
      { label: translate('Cancel'), value: null },
      ...(changeable.length ? [{ label: translate('Replace'), value: true as const, primary: true, danger: true }] : []),
    ],
  });
  if (answer !== true) return null;
  return changeable.filter((plan) => boxes.get(plan)?.checked);
}

function commonPrefix(a: string, b: string): number {
  let i = 0;
  while (i < a.length && i < b.length && a[i] === b[i]) i++;
  return i;
}

/** Writes each chosen file; answers what was done and what was not. */
export async function applyReplace(env: ReplaceEnv, plans: readonly PlannedFile[]): Promise<ReplaceReport> {
  const report: ReplaceReport = { files: 0, count: 0, inTabs: [], failed: [] };
  for (const plan of plans) {
    const name = visibleName(fileName(plan.path));
    const text = plan.text!;
    try {
      if (plan.doc) {
        const doc = plan.doc;
        const wasDirty = doc.dirty;
        // The tab's text may have changed since the preview: it is replaced again from what it holds.
        doc.editor.replaceAll(text);
        if (wasDirty) report.inTabs.push(name);
        else if (!(await env.save(doc))) {
          report.failed.push({ name, reason: translate('Changed in its tab, but not saved.') });
          continue;
        }
      } else {
        const decoded = plan.decoded!;
        const form = { encoding: decoded.encoding, bom: decoded.bom, eol: decoded.eol };
        await writeText(env.source(plan.drive), plan.path, text, form, plan.entry!.mtime);
      }
      report.files++;
      report.count += plan.count;
    } catch (error) {
      const reason = error instanceof FileChangedError ? translate('It was changed since the search.') : errorText(error);
      report.failed.push({ name, reason });
    }
  }
  return report;
}

/** The report after a replace: how many, the tabs left unsaved, the files not changed. */
export function reportLines(report: ReplaceReport, skipped: readonly PlannedFile[]): string[] {
  const lines = [translate('Replaced {count} matches in {files} files.', { count: report.count, files: report.files })];
  if (report.inTabs.length) lines.push(translate('Changed in open tabs with unsaved changes, not saved: {names}', { names: report.inTabs.join(', ') }));
  const failed = [...skipped.map((plan) => ({ name: visibleName(fileName(plan.path)), reason: plan.problem ?? '' })), ...report.failed];
  if (failed.length) {
    lines.push(translate('These files were not changed:'));
    for (const f of failed) lines.push(`${f.name} — ${f.reason}`);
  }
  return lines;
}
