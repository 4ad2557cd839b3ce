// The application controller: builds the page, holds the view settings and the open
// documents, owns the command table and runs every command through `exec`. Documents, key
// handling, menus, pickers and the About box live in the files beside it; features with a
// home of their own attach through `Feature` (see features.ts).

import './workspace.css';
import { isNative, loadNativeInfo } from '../core/bridge';
import { keyChordOf, keyPressOf } from '../core/chords';
import { CancelError, errorText } from '../core/errors';
import { applyUiLanguage, translate } from '../core/i18n';
import { defaultChords, Keymap } from '../core/keymap';
import { buildMenuModel, fillMenuBar, isMenuOpen, showMenu } from '../core/menu-bar';
import { NotificationLine, type NotificationKind } from '../core/notify';
import { showPalette } from '../core/palette';
import { readSetting, writeSetting } from '../core/settings';
import { showShortcutList } from '../core/shortcut-list';
import { makeElement } from '../core/dom';
import type { EditorStatus } from '../editor/editor';
import type { Editor } from '../editor/editor';
import { lateScreens } from '../late-screens-loader';
import { orderCommands, type Command, type CommandRow } from './command-table';
import { controllerCommands } from './controller-commands';
import type { ClosedTab, Doc } from './doc';
import { distinguishingFolder } from './doc-names';
import type { SavedText } from './documents-host';
import * as documents from './documents';
import type { Feature, FeaturePlaces } from './features';
import { indentPicker, interfaceLanguagePicker, languagePicker, redetectLanguage, tabWidthPicker } from './pickers';
import { vendorBase } from './product';
import { pickFiles } from './file-chooser';
import { encodingActions, LINE_ENDINGS_COMMAND } from './file-form-pickers';
import { watchEditorFont } from './font-watch';
import { StatusBar } from './status-bar';
import { carryEarlyText, takeFirstFrame } from './first-frame';
import { buildTopBar, buildTopButtons, type TopButtons } from './top-bar';
import { clampFontSize, readViewSettings, type ViewSettings } from './view-settings';
import { answerCloseRequest, openUrl, quit, resetSettings } from './window-actions';
import { setWindowTitle, windowTitleFor } from './window-title';

// A native paste is the only paste a web page may do without asking for permission, so the
// platform's own paste chord is left to the web view when it still runs Paste.
const NATIVE_PASTE_CHORD = 'Ctrl+V';

/** The one controller of the page. */
export class App {
  /** The page's root element (`#app`). */
  readonly root: HTMLElement;
  /** Attached features, in attachment order. */
  readonly features: readonly Feature[];
  /** The shared view settings of every editor. */
  readonly view: ViewSettings;
  /** The command table, in table order. */
  readonly commands: readonly Command[];
  /** Command id to its record. */
  readonly cmdById: ReadonlyMap<string, Command>;
  /** Default chords of the table, by id, in table order. */
  readonly defaults: ReadonlyMap<string, readonly string[]>;
  /** The keymap in force. */
  keymap!: Keymap;
  /** The vendor's web address. */
  readonly siteAddress = vendorBase();

  /** Open documents in tab order. */
  readonly docs: Doc[] = [];
  /** The document shown in the editor area. */
  active: Doc | null = null;
  /** Id counter of documents. */
  seq = 1;
  /** Document id to the text last loaded or saved. */
  readonly lastSaved = new Map<number, SavedText>();
  /** Closed tabs, newest last. */
  readonly closed: ClosedTab[] = [];

  /** The top bar's menu element. */
  readonly menuBarEl = makeElement('div', { cls: 'topmenu', attrs: { role: 'menubar' } });
  /** The tab row. */
  readonly tabbar = makeElement('div', { cls: 'tabs', attrs: { role: 'tablist' } });
  /** The editor area. */
  readonly editorHost = makeElement('div', { cls: 'editor-host' });
  readonly statusBar = new StatusBar(
    () => void this.languagePicker(),
    () => void this.indentPicker(),
    () => void encodingActions(this),
    () => void this.exec(LINE_ENDINGS_COMMAND),
  );
  private readonly notifications = new NotificationLine();
  /** The top bar's own buttons, built at start. */
  buttons: TopButtons | null = null;
  /** Top-bar elements that the appearance features build and refresh. */
  skinLabel: HTMLElement | null = null;
  themeBtn: HTMLElement | null = null;
  zoomBox: HTMLElement | null = null;
  zoomPctBtn: HTMLElement | null = null;
  /** Set once the user agreed to leave, so the unload guard does not ask a second time. */
  private leaving = false;
  private started = false;
  // The host's native information on its way at start, null when there is none to wait for.
  private nativeInfoLoaded: Promise<boolean> | null = null;
  // Ends the watch on the editors' font (see font-watch.ts).
  private stopFontWatch: (() => void) | null = null;

