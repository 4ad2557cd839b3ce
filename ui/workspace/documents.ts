// The tab half of the workspace: making, activating, closing and reopening documents, the
// empty state and the unsaved-changes questions. The controller's members of the same names
// call these.
//
// Closing one dirty document:
//   ask "Unsaved changes" ─ Cancel/dismiss ──> stop
//        ├─ Don't save ─────────────────────> close
//        └─ Save ─> saved? ── yes ─> close
//                          └─ no ──> stop (the tab stays, still dirty)

import { choiceBox } from '../core/dialogs';
import { translate } from '../core/i18n';
import { Editor } from '../editor/editor';
import { languageById } from '../editor/languages';
import type { App } from './app';
import { closedTabOf, isDirty, rememberClosed, successorIndex, type Doc } from './doc';
import { followTextIndent } from './documents-host';
import { FALLBACK_INDENT } from './indent-status';
import { relabelTab, renderTabRow } from './tabs';
import { visibleName } from '../core/visible-name';

type UnsavedAnswer = 'save' | 'discard';

/** A new editor with the controller's view settings, not yet on the page. */
export function makeEditor(app: App): Editor {
  const editor = new Editor(app.editorHost, { ...app.view });
  editor.onChange = () => {
    const doc = docOfEditor(app, editor);
    if (!doc) return;
    app.notifyEdited(doc);
    // The whole text is compared, so undoing back to the saved text clears the mark.
    const dirty = isDirty(doc, editor.differsFrom(app.lastSaved.get(doc.id) ?? ''));
    // Tab and title change only with the mark, and in place: a node taken out of the page ends
    // the text control's typing step (Undo would then take back one character at a time).
    if (dirty === doc.dirty) return;
    doc.dirty = dirty;
    if (!relabelTab(app.tabbar, app.docs, doc)) renderTabs(app);
    app.updateTitle();
  };
  editor.onCursor = (status) => {
    if (app.active?.editor === editor) app.updateStatus(status);
  };
  editor.lineCommentMarker = '';
  editor.setIndentUnit(FALLBACK_INDENT);
  return editor;
}

/** The document that owns `editor`, or null. */
export function docOfEditor(app: App, editor: Editor): Doc | null {
  return app.docs.find((doc) => doc.editor === editor) ?? null;
}

/** Gives the document's editor its language and that language's line-comment marker. */
export function applyDocLanguage(doc: Doc): void {
  doc.editor.setLanguage(doc.language);
  doc.editor.lineCommentMarker = languageById(doc.language).lineComment ?? '';
}

/** Makes an empty document named `name` (default "Untitled") and activates it. */
export function newDoc(app: App, name: string = translate('Untitled')): Doc {
  const doc: Doc = {
    id: app.seq++,
    name,
    encoding: 'utf-8',
    bom: false,
    eol: '\n',
    language: 'plaintext',
    manualLanguage: false,
    dirty: false,
    editor: makeEditor(app),
    mtime: 0,
  };
  applyDocLanguage(doc);
  app.lastSaved.set(doc.id, '');
  app.docs.push(doc);
  activate(app, doc);
  return doc;
}

/** Shows `doc` in the editor area with the caret in it; nothing when it is already active. */
export function activate(app: App, doc: Doc): void {
  if (app.active === doc) return;
  app.active = doc;
  renderTabs(app);
  app.editorHost.replaceChildren(doc.editor.el);
  app.editorHost.hidden = false;
  doc.editor.focus();
  app.updateStatus(doc.editor.status());
  app.updateTitle();
  app.notifyActivated(doc);
}

/** Rebuilds the tab row. */
export function renderTabs(app: App): void {
  renderTabRow(app.tabbar, app.docs, app.active, {
    activate: (doc) => activate(app, doc),
    close: (doc) => void app.closeDoc(doc),
  });
}

/** The state without documents: empty, hidden editor area, empty tabs and status, plain title. */
export function renderEmpty(app: App): void {
  app.editorHost.replaceChildren();
  app.editorHost.hidden = true;
  app.tabbar.replaceChildren();
  app.statusBar.clear();
  app.updateTitle();
  app.notifyActivated(null);
}

/**
 * Asks whether to save `doc` before it goes; answers whether to go on. Access keys (s, d)
 * are offered only when one document is asked about on its own.
 */
async function mayDiscard(app: App, doc: Doc, withKeys: boolean): Promise<boolean> {
  const answer = await choiceBox<UnsavedAnswer>(translate('Unsaved changes'), translate('Save changes to "{name}"?', { name: visibleName(doc.name) }), [
    { label: translate('Save'), value: 'save', primary: true, ...(withKeys ? { key: 's' } : {}) },
    { label: translate("Don't save"), value: 'discard', ...(withKeys ? { key: 'd' } : {}) },
    { label: translate('Cancel'), value: null },
  ]);
  if (answer === null) return false;
  if (answer === 'discard') return true;
  return app.saveForPrompt(doc);
}

/** Closes `doc`, asking first when it has unsaved changes; the closed tab can be reopened. */
export async function closeDoc(app: App, doc: Doc): Promise<void> {
  if (doc.dirty && !(await mayDiscard(app, doc, true))) return;
  const at = app.docs.indexOf(doc);
  // Closed already while the question was open (two clicks on the cross).
  if (at < 0) return;
  app.docs.splice(at, 1);
  rememberClosed(app.closed, closedTabOf(doc, doc.editor.getValue()));
  app.lastSaved.delete(doc.id);
  doc.editor.dispose();
  if (app.active !== doc) {
    renderTabs(app);
    return;
  }
  app.active = null;
  const next = successorIndex(at, app.docs.length);
  if (next < 0) renderEmpty(app);
  else activate(app, app.docs[next]!);
}

/**
 * Asks about every dirty document of `docs` (all by default) in tab order, activating each;
 * answers false at the first Cancel or failed save, true when every one was saved or may be
 * discarded.
 */
export async function mayDiscardAll(app: App, docs: readonly Doc[] = app.docs): Promise<boolean> {
  for (const doc of [...docs]) {
    if (!doc.dirty || !app.docs.includes(doc)) continue;
    activate(app, doc);
    if (!(await mayDiscard(app, doc, false))) return false;
  }
  return true;
}

/** Closes every document after one series of questions; they do not enter the closed list. */
export async function closeAll(app: App): Promise<void> {
  if (!(await mayDiscardAll(app))) return;
  for (const doc of app.docs) {
    doc.editor.dispose();
    app.lastSaved.delete(doc.id);
  }
  app.docs.length = 0;
  app.active = null;
  renderEmpty(app);
}

/** Reopens the most recently closed tab at the end of the row, without an unsaved mark. */
export function reopenClosed(app: App): void {
  const entry = app.closed.pop();
  if (!entry) {
    app.toast(translate('No closed tab to reopen.'));
    return;
  }
  const doc: Doc = { ...entry.doc, path: entry.doc.path ? [...entry.doc.path] : undefined, id: app.seq++, dirty: false, editor: makeEditor(app) };
  if (doc.path === undefined) delete doc.path;
  doc.editor.setValue(entry.text);
  followTextIndent(doc.editor);
  applyDocLanguage(doc);
  app.lastSaved.set(doc.id, entry.text);
  app.docs.push(doc);
  activate(app, doc);
  doc.editor.gotoLine(1);
}
