// The find in files panel: a folder, the text or pattern with the find bar's three toggles, a
// file-name filter, the host's search streamed into a results list grouped by file, and
// Replace all with its preview. Enter or a click on a result opens the file at the match.
// A late module, loaded when the panel first opens (find-in-files-feature.ts).

import sheet from './find-in-files.css?inline';
import { addLateSheet } from '../core/late-module';
import { Channel, cancellable, nativeInfo, newOp, type Home } from '../core/bridge';
import { messageBox } from '../core/dialogs';
import { makeElement } from '../core/dom';
import { CancelError, errorText } from '../core/errors';
import { translate } from '../core/i18n';
import { callNative } from '../core/native-fs';
import { visibleName } from '../core/visible-name';
import { compiles } from '../editor/find';
import { locateOnHost } from './file-browser';
import {
  countText,
  fileName,
  markedPieces,
  tallyBatch,
  type FileQuery,
  type GrepBatch,
  type GrepFile,
  type GrepLine,
  type GrepSummary,
  type SearchTally,
} from './find-in-files-model';
import { applyReplace, planReplace, previewReplace, reportLines, type ReplaceEnv } from './find-in-files-replace';
import { displayPath, hasPosixPaths, parsePathInput, splitPosixInput } from './path-input';

// A late module: its style joins the page when it is first loaded.
addLateSheet(sheet);

/** A folder of a drive. */
export interface FolderPlace {
  drive: string;
  path: string[];
}

/** What the panel needs of the page. */
export interface FindInFilesEnv {
  /** The active document's folder, when it has a file. */
  activeFolder(): FolderPlace | null;
  /** Opens the file and selects `length` code units at `col` of `line`. */
  openAt(drive: string, path: readonly string[], line: number, col: number, length: number): Promise<void>;
  /** Lets the user choose a folder, starting at `start`. */
  browse(start: FolderPlace | null): Promise<FolderPlace | null>;
  /** The typed folder as a place, or null when it is on no drive. */
  locate(text: string, currentDrive: string): Promise<FolderPlace | null>;
  replaceEnv: ReplaceEnv;
  toast(text: string, kind?: 'info' | 'error'): void;
}

// The answer may overtake the last progress messages on the event stream; they are awaited
// this long at most.
const LATE_BATCHES_MS = 2000;

let panelCount = 0;

/** The panel and its search. */
export class FindInFilesPanel {
  readonly el: HTMLElement;
  readonly folderInput: HTMLInputElement;
  readonly findInput: HTMLInputElement;
  readonly replaceInput: HTMLInputElement;
  readonly filterInput: HTMLInputElement;
  readonly caseBtn: HTMLButtonElement;
  readonly wordBtn: HTMLButtonElement;
  readonly regexBtn: HTMLButtonElement;
  readonly findBtn: HTMLButtonElement;
  readonly replaceBtn: HTMLButtonElement;
  readonly cancelBtn: HTMLButtonElement;
  readonly count: HTMLElement;
  readonly list: HTMLElement;
  private readonly env: FindInFilesEnv;
  private readonly id = ++panelCount;
  private place: FolderPlace | null = null;
  private shownPlace = '';
  private running: Promise<void> | null = null;
  private cancelRequested = false;
  private files: GrepFile[] = [];
  private searched: { query: FileQuery; place: FolderPlace; complete: boolean } | null = null;
  private rows: HTMLElement[] = [];
  private readonly rowTargets = new WeakMap<HTMLElement, { file: GrepFile; line: GrepLine }>();