  /** Builds the controller on `root` with `features` attached: settings, command table, keymap. */
  constructor(root: HTMLElement, features: readonly Feature[] = []) {
    this.root = root;
    this.features = features;
    this.view = readViewSettings();
    this.commands = this.buildCommands();
    this.cmdById = new Map(this.commands.map((command) => [command.id, command]));
    this.defaults = defaultChords(this.commands);
    this.rebuildKeymap();
  }

  /** The notification element. */
  get toastEl(): HTMLDivElement {
    return this.notifications.element;
  }

  /** The controller's rows and every feature's rows, in table order. */
  buildCommands(): Command[] {
    const rows: CommandRow[] = [...controllerCommands(this)];
    for (const feature of this.features) rows.push(...(feature.commands?.(this) ?? []));
    return orderCommands(rows, translate);
  }

  /** Rebuilds the keymap from the defaults and the stored overrides. */
  rebuildKeymap(): void {
    const stored = readSetting('keymap');
    this.keymap = new Keymap(this.defaults, typeof stored === 'object' && stored !== null && !Array.isArray(stored) ? stored : {});
  }

  /** Builds the page and starts the controller; see features.ts for the order of steps. */
  async start(): Promise<void> {
    if (this.started) return;
    this.started = true;
    // The host's answer travels while the page is built; the first document does not wait
    // for it, commands do (see exec).
    this.nativeInfoLoaded = isNative() ? this.loadNative() : null;
    for (const feature of this.features) await feature.prepare?.(this);
    applyUiLanguage(document.documentElement);

    const places: FeaturePlaces = {};
    for (const feature of this.features) Object.assign(places, feature.places?.(this));
    this.buttons = buildTopButtons(this);
    // The page takes the first frame's place; what was typed there goes to the first document.
    const early = takeFirstFrame(this.root.ownerDocument);
    const findBar = places.findBar ? [places.findBar] : [];
    const filesPanel = places.findInFiles ? [places.findInFiles] : [];
    this.root.replaceChildren(buildTopBar(this, this.buttons, places), this.tabbar, this.editorHost, ...filesPanel, ...findBar, this.statusBar.element, this.toastEl);
    this.buildMenuBar();
    this.refreshFontBtn();
    for (const feature of this.features) feature.pageBuilt?.(this);

    window.addEventListener('keydown', this.keyHandler, true);
    window.addEventListener('beforeunload', this.unloadGuard);
    // The desktop window hands its close requests (close button, window manager, session end)
    // to the page, which asks before anything is lost.
    window.__orveliCloseRequest = () => void this.closeRequested();
    const first = this.newDoc();
    if (early) carryEarlyText(first.editor, early);
    this.stopFontWatch = watchEditorFont(document, () => this.applyToEditors((editor) => editor.remeasure()));
    // Chords work at once; typing starts after a click into the editor (or went on there).
    if (!early?.focused) this.root.focus();
    // The first frame shows the page and its document; what follows needs the host's answer.
    if (this.nativeInfoLoaded) {
      // Without it the file browser offers drive C alone.
      document.body.dataset.ready = (await this.nativeInfoLoaded) ? 'true' : 'failed';
      this.nativeInfoLoaded = null;
    }
    for (const feature of this.features) feature.started?.(this);
    // A close request that came while the first frame stood waited for the page: it is
    // taken up now, with the first document holding what was typed there.
    if (window.__orveliCloseWaiting) {
      delete window.__orveliCloseWaiting;
      void this.closeRequested();
    }
  }

  // Answers whether the host's native information came in; never rejects.
  private async loadNative(): Promise<boolean> {
    try {
      await loadNativeInfo();
      return true;
    } catch {
      return false;
    }
  }

  /** Removes the page-wide listeners and stops the features. */
  stop(): void {
    window.removeEventListener('keydown', this.keyHandler, true);
    window.removeEventListener('beforeunload', this.unloadGuard);
    delete window.__orveliCloseRequest;
    this.stopFontWatch?.();
    for (const feature of this.features) feature.stop?.(this);
    this.notifications.dispose();
  }

  // ── Commands and keys ──────────────────────────────────────────────────────────────────

