// Bringing a kept session back at start: the same tabs in the same order, a file without
// unsaved changes read from disk, an unsaved text as it was kept (marked unsaved), and a
// file that another program changed or deleted since then asked about once, never
// overwritten or dropped without the user's word.

import { choiceBox } from '../core/dialogs';
import { errorText } from '../core/errors';
import { translate } from '../core/i18n';
import { NativeFS } from '../core/native-fs';
import { visibleName } from '../core/visible-name';
import type { App } from './app';
import { isDirty, type Doc } from './doc';
import { openNativeFile } from './open-flow';
import { readSessionIndex, type TabRecord } from './session-record';
import type { LoadedSessions, SessionStoreClient } from './session-store';

/** What a restore brought back and what it could not. */
export interface RestoreOutcome {
  /** Restored documents with the file time the user saw, where that is not their own. */
  seen: Map<Doc, number>;
  /** Tabs or texts that could not be brought back. */
  lost: number;
}

type DiskChoice = 'keep' | 'disk';

function askAboutChangedFile(name: string, deleted: boolean): Promise<DiskChoice | null> {
  const text = deleted
    ? translate('"{name}" was deleted by another program after your unsaved changes to it were kept.', { name: visibleName(name) })
    : translate('"{name}" was changed by another program after your unsaved changes to it were kept.', { name: visibleName(name) });
  return choiceBox<DiskChoice>(translate('File changed'), text, [
    { label: translate('Keep my changes'), value: 'keep', primary: true },
    { label: deleted ? translate('Close') : translate('Load the file'), value: 'disk' },
  ]);
}

// A document of the record with `text`, marked unsaved when it differs from `saved`.
function documentOf(app: App, tab: TabRecord, text: string, saved: string): Doc {
  const doc: Doc = {
    id: app.seq++,
    name: tab.name,
    encoding: tab.encoding,
    bom: tab.bom,
    eol: tab.eol,
    language: tab.language,
    manualLanguage: tab.manualLanguage,
    dirty: false,
    editor: app.makeEditor(),
    mtime: tab.mtime,
  };
  if (tab.drive !== undefined && tab.path !== undefined) {
    doc.drive = tab.drive;
    doc.path = [...tab.path];
    doc.vfs = new NativeFS(tab.drive);
  }
  doc.editor.setValue(text);
  app.applyDocLanguage(doc);
  app.lastSaved.set(doc.id, saved);
  doc.dirty = text !== saved;
  app.docs.push(doc);
  return doc;
}

// Puts the kept text into a document opened from its file, in the record's form.
function takeKeptText(doc: Doc, tab: TabRecord, text: string, app: App): void {
  doc.editor.setValue(text);
  doc.encoding = tab.encoding;
  doc.bom = tab.bom;
  // A line ending chosen and not saved stays an unsaved change.
  if (tab.eol !== doc.eol) doc.savedEol = doc.eol;
  doc.eol = tab.eol;
  if (tab.manualLanguage) {
    doc.language = tab.language;
    doc.manualLanguage = true;
    app.applyDocLanguage(doc);
  }
  doc.dirty = isDirty(doc, doc.editor.differsFrom(app.lastSaved.get(doc.id) ?? ''));
}

async function restoreTab(app: App, tab: TabRecord, kept: string | null, outcome: RestoreOutcome): Promise<Doc | null> {
  if (tab.drive === undefined || tab.path === undefined) {
    if (kept === null && tab.text !== undefined) return null;
    return documentOf(app, tab, kept ?? '', '');
  }
  const source = new NativeFS(tab.drive);
  const where = [...tab.path, tab.name];
  const entry = await source.stat(where).catch(() => null);
  if (kept === null) {
    // Nothing unsaved: the file as it is now, or nothing when it is gone.
    if (!entry || entry.isDir) return null;
    return openNativeFile(app, source, tab.path, tab.name, () => undefined);
  }
  const known = tab.seen ?? tab.mtime;
  if (!entry || entry.isDir) {
    if (known !== -1 && (await askAboutChangedFile(tab.name, true)) !== 'keep') return null;
    const doc = documentOf(app, { ...tab, mtime: 0 }, kept, '');
    outcome.seen.set(doc, -1);
    return doc;
  }
  let keepChanges = true;
  if (entry.mtime !== known) keepChanges = (await askAboutChangedFile(tab.name, false)) === 'keep';
  const doc = await openNativeFile(app, source, tab.path, tab.name, () => undefined);
  if (!doc || !keepChanges) return doc;
  takeKeptText(doc, tab, kept, app);
  if (entry.mtime !== tab.mtime) {
    // Saving still asks before it writes over the other program's version.
    doc.mtime = tab.mtime;
    delete doc.disk;
    outcome.seen.set(doc, entry.mtime);
  }
  return doc;
}

/**
 * Restores every kept session in `loaded` after the tabs already open. A list of tabs that
 * could not be read leaves its texts, each coming back as a document without a file.
 */
export async function restoreSessions(app: App, store: SessionStoreClient, loaded: LoadedSessions): Promise<RestoreOutcome> {
  const outcome: RestoreOutcome = { seen: new Map(), lost: 0 };
  const placed: { doc: Doc; tab: TabRecord }[] = [];
  let active: Doc | null = null;
  for (const session of loaded.sessions) {
    const read = (file: string): Promise<string | null> =>
      store.text(session.name, file).catch(() => {
        outcome.lost++;
        return null;
      });
    const { tabs, active: activeAt, unreadable } = readSessionIndex(session.index);
    outcome.lost += unreadable;
    const named = new Set<string>();
    for (const [at, tab] of tabs.entries()) {
      let kept: string | null = null;
      if (tab.text !== undefined) {
        named.add(tab.text);
        kept = session.texts.includes(tab.text) ? await read(tab.text) : null;
        if (kept === null && !session.texts.includes(tab.text)) outcome.lost++;
      }
      try {
        const doc = await restoreTab(app, tab, kept, outcome);
        if (!doc) continue;
        placed.push({ doc, tab });
        if (at === activeAt) active = doc;
      } catch (error) {
        outcome.lost++;
        app.toast(errorText(error), 'error');
      }
    }
    if (session.index !== null) continue;
    // The list was damaged: every text still there comes back on its own.
    for (const file of session.texts.filter((name) => !named.has(name))) {
      const text = await read(file);
      if (text === null) continue;
      const tab = readSessionIndex({ tabs: [{ name: translate('Untitled') }] }).tabs[0]!;
      placed.push({ doc: documentOf(app, tab, text, ''), tab });
    }
  }
  // Each document shows where it was left, then the one that was active comes to the front.
  for (const { doc, tab } of placed) {
    if (!app.docs.includes(doc)) continue;
    app.activate(doc);
    doc.editor.setSelection(tab.caret[0], tab.caret[1]);
    doc.editor.scrollToLine(tab.top);
  }
  app.renderTabs();
  const front = active ?? placed.at(-1)?.doc ?? null;
  if (front && app.docs.includes(front)) app.activate(front);
  app.updateTitle();
  return outcome;
}