  constructor(env: FindInFilesEnv) {
    this.env = env;
    const field = (cls: string, label: string): HTMLInputElement =>
      makeElement('input', { cls: `input ${cls}`, attrs: { type: 'text', placeholder: translate(label), 'aria-label': translate(label), spellcheck: 'false', autocomplete: 'off' } });
    const button = (cls: string, text: string, onClick: () => void, tooltip?: string): HTMLButtonElement =>
      makeElement('button', { cls, text, attrs: { type: 'button', ...(tooltip ? { title: tooltip } : {}) }, on: { click: onClick } });
    const toggle = (text: string, tooltip: string): HTMLButtonElement => {
      const btn = button('btn search-opt', text, () => setToggle(btn, btn.dataset.on !== '1'), translate(tooltip));
      btn.setAttribute('aria-label', `${text} ${translate(tooltip)}`);
      setToggle(btn, false);
      return btn;
    };
    this.folderInput = field('fif-folder-in', 'Folder');
    this.findInput = field('fif-find-in', 'Find');
    this.replaceInput = field('fif-replace-in', 'Replace with');
    this.filterInput = field('fif-filter-in', 'File names, such as *.ts;*.py');
    this.caseBtn = toggle('Aa', 'Case sensitive');
    this.wordBtn = toggle('ab', 'Whole word');
    this.regexBtn = toggle('.*', 'Regular expression');
    this.findBtn = button('btn primary', translate('Find'), () => void this.find());
    this.replaceBtn = button('btn', translate('Replace all'), () => void this.replaceAll());
    this.cancelBtn = button('btn', translate('Cancel'), () => this.cancel());
    this.cancelBtn.disabled = true;
    this.count = makeElement('div', { cls: 'fif-count muted', attrs: { 'aria-live': 'polite' } });
    this.list = makeElement('div', { cls: 'fif-results', attrs: { id: `fif-results-${this.id}`, role: 'listbox', 'aria-label': translate('Find in files'), tabindex: '0' } });
    this.el = makeElement(
      'section',
      { cls: 'fif', attrs: { role: 'region', 'aria-label': translate('Find in files') } },
      makeElement(
        'div',
        { cls: 'fif-row' },
        makeElement('span', { cls: 'fif-title', text: translate('Find in files') }),
        this.folderInput,
        button('btn', translate('Browse...'), () => void this.browse()),
        this.filterInput,
        button('btn dlg-x fif-x', '×', () => this.close(), translate('Close (Esc)')),
      ),
      makeElement(
        'div',
        { cls: 'fif-row' },
        this.findInput,
        this.caseBtn,
        this.wordBtn,
        this.regexBtn,
        this.replaceInput,
        this.findBtn,
        this.replaceBtn,
        this.cancelBtn,
      ),
      this.count,
      this.list,
    );
    this.el.querySelector('.fif-x')?.setAttribute('aria-label', translate('Close (Esc)'));
    for (const input of [this.folderInput, this.findInput, this.filterInput]) {
      input.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || event.isComposing) return;
        event.preventDefault();
        void this.find();
      });
    }
    this.el.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape' || event.isComposing) return;
      event.preventDefault();
      event.stopPropagation();
      this.close();
    });
    this.list.addEventListener('keydown', (event) => this.listKey(event));
  }

  /** Opens the panel with the active document's folder (or the last one) and the focus in the find field. */
  open(query = ''): void {
    const active = this.env.activeFolder();
    if (!this.place || (active && this.searched === null)) this.setPlace(active ?? this.place);
    this.el.classList.add('open');
    if (query) this.findInput.value = query;
    this.findInput.focus();
    this.findInput.select();
  }

  /** Hides the panel; a running search goes on until it ends or is cancelled. */
  close(): void {
    this.el.classList.remove('open');
  }

  isOpen(): boolean {
    return this.el.classList.contains('open');
  }

  /** The query of the fields and toggles. */
  query(): FileQuery {
    return {
      needle: this.findInput.value,
      caseSensitive: this.caseBtn.dataset.on === '1',
      wholeWord: this.wordBtn.dataset.on === '1',
      regex: this.regexBtn.dataset.on === '1',
      filter: this.filterInput.value.trim(),
    };
  }

  /** Stops the running search; what it found stays. */
  cancel(): void {
    if (this.running) this.cancelRequested = true;
  }

  /** Runs the search of the fields; resolves when it has ended. */
  async find(): Promise<void> {
    if (this.running) return this.running;
    const query = this.query();
    if (!query.needle) {
      this.findInput.focus();
      return;
    }
    if (query.regex && !compiles(query.needle, query.caseSensitive ? 'g' : 'gi')) {
      this.count.textContent = translate('The regular expression is not valid.');
      return;
    }
    const place = await this.resolvePlace();
    if (!place) return;
    this.running = this.run(query, place).finally(() => {
      this.running = null;
      this.setBusy(false);
    });
    return this.running;
  }

  /** Replaces every match of the last search (run first when the fields changed), after the preview. */
  async replaceAll(): Promise<void> {
    if (this.running) return;
    const query = this.query();
    const same = this.searched && sameQuery(this.searched.query, query) && this.shownPlace === this.folderInput.value;
    if (!same || !this.searched?.complete) await this.find();
    const searched = this.searched;
    if (!searched || !sameQuery(searched.query, query) || !searched.complete || this.files.length === 0) return;
    const replacement = this.replaceInput.value;
    const env = this.env.replaceEnv;
    this.setBusy(true);
    this.count.textContent = translate('Loading...');
    let plans;
    try {
      plans = await planReplace(env, searched.place.drive, this.files, query, replacement);
    } finally {
      this.setBusy(false);
    }
    const chosen = await previewReplace(plans, query);
    if (!chosen) {
      this.count.textContent = '';
      return;
    }
    this.setBusy(true);
    try {
      const report = await applyReplace(env, chosen);
      const skipped = plans.filter((plan) => plan.problem !== undefined);
      await messageBox(translate('Replace in files'), reportLines(report, skipped));
    } finally {
      this.setBusy(false);
    }
    // The results now show what is left.
    this.searched = null;
    await this.find();
  }

  private async run(query: FileQuery, place: FolderPlace): Promise<void> {
    this.cancelRequested = false;
    this.setBusy(true);
    this.files = [];
    this.rows = [];
    this.list.replaceChildren();
    this.list.removeAttribute('aria-activedescendant');
    this.searched = { query, place, complete: false };
    let tally: SearchTally = { searched: 0, files: 0, matches: 0 };
    let lines = 0;
    let lateWaiter: (() => void) | null = null;
    this.count.textContent = countText(tally, null);
    const channel = new Channel<GrepBatch>((batch) => {
      tally = tallyBatch(tally, batch);
      for (const file of batch.files) lines += file.lines.length;
      this.addFiles(batch.files);
      this.count.textContent = countText(tally, null);
      lateWaiter?.();
    });
    const op = newOp();
    try {
      const summary = await cancellable(
        op,
        () => this.cancelRequested,
        callNative<GrepSummary>('fs_grep', { drive: place.drive, path: place.path, ...query, op, progress: channel }),
      );
      if (lines < summary.lines) {
        await new Promise<void>((resolve) => {
          const timer = setTimeout(resolve, LATE_BATCHES_MS);
          lateWaiter = () => {
            if (lines < summary.lines) return;
            clearTimeout(timer);
            resolve();
          };
        });
      }
      tally = { searched: summary.searched, files: tally.files, matches: tally.matches };
      this.count.textContent = countText(tally, summary);
      this.searched = { query, place, complete: !summary.cancelled };
    } catch (error) {
      if (error instanceof CancelError) this.count.textContent = translate('Cancelled.');
      else this.count.textContent = translate(errorText(error));
    } finally {
      channel.close();
    }
  }

  private addFiles(files: readonly GrepFile[]): void {
    const fragment = document.createDocumentFragment();
    for (const file of files) {
      this.files.push(file);
      const matches = file.lines.reduce((sum, line) => sum + line.matches, 0);
      fragment.append(
        makeElement(
          'div',
          { cls: 'fif-file', attrs: { role: 'presentation', title: file.path.join('/') } },
          makeElement('span', { cls: 'fif-name', text: visibleName(fileName(file.path)) }),
          makeElement('span', { cls: 'fif-folder muted', text: file.path.slice(0, -1).join('/') }),
          makeElement('span', { cls: 'fif-n muted', text: String(matches) }),
        ),
      );
      for (const line of file.lines) {
        const row = makeElement(
          'div',
          { cls: 'fif-line', attrs: { role: 'option', id: `fif-${this.id}-${this.rows.length}`, 'aria-selected': 'false' } },
          makeElement('span', { cls: 'fif-ln muted', text: String(line.line) }),
          makeElement(
            'span',
            { cls: 'fif-text' },
            // A long line is shown from shortly before its first match.
            line.at > 0 ? '…' : null,
            ...markedPieces(line.text, line.marks).map((piece) => (piece.marked ? makeElement('mark', { text: piece.text }) : piece.text)),
          ),
        );
        row.addEventListener('click', () => {
          this.select(this.rows.indexOf(row));
          void this.openRow(row);
        });
        this.rowTargets.set(row, { file, line });
        this.rows.push(row);
        fragment.append(row);
      }
    }
    this.list.append(fragment);
  }

  private select(index: number): void {
    if (this.rows.length === 0) return;
    const at = Math.max(0, Math.min(index, this.rows.length - 1));
    for (const row of this.list.querySelectorAll('.fif-line.sel')) {
      row.classList.remove('sel');
      row.setAttribute('aria-selected', 'false');
    }
    const row = this.rows[at]!;
    row.classList.add('sel');
    row.setAttribute('aria-selected', 'true');
    this.list.setAttribute('aria-activedescendant', row.id);
    row.scrollIntoView({ block: 'nearest' });
  }

  private selectedIndex(): number {
    const row = this.list.querySelector<HTMLElement>('.fif-line.sel');
    return row ? this.rows.indexOf(row) : -1;
  }

  private listKey(event: KeyboardEvent): void {
    if (event.isComposing || this.rows.length === 0) return;
    const at = this.selectedIndex();
    const page = 10;
    switch (event.key) {
      case 'ArrowDown':
        this.select(at + 1);
        break;
      case 'ArrowUp':
        this.select(at < 0 ? 0 : at - 1);
        break;
      case 'PageDown':
        this.select(at + page);
        break;
      case 'PageUp':
        this.select(at - page);
        break;
      case 'Home':
        this.select(0);
        break;
      case 'End':
        this.select(this.rows.length - 1);
        break;
      case 'Enter':
        if (at < 0) this.select(0);
        void this.openRow(this.rows[Math.max(at, 0)]!);
        break;
      default:
        return;
    }
    event.preventDefault();
    event.stopPropagation();
  }

  private async openRow(row: HTMLElement): Promise<void> {
    const target = this.rowTargets.get(row);
    const place = this.searched?.place;
    if (!target || !place) return;
    const first = target.line.marks[0] ?? [0, 0];
    await this.env.openAt(place.drive, target.file.path, target.line.line, target.line.at + first[0], first[1] - first[0]);
  }

  private async browse(): Promise<void> {
    const chosen = await this.env.browse(this.place);
    if (chosen) this.setPlace(chosen);
    this.folderInput.focus();
  }

  private setPlace(place: FolderPlace | null): void {
    this.place = place;
    this.shownPlace = place ? displayPath(place.drive, place.path, nativeInfo()) : '';
    this.folderInput.value = this.shownPlace;
  }

  // The folder of the field: the known place while the text is the one shown for it, else
  // the typed path located on the host's drives.
  private async resolvePlace(): Promise<FolderPlace | null> {
    const text = this.folderInput.value.trim();
    if (this.place && text === this.shownPlace) return this.place;
    let place: FolderPlace | null = null;
    try {
      place = text ? await this.env.locate(text, this.place?.drive ?? 'C') : null;
    } catch (error) {
      this.count.textContent = translate(errorText(error));
      return null;
    }
    if (!place) {
      this.count.textContent = translate('Choose a folder to search.');
      this.folderInput.focus();
      return null;
    }
    this.setPlace(place);
    return place;
  }

  // A disabled button loses the focus to the page, where Esc and Tab no longer reach the
  // panel: the focus moves to Cancel while a search runs and back to Find after it.
  private setBusy(busy: boolean): void {
    const focused = this.el.ownerDocument.activeElement;
    this.el.classList.toggle('busy', busy);
    this.cancelBtn.disabled = !busy;
    if (busy && (focused === this.findBtn || focused === this.replaceBtn)) this.cancelBtn.focus();
    this.findBtn.disabled = busy;
    this.replaceBtn.disabled = busy;
    if (!busy && focused === this.cancelBtn) this.findBtn.focus();
  }
}

function sameQuery(a: FileQuery, b: FileQuery): boolean {
  return a.needle === b.needle && a.caseSensitive === b.caseSensitive && a.wholeWord === b.wholeWord && a.regex === b.regex && a.filter === b.filter;
}

function setToggle(btn: HTMLButtonElement, on: boolean): void {
  btn.dataset.on = on ? '1' : '';
  btn.classList.toggle('on', on);
  btn.setAttribute('aria-pressed', String(on));
}

/** A typed folder on the host: an absolute POSIX path located there, or a drive path. */
export async function locateFolder(text: string, currentDrive: string): Promise<FolderPlace | null> {
  const posix = hasPosixPaths(nativeInfo()) ? splitPosixInput(text) : null;
  if (posix) {
    // A folder's last name may look like a file name ("site.d"): it is a folder here.
    const folder = posix.name ? `${posix.folder === '/' ? '' : posix.folder}/${posix.name}` : posix.folder;
    const address: Home | null = await locateOnHost(folder);
    return address ? { drive: address.drive, path: [...address.path] } : null;
  }
  const parsed = parsePathInput(text, currentDrive);
  if (!parsed) return null;
  return { drive: parsed.drive, path: parsed.name ? [...parsed.path, parsed.name] : parsed.path };
}