  /** Runs command `id`; a cancellation is silent, any other failure an error notification. */
  async exec(id: string): Promise<void> {
    const command = this.cmdById.get(id);
    if (!command) return;
    // A chord pressed while the page starts runs once the host has answered (file commands
    // need its drives), rather than being lost.
    if (this.nativeInfoLoaded) await this.nativeInfoLoaded;
    try {
      await command.run();
    } catch (error) {
      if (error instanceof CancelError || (error instanceof Error && error.name === 'CancelError')) return;
      this.toast(errorText(error), 'error');
    }
  }

  /** The page-wide key listener, installed in the capture phase ahead of every element. */
  readonly keyHandler = (event: KeyboardEvent): void => void this.onKey(event);

  /** Runs the command of a key press's chord, if it has one, before any element sees the press. */
  async onKey(event: KeyboardEvent): Promise<void> {
    // Dialogs and the menu handle their own keys.
    if (isMenuOpen() || document.querySelector('.overlay')) return;
    const chord = keyChordOf(keyPressOf(event));
    if (!chord) return;
    const id = this.keymap.commandFor(chord);
    if (!id) return;
    if (id === 'edit.paste' && chord === NATIVE_PASTE_CHORD) {
      event.stopImmediatePropagation();
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    await this.exec(id);
  }

  /** Fills the top bar's menu names. */
  buildMenuBar(): void {
    fillMenuBar(this.menuBarEl, (index) => void this.openMenu(index));
  }

  /** Opens the menu overlay at menu `start` and runs the chosen entry. */
  async openMenu(start = 0): Promise<void> {
    const menus = buildMenuModel(this.commands, (id) => this.keymap.keysFor(id), (id) => void this.exec(id));
    const item = await showMenu(menus, this.menuBarEl, start);
    item?.run();
  }

  /** The command palette. */
  async palette(): Promise<void> {
    const id = await showPalette(this.commands, (commandId) => this.keymap.keysFor(commandId));
    if (id !== null) await this.exec(id);
  }

  /** The shortcut list (F1). */
  showHelp(): Promise<void> {
    return showShortcutList(this.commands, (id) => this.keymap.keysFor(id));
  }

  // ── Notifications, title, status ───────────────────────────────────────────────────────

  /** Shows a notification; a new one replaces the one on screen. */
  toast(text: string, kind: NotificationKind = 'info'): void {
    this.notifications.show(text, kind);
  }

  /** Refreshes the window title from the active document ("Orveli" when none is open). */
  updateTitle(): void {
    setWindowTitle(windowTitleFor(this.active, this.active && distinguishingFolder(this.active, this.docs)));
  }

  /** Refreshes the status bar with an editor's status and the active document's fields. */
  updateStatus(status: EditorStatus): void {
    this.statusBar.show(status, this.active);
  }

  /** Tells the features that `doc`'s text changed. */
  notifyEdited(doc: Doc): void {
    for (const feature of this.features) feature.edited?.(this, doc);
  }

  /** The documents whose unsaved work would be lost if the page went now. */
  unkeptDocs(): Doc[] {
    this.settleKeys();
    for (const feature of this.features) if (feature.unkeptNow) return feature.unkeptNow(this);
    return this.docs.filter((doc) => doc.dirty);
  }

  /** Keeps what can be kept for a close, and answers the documents to ask about. */
  async docsToAskOnClose(): Promise<Doc[]> {
    this.settleKeys();
    for (const feature of this.features) if (feature.keepForClose) return feature.keepForClose(this);
    return this.docs.filter((doc) => doc.dirty);
  }

  // A key typed a moment before a close may still wait for its task; its document must count
  // as changed.
  private settleKeys(): void {
    for (const doc of this.docs) doc.editor.settleKeys();
  }

  /** Tells the features that the active document changed. */
  notifyActivated(doc: Doc | null): void {
    for (const feature of this.features) feature.activated?.(this, doc);
  }

  // ── Documents and tabs (documents.ts) ──────────────────────────────────────────────────

  newDoc(name?: string): Doc {
    return documents.newDoc(this, name);
  }
  makeEditor(): Editor {
    return documents.makeEditor(this);
  }
  docOfEditor(editor: Editor): Doc | null {
    return documents.docOfEditor(this, editor);
  }
  applyDocLanguage(doc: Doc): void {
    documents.applyDocLanguage(doc);
  }
  activate(doc: Doc): void {
    documents.activate(this, doc);
  }
  renderTabs(): void {
    documents.renderTabs(this);
  }
  /** Rebuilds the whole tab row (every tab shows its document's state). */
  updateTab(_doc: Doc): void {
    documents.renderTabs(this);
  }
  renderEmpty(): void {
    documents.renderEmpty(this);
  }
  async closeActive(): Promise<void> {
    if (this.active) await documents.closeDoc(this, this.active);
  }
  closeDoc(doc: Doc): Promise<void> {
    return documents.closeDoc(this, doc);
  }
  closeAll(): Promise<void> {
    return documents.closeAll(this);
  }
  reopenClosed(): void {
    documents.reopenClosed(this);
  }

  /** Saves `doc` for an unsaved-changes question; false while no feature can save. */
  async saveForPrompt(doc: Doc): Promise<boolean> {
    for (const feature of this.features) {
      if (feature.saveForPrompt) return feature.saveForPrompt(this, doc);
    }
    return false;
  }

  // Refuses to unload while a document has unsaved changes, so the web view asks first.
  private readonly unloadGuard = (event: BeforeUnloadEvent): void => {
    if (this.leaving || this.unkeptDocs().length === 0) return;
    event.preventDefault();
    event.returnValue = '';
  };

  // ── View settings ──────────────────────────────────────────────────────────────────────

  private applyToEditors(apply: (editor: Editor) => void): void {
    for (const doc of this.docs) apply(doc.editor);
  }

  toggleWrap(): void {
    this.view.wordWrap = !this.view.wordWrap;
    writeSetting('wordWrap', this.view.wordWrap);
    this.applyToEditors((editor) => editor.setWordWrap(this.view.wordWrap));
    this.toast(translate(this.view.wordWrap ? 'Word wrap on' : 'Word wrap off'));
  }

  toggleLineNumbers(): void {
    this.view.lineNumbers = !this.view.lineNumbers;
    writeSetting('lineNumbers', this.view.lineNumbers);
    this.applyToEditors((editor) => editor.setLineNumbers(this.view.lineNumbers));
  }

  toggleWhitespace(): void {
    this.view.showWhitespace = !this.view.showWhitespace;
    writeSetting('showWhitespace', this.view.showWhitespace);
    this.applyToEditors((editor) => editor.setShowWhitespace(this.view.showWhitespace));
  }

  toggleCloseBrackets(): void {
    this.view.closeBrackets = !this.view.closeBrackets;
    writeSetting('closeBrackets', this.view.closeBrackets);
    this.applyToEditors((editor) => editor.setCloseBrackets(this.view.closeBrackets));
  }

  /** Sets the editor font size, clamped into 8 to 48 pixels, for every editor. */
  setFont(size: number): void {
    this.view.fontSize = clampFontSize(size);
    writeSetting('fontSize', this.view.fontSize);
    this.applyToEditors((editor) => editor.setFontSize(this.view.fontSize));
    this.refreshFontBtn();
  }

  /** Shows the font size on its button. */
  refreshFontBtn(): void {
    if (this.buttons) this.buttons.fontPctBtn.textContent = `${this.view.fontSize}px`;
  }

  /** Sets the tab width (already checked to be 1 to 16) for every editor. */
  setTabWidth(width: number): void {
    this.view.tabWidth = width;
    writeSetting('tabWidth', width);
    this.applyToEditors((editor) => editor.setTabWidth(width));
  }

  tabWidthPicker(): Promise<void> {
    return tabWidthPicker(this);
  }
  indentPicker(): Promise<void> {
    return indentPicker(this);
  }

  // ── Languages, settings, outside world ─────────────────────────────────────────────────

  redetectLanguage(): void {
    redetectLanguage(this);
  }
  languagePicker(): Promise<void> {
    return languagePicker(this);
  }
  uiLanguagePicker(): Promise<void> {
    return interfaceLanguagePicker();
  }
  resetSettings(): Promise<void> {
    return resetSettings();
  }
  openUrl(url: string): Promise<void> {
    return openUrl(url);
  }
  /** The platform's file chooser for several files; none when cancelled. */
  pickFiles(): Promise<File[]> {
    return pickFiles();
  }

  /** The About box (a late module); a failure to open an address shows an error notification. */
  async infoBox(): Promise<void> {
    const { showAboutBox } = await lateScreens();
    showAboutBox(this.siteAddress, (url) => {
      this.openUrl(url).catch((error: unknown) => this.toast(errorText(error), 'error'));
    });
  }

  /** Asks about unsaved documents, then closes the window. */
  async quit(): Promise<void> {
    await quit(this);
  }

  /** A close request of the window: asks about unsaved documents, then closes it. */
  closeRequested(): Promise<void> {
    return answerCloseRequest(this);
  }

  /**
   * Lets the page unload without the unsaved-changes guard (the user already answered), or,
   * with false, puts the guard back (the window could not be closed after all).
   */
  allowLeaving(allowed = true): void {
    this.leaving = allowed;
  }
}
