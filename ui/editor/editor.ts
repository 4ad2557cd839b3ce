// The editing widget. The text lives in a textarea (the text control), which does the typing,
// caret, selection, clipboard and undo history and draws its text transparent; behind it a `pre`
// (the rendering layer) draws the same lines coloured by the tokenizers. A gutter of line
// numbers, a current-line bar and an overlay of marks complete it. Further cursors (several at
// once, column selections) are the widget's own, kept beside the text control's selection and
// drawn in the overlay (multi-cursor.ts, cursor-layer.ts).
//
// Only the lines in view (plus a margin) are drawn in the rendering layer and the gutter; both
// are moved to stay level with the text control's scroll. The text is mirrored in a line index
// and the tokens in a per-line cache, so an edit costs work in proportion to what it changed.
// Word wrap draws the whole text, since the wrapped height of each line is known only to the
// layout.
//
// A longer text (see `wantsWindow`) is not given to the text control whole: the widget holds it
// in the line index and the text control holds only a window of lines around the view
// (editor-window.ts), with the widget's own undo history. A text control lays out all the text
// it holds on every key, so a whole 5,000-line file costs each key several times what a window
// of it does; a text is windowed once it is longer than one window (or than 1,000 short
// lines). Word wrap keeps the whole text (the wrapped layout needs it) unless the text is
// large, where wrapping stays off.
//
// Render cycle:   text change ─▶ dirty + scheduleRender ─▶ next frame ─▶ render (if dirty)
//                 scroll ─▶ syncScroll ─▶ (window left behind? draw the new window) ─▶ place
//                                          bar and marks

import { runInNextTask } from '../core/next-task';
import './editor.css';
import { execInsert, historyCommand, replaceInControl } from './editor-control';
import { DiffTracker, type SlicedText } from './editor-diff';
import { GutterView } from './editor-gutter';
import { EditHistory, groupingOfInput, type Grouping, type HistoryStep } from './editor-history';
import { buildEditorElements } from './editor-dom';
import { commentEdit, convertIndentText, deleteLineEdit, duplicateLineEdit, indentEdit, minimalEdit, moveLinesEdit, type RangeEdit } from './editor-edits';
import { AutoClosers } from './auto-closers';
import { keyAction, mayActOn, type KeyContext } from './editor-keys';
import { detectIndent } from './indent-detect';
import { LineView, type LineEntry } from './editor-line-view';
import { SelectionReader } from './editor-selection';
import { LineIndex, type KnownText, type LineChange } from './editor-lines';
import type { PieceText } from './piece-text';
import { createMark, hideMark, placeMarks, type Mark } from './editor-marks';
import { measureSpan, needsMeasuring, type MeasuredBox } from './mark-measure';
import { createMeasureContext, fontFamilyOf, lineHeightFor, measureCharWidth, type MeasureContext } from './editor-metrics';
import { buildLine, lineRuns, PAD_LEFT, PAD_TOP, visibleWindow, windowCovers, type LineWindow } from './editor-render';
import { countLines, indexAtColumn, matchBracketIn, visualColumn } from './editor-text';
import { TokenCache } from './editor-tokens';
import { TextWindow } from './editor-window';
import { WINDOW_CHARS } from './editor-window-layout';
import { tokenizeLine } from './tokenize';
import { CursorLayer, type CellRow } from './cursor-layer';
import {
  allOccurrences,
  columnSelection,
  endOf,
  followChange,
  joinPieces,
  mergeCursors,
  nextOccurrence,
  runAction,
  selectionRows,
  startOf,
  wordAt,
  type CellPoint,
  type Cursor,
  type CursorAction,
  type CursorSet,
  type Motion,
  type Piece,
} from './multi-cursor';

export type { Mark } from './editor-marks';

/** View settings given at construction; every field is optional. */
export interface EditorOptions {
  /** Font size in px (15). */
  fontSize?: number;
  /** Columns per tab stop (4). */
  tabWidth?: number;
  /** Soft wrapping of long lines (false). */
  wordWrap?: boolean;
  /** Gutter of line numbers (true). */
  lineNumbers?: boolean;
  /** Spaces, tabs and line ends drawn visibly (false). */
  showWhitespace?: boolean;
  /** Brackets and quotes closed as they are typed (false). */
  closeBrackets?: boolean;
}

/** Where the caret is and how big the text is, as the status bar shows it. */
export interface EditorStatus {
  /** 1-based line of the selection start. */
  line: number;
  /** 1-based visual column of the selection start. */
  col: number;
  /** Number of lines of the whole text. */
  totalLines: number;
  /** Length of the text in UTF-16 code units. */
  length: number;
  /** Large-document mode. */
  large: boolean;
}

/** Above this many UTF-16 code units a text is large. */
export const LARGE_LENGTH = 500_000;
/** Above this many lines a text is large. */
export const LARGE_LINES = 25_000;

/**
 * Large-document test. Above either limit word wrap stays off (a wrapped text lives whole in the
 * text control, which costs over 100 ms a key at this size) and a search marks and selects its
 * current match alone; colours and bracket marks stay on at every size.
 */
export function isLargeText(length: number, lineCount: number): boolean {
  return length > LARGE_LENGTH || lineCount > LARGE_LINES;
}

/** Above this many lines an unwrapped text is windowed. */
export const WINDOWED_LINES = 1_000;
/** Above this many UTF-16 code units an unwrapped text is windowed: more than one window holds. */
export const WINDOWED_LENGTH = WINDOW_CHARS;

/** Whether the text control holds only a window of a text of this size. */
export function wantsWindow(length: number, lineCount: number, wordWrap: boolean): boolean {
  return isLargeText(length, lineCount) || (!wordWrap && (length > WINDOWED_LENGTH || lineCount > WINDOWED_LINES));
}

// Input that must find the keys typed before it done (see `deferKey`).
const INPUT_EVENTS = ['keydown', 'beforeinput', 'mousedown', 'pointerdown', 'paste', 'cut', 'copy', 'drop', 'compositionstart'] as const;
// Height assumed for the view while the widget is not laid out (not yet in the page).
const FALLBACK_VIEW_HEIGHT = 1200;
// Lines drawn beyond each edge of the view, so that ordinary scrolling finds them drawn.
const MIN_MARGIN_LINES = 20;
// Left and right padding of the inner gutter together (editor.css), px.
const GUTTER_PAD_X = 16;

// Keys that move the caret: they end a typed run in the undo history.
const MOVING_KEYS = /^(Arrow|Home$|End$|Page)/;
// Moving keys that keep the caret on its line.
const LINE_KEYS = /^(ArrowLeft|ArrowRight|Home|End)$/;
// Lines whose colours one idle step confirms.
const VERIFY_STEP_LINES = 5000;
// Lines from the top that the indentation is told from.
const DETECT_LINES = 5000;
// Farthest a bracket's partner is looked for, in code units: a bracket with none costs a scan
// this long at every key.
const BRACKET_REACH = 500_000;
// Most cursors that selecting every occurrence makes.
const MAX_CURSORS = 10_000;
// The caret moves of the arrow keys, Home and End at several cursors (Ctrl: by words).
const MOTIONS: Readonly<Record<string, readonly [Motion, Motion | null]>> = {
  ArrowLeft: ['left', 'wordLeft'],
  ArrowRight: ['right', 'wordRight'],
  ArrowUp: ['up', null],
  ArrowDown: ['down', null],
  Home: ['home', null],
  End: ['end', null],
};

// Undo (Ctrl+Z) and Redo (Ctrl+Y, Ctrl+Shift+Z; Meta for Ctrl) of a key press, or null.
function historyKey(e: KeyboardEvent): 'undo' | 'redo' | null {
  if (!(e.ctrlKey || e.metaKey) || e.altKey) return null;
  const key = e.key.toLowerCase();
  if (key === 'z') return e.shiftKey ? 'redo' : 'undo';
  return key === 'y' && !e.shiftKey ? 'redo' : null;
}

/** The text-editing widget of one document. */
export class Editor {
  /** Root element (`div.ed`); the controller places it in the editor area. */
  readonly el: HTMLDivElement;
  /** Gutter (`div.ed-gutter`). */
  readonly gutter: HTMLDivElement;
  /** Holder of the line-number rows (`div.ed-gutter-inner`). */
  readonly gutterInner: HTMLDivElement;
  /** Rendering layer (`pre.ed-hl`). */
  readonly hl: HTMLPreElement;
  /** Current-line bar (`div.ed-curline`). */
  readonly curLine: HTMLDivElement;
  /** Parent of every mark element (`div.ed-overlays`). */
  readonly overlays: HTMLDivElement;
  /** The text control (`textarea.ed-ta`). */
  readonly ta: HTMLTextAreaElement;

  /** Overlay marks currently shown. */
  marks: Mark[] = [];
  fontSize = 15;
  tabWidth = 4;
  wordWrap = false;
  lineNumbers = true;
  showWhitespace = false;
  language = 'plaintext';
  /** Width of one character cell, px. */
  charW = 8.8;
  /** Height of one line, px. */
  lineH = 23;
  /** Context that measures `charW`; null when the web view gives none. */
  measureCtx: MeasureContext | null;
  /** A render waits for the next display frame. */
  renderQueued = false;
  /** The rendering layer is out of date. */
  dirty = true;
  /** Raised after every change of the text except `setValue`. */
  onChange: (() => void) | null = null;
  /** Raised at every cursor update. */
  onCursor: ((status: EditorStatus) => void) | null = null;
  /** Width, in characters, of every search mark. */
  lastSearchLen = 0;
  /** Line-comment marker of the language; "" leaves Ctrl+/ to the text control. */
  lineCommentMarker = '';
  /** Brackets and quotes are closed as they are typed. */
  closeBrackets = false;
  /**
   * The text's indentation unit (a tab, or 2, 4 or 8 spaces) that Tab, Shift+Tab, Enter and a
   * closing bracket follow; "" keeps the plain keys (Tab inserts a tab, a selection shifts by
   * tab-width spaces, Enter only carries the indentation over).
   */
  indentUnit = '';

  // The part of the rendering layer that holds drawn lines; moved to follow the scroll.
  private readonly hlView: HTMLDivElement;
  private readonly lineView: LineView;
  private readonly gutterView: GutterView;
  // Bracket marks out of use, hidden in the overlay layer until the next pair.
  private spareBrackets: Mark[] = [];
  private readonly sel: SelectionReader;
  // Window and line count the gutter rows were last drawn for.
  private gutterDrawn = '';
  private readonly lines = new LineIndex();
  private readonly tokens: TokenCache;
  private readonly savedDiff = new DiffTracker();
  // Lines currently drawn in the rendering layer and gutter (the whole text while wrapping).
  private drawn: LineWindow = { from: 0, to: 0 };
  private frameHandle: number | null = null;
  private disposed = false;
  // Set while the widget itself drives the text control, whose input event must then be quiet.
  private quietInput = false;
  // The current-line bar and the bracket mark wait for the coming frame.
  private placementDue = false;
  // Keys at several cursors waiting for their own task (see `deferKey`).
  private pendingKeys: (() => void)[] = [];
  // Runs the waiting keys before the page handles any later input.
  private readonly keysFirst = (event: Event): void => {
    if (this.pendingKeys.length === 0) return;
    if (event.type === 'beforeinput' && event.target === this.ta) return this.insertAfterKeys(event as InputEvent);
    this.runPendingKeys();
  };
  // The view's scroll offsets and height as last read. Reading them after an edit forces a
  // layout of the edited text in the middle of the frame's work, so the render after a key
  // uses these; only scrolling and resizing change them, and `syncScroll` reads them afresh.
  private viewGeom: ViewGeometry | null = null;
  private resizeObserver: ResizeObserver | null = null;
  // The windowed text control (see `wantsWindow`); null while the text control holds the whole text.
  private win: TextWindow | null = null;
  // The widget's own undo history, in both modes (see editor-history.ts for why the text
  // control's is not used); `setValue` starts it afresh.
  private readonly history = new EditHistory();
  // Set while an undo or redo of the widget's history is applied, which must not be recorded.
  private replaying = false;
  // How the edit being taken in joins the step before it: typed keys and erasing keys of the
  // text control, and the widget's own Enter and Tab, continue a run; anything else is alone.
  private grouping: Grouping = 'alone';
  // Set from the text control's gaining the focus until the end of that task (see the
  // handler of its undo input).
  private focusArrival: { from: EventTarget | null } | null = null;
  // Closers inserted with their openers, which a typed closer steps over.
  private readonly closers = new AutoClosers();
  // The cursors besides the text control's own (see multi-cursor.ts), in document offsets that
  // follow every edit; empty for the one cursor of ordinary editing.
  private extras: Cursor[] = [];
  // The column that Up and Down aim for at the main cursor while there are several.
  private mainGoal: number | undefined;
  // The column selection being made (Alt+drag, Shift+Alt+arrows): its corners in cells.
  private column: { anchor: CellPoint; head: CellPoint } | null = null;
  // Draws the cursors while there are several; made when first needed.
  private cursorLayer: CursorLayer | null = null;
  // Set while an action at every cursor is applied: its cursors are placed afterwards.
  private multiEditing = false;
  // An idle step of confirming guessed colours is waiting.
  private verifying = false;

  /**
   * Builds the widget for the controller's editor area `container` (it is not inserted there)
   * with the view settings of `options`.
   */
  constructor(container: HTMLElement, options: EditorOptions = {}) {
    const doc = container.ownerDocument;
    this.fontSize = options.fontSize ?? 15;
    this.tabWidth = options.tabWidth ?? 4;
    this.wordWrap = options.wordWrap ?? false;
    this.lineNumbers = options.lineNumbers ?? true;
    this.showWhitespace = options.showWhitespace ?? false;
    this.closeBrackets = options.closeBrackets ?? false;
    this.measureCtx = createMeasureContext(doc);
    this.tokens = new TokenCache((line, state) => tokenizeLine(this.language, line, state));

    const parts = buildEditorElements(doc);
    ({ el: this.el, gutter: this.gutter, gutterInner: this.gutterInner, hl: this.hl, hlView: this.hlView } = parts);
    ({ curLine: this.curLine, overlays: this.overlays, ta: this.ta } = parts);
    this.lineView = new LineView(this.hlView);
    this.gutterView = new GutterView(this.gutterInner);
    this.sel = new SelectionReader(this.ta);
    for (const type of INPUT_EVENTS) doc.defaultView?.addEventListener(type, this.keysFirst, { capture: true });

    this.applyMetrics();
    this.applyOptions();

    this.ta.addEventListener('input', (e) => {
      if (this.quietInput) return;
      const inputType = (e as InputEvent).inputType ?? '';
      if (inputType === 'historyUndo' || inputType === 'historyRedo') return this.refuseNativeHistory(inputType);
      this.grouping = groupingOfInput(inputType);
      try {
        this.textChanged(true);
      } finally {
        this.grouping = 'alone';
      }
    });
    this.ta.addEventListener('mousedown', (e) => this.onPointerGesture(e));
    for (const type of ['copy', 'cut', 'paste'] as const) this.ta.addEventListener(type, (e) => this.onClipboard(e));
    // A caret put elsewhere by the pointer ends the typed run.
    this.ta.addEventListener('mousedown', () => {
      this.history.seal();
      this.closers.clear();
    });
    // A key still waiting at several cursors reports the caret itself when it runs.
    this.ta.addEventListener('keyup', () => this.pendingKeys.length === 0 && this.updateCursorByKey());
    this.ta.addEventListener('click', () => this.updateCursor());
    // A drag selection that ends outside the text control raises no click there.
    this.ta.addEventListener('select', () => this.updateCursor());
    this.ta.addEventListener('scroll', () => this.syncScroll());
    this.ta.addEventListener('keydown', (e) => this.onKeydown(e));
    // The context menu's Undo and Redo take the widget's history. The web view keeps one
    // history for the whole page, so an Undo pressed in another field can reach this text
    // control's steps; it then moves the focus here first, in the same task. That Undo was
    // the field's: it is refused, and the focus goes back.
    this.ta.addEventListener('focus', (e) => {
      const arrival = { from: e.relatedTarget };
      this.focusArrival = arrival;
      setTimeout(() => {
        if (this.focusArrival === arrival) this.focusArrival = null;
      }, 0);
    });
    this.ta.addEventListener('beforeinput', (e) => {
      if (e.inputType !== 'historyUndo' && e.inputType !== 'historyRedo') return;
      e.preventDefault();
      const arrival = this.focusArrival;
      if (arrival || !this.hasFocus()) {
        if (arrival?.from instanceof HTMLElement && arrival.from.isConnected) arrival.from.focus();
        return;
      }
      this.replay(e.inputType === 'historyUndo' ? this.history.undo() : this.history.redo());
      this.sel.forget();
    });
    const RO = doc.defaultView?.ResizeObserver;
    if (RO) {
      // A size change (the widget placed in the page, the window resized) moves the view.
      this.resizeObserver = new RO(() => {
        this.viewGeom = null;
        if (this.wraps) {
          this.dirty = true;
          this.scheduleRender();
        } else this.syncScroll();
      });
      this.resizeObserver.observe(this.ta);
    }

    this.updateCursor();
    this.syncScroll();
  }

  // ── Text and status ────────────────────────────────────────────────────────────────────

  /** Types the keys still waiting for their task now (before the page asks what is unsaved). */
  settleKeys(): void {
    this.runPendingKeys();
  }

  /** The whole text. */
  getValue(): string {
    this.runPendingKeys();
    return this.win ? this.lines.text : this.ta.value;
  }

  /** Text of 0-based line `i` without its line break ("" past the last line). */
  lineText(i: number): string {
    this.syncText();
    return i < this.lines.lineCount ? this.lines.lineText(i) : '';
  }

  /**
   * The text of this moment as `getValue` has it, without making a long text one string: a
   * windowed text is answered as its model's chunks (see `LineIndex.snapshot`), which later
   * edits leave as they are; the same object until the next edit. For saves, backups and
   * searches, which read it part by part.
   */
  snapshot(): string | PieceText {
    this.runPendingKeys();
    return this.win ? this.lines.snapshot() : this.ta.value;
  }

  /**
   * Replaces the whole text by assignment (the caret goes to the end) without raising
   * `onChange`; the text control's undo history starts afresh. A long text can be given as
   * its reader knows it (`KnownText`): the text model is built from its pieces, whose bytes
   * are decoded as they are read.
   */
  setValue(value: string | KnownText): void {
    this.runPendingKeys();
    this.dropCursors();
    this.history.clear();
    this.closers.clear();
    this.viewGeom = null;
    const length = typeof value === 'string' ? value.length : value.text.length;
    // Lines are counted first only where the length alone does not decide and the text could
    // have more lines than the limit (n code units hold at most n + 1 lines).
    const limit = this.wordWrap ? LARGE_LINES : WINDOWED_LINES;
    const lineCount = (): number => (typeof value === 'string' ? countLines(value) : value.lineStarts.length);
    const windowed = wantsWindow(length, 0, this.wordWrap) || (length >= limit && wantsWindow(length, lineCount(), this.wordWrap));
    if (windowed) {
      const oldLength = this.lines.length;
      this.lines.reset(value);
      this.savedDiff.edit(0, oldLength, length, length);
      // The text as given is the saved text the document is compared with (see `differsFrom`).
      this.savedDiff.same(typeof value === 'string' ? value : value.text, length);
      this.tokens.reset(this.tokenLines());
      if (!this.win) this.enterWindow();
      else this.win.refresh();
      this.win!.select(length, length, false);
      this.dirty = true;
      this.scheduleRender();
      this.updateCursor();
      return;
    }
    const text = typeof value === 'string' ? value : value.text.toString();
    if (this.win) this.leaveWindow();
    this.ta.value = text;
    // The new text starts the history afresh: it is not a step that Undo could take back.
    this.replaying = true;
    try {
      this.syncText();
    } finally {
      this.replaying = false;
    }
    // The web view's assignment already puts the caret at the end. It is set again only where
    // it did not, since setting it on a focused control also scrolls the view to it.
    if (this.ta.value === text) this.savedDiff.same(typeof value === 'string' ? value : value.text, text.length);
    const end = this.ta.value.length;
    if (this.ta.selectionStart !== end || this.ta.selectionEnd !== end) this.ta.setSelectionRange(end, end);
    this.sel.forget();
    this.dirty = true;
    this.scheduleRender();
    this.updateCursor();
  }

  /** True while the text is longer than 500000 code units or has more than 25000 lines. */
  isLarge(): boolean {
    this.syncText();
    return isLargeText(this.lines.length, this.lines.lineCount);
  }

  // Start of the selection as last drawn: the window's own while windowed, else the reader's
  // cached value, which spares a read of the text control on every frame.
  private shownStart(): number {
    return this.win ? this.selectionStart() : this.sel.shown()[0];
  }

  /** The caret's place and the text's size. */
  status(): EditorStatus {
    this.syncText();
    const { line, col } = this.lines.lineColOf(this.shownStart(), this.tabWidth);
    const length = this.lines.length;
    const totalLines = this.lines.lineCount;
    return { line: line + 1, col: col + 1, totalLines, length, large: isLargeText(length, totalLines) };
  }

  /** 0-based line and visual column of `offset`. */
  lineColOf(offset: number): { line: number; col: number } {
    this.syncText();
    return this.lines.lineColOf(offset, this.tabWidth);
  }

  /** The text's length in code units. */
  get length(): number {
    return this.win ? this.lines.length : this.ta.value.length;
  }

  /**
   * Whether the text differs from `saved` (the unsaved-changes test). Exact; after the first
   * call with a given saved text it compares only the span edited since, so asking after every
   * key stays cheap.
   */
  differsFrom(saved: string | SlicedText): boolean {
    this.syncText();
    // A snapshot taken since the last edit is this very text: nothing to compare (a save
    // asks so right after taking one, and a long text would be compared in full).
    if (this.lines.isSnapshot(saved)) this.savedDiff.same(saved, this.lines.length);
    return this.savedDiff.differs(saved, this.lines);
  }

  // ── Focus and selection ────────────────────────────────────────────────────────────────

  /** Gives the keyboard focus to the text control. */
  focus(): void {
    // A windowed text control is taller than the view: focusing must not scroll to its top.
    this.ta.focus({ preventScroll: this.win !== null });
  }

  /** Whether the text control has the keyboard focus. */
  hasFocus(): boolean {
    return this.ta.ownerDocument.activeElement === this.ta;
  }

  /** Start of the selection. */
  selectionStart(): number {
    this.runPendingKeys();
    if (this.win) {
      const { anchor, head } = this.win.selection();
      return Math.min(anchor, head);
    }
    return this.sel.bounds()[0];
  }

  /** End of the selection (never before its start). */
  selectionEnd(): number {
    this.runPendingKeys();
    if (this.win) {
      const { anchor, head } = this.win.selection();
      return Math.max(anchor, head);
    }
    return this.sel.bounds()[1];
  }

  /** Focuses the text control and selects `start` to `end` (a caret when `end` is left out). */
  setSelection(start: number, end = start): void {
    this.runPendingKeys();
    this.dropCursors();
    this.history.seal();
    const max = this.length;
    const a = clamp(start, 0, max);
    const b = clamp(end, 0, max);
    if (this.win) {
      this.focus();
      this.win.select(Math.min(a, b), Math.max(a, b), true);
      this.updateCursor();
      return;
    }
    this.ta.focus();
    this.ta.setSelectionRange(Math.min(a, b), Math.max(a, b));
    this.sel.forget();
    this.updateCursor();
  }

  /** Focuses the text control and selects the whole text. */
  selectAll(): void {
    this.dropCursors();
    this.history.seal();
    this.focus();
    if (this.win) this.win.selectAll();
    else this.ta.select();
    this.sel.forget();
    this.updateCursor();
  }

  /** Caret to the start of 1-based line `n` (clamped to the text), scrolled to mid-height. */
  gotoLine(n: number): void {
    this.syncText();
    const count = this.lines.lineCount;
    const target = clamp(Math.trunc(Number.isFinite(n) ? n : 1), 1, count);
    this.setSelection(this.lines.startOf(target - 1));
    this.setScrollY(Math.max(0, (target - 1) * this.lineH - this.viewHeight() / 2));
    this.syncScroll();
  }

  /** The first line in view (0-based), to put the view back there later. */
  topLine(): number {
    return this.lineH > 0 ? Math.floor(this.scrollY() / this.lineH) : 0;
  }

  /** Scrolls so that 0-based line `line` (clamped to the text) is the first in view. */
  scrollToLine(line: number): void {
    this.syncText();
    const target = clamp(Math.trunc(Number.isFinite(line) ? line : 0), 0, this.lines.lineCount - 1);
    this.setScrollY(target * this.lineH);
    this.syncScroll();
  }

  /** Caret to `offset` (clamped), leaving the keyboard focus where it is. */
  gotoOffset(offset: number): void {
    this.dropCursors();
    this.history.seal();
    this.placeCaret(offset);
  }

  // Caret to `offset` (clamped), the typed run left open.
  private placeCaret(offset: number): void {
    const p = clamp(offset, 0, this.length);
    if (this.win) this.win.select(p, p, true);
    else this.ta.setSelectionRange(p, p);
    this.sel.forget();
    this.updateCursor();
  }

  // ── Editing operations ─────────────────────────────────────────────────────────────────

  /** Replaces the selection with `text`; the caret ends after it. */
  insertText(text: string): void {
    if (this.extras.length > 0) return this.pasteAtCursors(toLf(text));
    this.applyEdit({ from: this.selectionStart(), to: this.selectionEnd(), insert: toLf(text), select: 'after' });
  }

  /** Replaces `from`..`to` with `text` as one step that a single Undo reverts; the caret ends after it. */
  replaceSpan(from: number, to: number, text: string): void {
    this.runPendingKeys();
    this.applyEdit({ from, to, insert: toLf(text), select: 'after' });
  }

  /** Replaces the whole text as one step that a single Undo reverts. */
  replaceAll(text: string): void {
    this.dropCursors();
    text = toLf(text);
    if (this.win) {
      const edit = minimalEdit(this.lines.text, text);
      const end = edit.from + edit.insert.length;
      this.win.replace(edit.from, edit.to, edit.insert, end, end);
      this.textChanged();
      return;
    }
    const ta = this.ta;
    const before = ta.value;
    // Only the span that really changes goes through the insert command: still one undo step,
    // and the text control keeps the rest of the text (and its scroll) untouched.
    const edit = minimalEdit(before, text);
    if (edit.from === edit.to && edit.insert === '') {
      this.textChanged();
      return;
    }
    // Quiet: an insert holding line breaks raises one input event per line, and the change is
    // announced once below.
    const ran = this.quietly(() => execInsert(ta, edit.from, edit.to, edit.insert));
    if (!ran || ta.value !== text) ta.value = text;
    this.sel.forget();
    this.textChanged();
  }

  /**
   * Undo of the widget's history; while another text field (the find field) holds the focus,
   * that field's own.
   */
  undo(): void {
    this.runPendingKeys();
    if (!this.otherFieldFocused()) this.replay(this.history.undo());
    else historyCommand(this.ta, 'undo');
    this.sel.forget();
  }

  /** Redo, from the same history as `undo`. */
  redo(): void {
    this.runPendingKeys();
    if (!this.otherFieldFocused()) this.replay(this.history.redo());
    else historyCommand(this.ta, 'redo');
    this.sel.forget();
  }

  /** Shifts the selected lines right by one indentation unit. */
  indentSelection(): void {
    this.applyEdit(this.nearSelection((text, s, e) => indentEdit(text, s, e, this.unitText(), 1))!);
  }

  /** Shifts the selected lines left by one indentation unit (or one tab). */
  outdentSelection(): void {
    this.applyEdit(this.nearSelection((text, s, e) => indentEdit(text, s, e, this.unitText(), -1, this.tabWidth))!);
  }

  /** Comments the selected lines with `marker`, or uncomments them when all carry it. */
  toggleLineComment(marker: string): void {
    this.applyEdit(this.nearSelection((text, s, e) => commentEdit(text, s, e, marker))!);
  }

  /** Copies the caret's line below itself. */
  duplicateLine(): void {
    this.applyEdit(this.nearSelection((text, s) => duplicateLineEdit(text, s))!);
  }

  /** Deletes the caret's line. */
  deleteLine(): void {
    this.applyEdit(this.nearSelection((text, s) => deleteLineEdit(text, s))!);
  }

  // Runs a line edit of the selection over the selection's lines and one line beyond each side
  // (with the LF after it), not the whole text, and gives its offsets back in the whole text.
  private nearSelection(make: (text: string, s: number, e: number) => RangeEdit | null): RangeEdit | null {
    this.syncText();
    const lines = this.lines;
    const s = this.selectionStart();
    const e = this.selectionEnd();
    const first = Math.max(0, lines.lineOf(s) - 1);
    const last = lines.lineOf(e) + 1;
    const base = lines.startOf(first);
    const end = last < lines.lineCount ? Math.min(lines.length, lines.endOf(last) + 1) : lines.length;
    const edit = make(lines.slice(base, end), s - base, e - base);
    if (!edit) return null;
    const moved: RangeEdit = { ...edit, from: edit.from + base, to: edit.to + base };
    if (edit.selection) moved.selection = [edit.selection[0] + base, edit.selection[1] + base];
    return moved;
  }

  // The unit that a selection is shifted by.
  private unitText(): string {
    return this.indentUnit || ' '.repeat(Math.max(1, this.tabWidth));
  }

  /** Moves the selected lines (or the caret's line) one line up (-1) or down (1), with the selection. */
  moveLines(dir: 1 | -1): void {
    const edit = this.nearSelection((text, s, e) => moveLinesEdit(text, s, e, dir));
    if (edit) this.applyEdit(edit);
  }

  /** Rewrites every line's indentation as tabs (`toTabs`) or spaces; the caret goes to the end. */
  convertIndent(toTabs: boolean): void {
    this.dropCursors();
    const before = this.getValue();
    const edit = minimalEdit(before, convertIndentText(before, this.tabWidth, toTabs));
    if (this.win) {
      const end = before.length - (edit.to - edit.from) + edit.insert.length;
      this.win.replace(edit.from, edit.to, edit.insert, end, end);
      this.textChanged();
      return;
    }
    // Applied as an edit of the changed span so that Undo can take it back.
    this.replaceRange(edit.from, edit.to, edit.insert);
    const end = this.ta.value.length;
    this.ta.setSelectionRange(end, end);
    this.sel.forget();
    this.textChanged();
  }

  // ── View settings ──────────────────────────────────────────────────────────────────────

  /** Sets the font size (px), measures again and re-renders. */
  setFontSize(px: number): void {
    this.fontSize = px;
    this.withMetricsChange(() => this.applyMetrics());
  }

  /** The font size in px. */
  getFontSize(): number {
    return this.fontSize;
  }

  /** Sets the columns per tab stop and re-renders. */
  setTabWidth(columns: number): void {
    this.tabWidth = columns;
    this.withMetricsChange(() => this.el.style.setProperty('--ed-tab-size', String(columns)));
  }

  /** Columns per tab stop. */
  getTabWidth(): number {
    return this.tabWidth;
  }

  /** Closes brackets and quotes as they are typed, or not. */
  setCloseBrackets(on: boolean): void {
    this.closeBrackets = on;
    if (!on) this.closers.clear();
  }

  /** Sets the indentation unit: a tab, or 2, 4 or 8 spaces ("" for the plain keys). */
  setIndentUnit(unit: string): void {
    this.indentUnit = unit;
  }

  /**
   * The indentation unit that the text's first lines use (see `detectIndent`), or "" when
   * too few of them are indented to tell.
   */
  detectIndentUnit(): string {
    this.syncText();
    const lines = this.lines;
    return detectIndent((i) => lines.lineText(i), Math.min(lines.lineCount, DETECT_LINES)) ?? '';
  }

  /** Turns soft wrapping of long lines on or off. */
  setWordWrap(on: boolean): void {
    if (on) this.dropCursors();
    this.wordWrap = on;
    this.syncText();
    this.switchMode();
    this.applyOptions();
  }

  /** Whether long lines wrap. */
  getWordWrap(): boolean {
    return this.wordWrap;
  }

  /** Shows or hides the gutter of line numbers. */
  setLineNumbers(on: boolean): void {
    this.lineNumbers = on;
    this.applyOptions();
  }

  /** Whether the gutter is wanted. */
  getLineNumbers(): boolean {
    return this.lineNumbers;
  }

  /** Draws spaces, tabs and line ends visibly, or not. */
  setShowWhitespace(on: boolean): void {
    this.showWhitespace = on;
    this.invalidate();
  }

  /** Whether whitespace is drawn visibly. */
  getShowWhitespace(): boolean {
    return this.showWhitespace;
  }

  /** Colours the text with the tokenizer of language `id`. */
  setLanguage(id: string): void {
    this.language = id;
    this.syncText();
    this.tokens.reset(this.tokenLines());
    this.invalidate();
  }

  /** The language id used for colouring. */
  getLanguage(): string {
    return this.language;
  }

  // ── Marks ──────────────────────────────────────────────────────────────────────────────

  /**
   * Adds a mark at 0-based `line` and visual column `col`, `len` characters wide. With `span`
   * (the marked offsets within the line), a line whose characters do not all take one cell is
   * measured where it is drawn, so that the mark lies under its characters.
   */
  addMark(line: number, col: number, len: number, cls: string, span?: { from: number; to: number }): void {
    const mark = createMark(this.ta.ownerDocument, line, col, len, cls);
    if (span) mark.box = this.measuredBox(line, span.from, span.to);
    this.overlays.append(mark.el);
    this.marks.push(mark);
  }

  // The drawn box of offsets [from, to) of `line` (within the line), or null where the cells
  // are right (a line of one-cell characters, not wrapping) or the line is not drawn.
  private measuredBox(line: number, from: number, to: number): MeasuredBox | null {
    if (line < 0 || line >= this.lines.lineCount) return null;
    const text = this.lines.lineText(line);
    if (!this.wraps && !needsMeasuring(text)) return null;
    const el = this.lineView.elementOf(line - this.drawn.from);
    const box = el ? measureSpan(el, this.hlView, text, from, Math.min(to, text.length), this.charW, this.lineH) : null;
    // Without wrapping the row is the line's own; the drawn window may move before the next placing.
    return box && !this.wraps ? { ...box, y: line * this.lineH } : box;
  }

  // A search mark from offset `start` to `end` of the text; on the first line when it spans more.
  private searchMark(start: number, end: number, cls: string): Mark {
    const { line, col } = this.lines.lineColOf(start, this.tabWidth);
    const lineStart = this.lines.startOf(line);
    const stop = Math.min(Math.max(end, start), this.lines.endOf(line));
    const len = visualColumn(this.lines.slice(start, stop), this.tabWidth, col) - col;
    const mark = createMark(this.ta.ownerDocument, line, col, Math.max(len, 1), cls);
    mark.box = this.measuredBox(line, start - lineStart, stop - lineStart);
    return mark;
  }

  /** Removes the marks whose class text is exactly `cls`, or every mark. */
  clearMarks(cls?: string): void {
    if (cls === undefined || cls === 'ed-bracket') for (const m of this.spareBrackets.splice(0)) m.el.remove();
    const keep: Mark[] = [];
    for (const m of this.marks) {
      if (cls === undefined || m.cls === cls) m.el.remove();
      else keep.push(m);
    }
    this.marks = keep;
  }

  /** Places every mark for the current scroll offsets, hiding those well out of view. */
  positionMarks(): void {
    const { top, left, height } = this.view();
    placeMarks(this.marks, {
      scrollLeft: left,
      scrollTop: top,
      viewHeight: height,
      charW: this.charW,
      lineH: this.lineH,
    });
  }

  /** Sets the width, in characters, of every search mark. */
  setSearchLen(n: number): void {
    this.lastSearchLen = n;
  }

  /**
   * Shows search matches starting at the offsets `starts` and ending at `ends` (or `starts`
   * plus the search length), the one at `current` as the current match, scrolled to
   * mid-height. While wrapping or large, the current match is also selected, and it alone is
   * marked (the mark shows while the focus is in the find field, the selection only in the text).
   */
  setSearchMatches(starts: readonly number[], current: number, ends?: readonly number[]): void {
    this.clearSearchMarks();
    const endOf = (i: number): number => ends?.[i] ?? starts[i] + this.lastSearchLen;
    if (this.wordWrap || this.isLarge()) this.dropCursors();
    if (this.wordWrap || this.isLarge()) {
      if (starts.length > 0) {
        const i = current >= 0 && current < starts.length ? current : 0;
        const max = this.length;
        const [from, to] = [clamp(starts[i], 0, max), clamp(endOf(i), 0, max)];
        if (this.win) this.win.select(from, to, true);
        else this.ta.setSelectionRange(from, to);
        this.sel.forget();
        this.updateCursor();
        // A wrapped row that cannot be measured gets no mark.
        if (this.wraps) this.render();
        const mark = this.searchMark(from, to, 'ed-search cur');
        if (!this.wraps || mark.box) {
          this.overlays.append(mark.el);
          this.marks.push(mark);
          this.positionMarks();
        }
      }
      return;
    }
    const doc = this.ta.ownerDocument;
    const batch = doc.createDocumentFragment();
    // Scrolled first, so that the lines measured are drawn.
    if (current >= 0 && current < starts.length) {
      const line = this.lines.lineOf(starts[current]);
      this.setScrollY(Math.max(0, line * this.lineH - this.viewHeight() / 2));
      this.syncScroll();
    }
    starts.forEach((start, i) => {
      const mark = this.searchMark(start, endOf(i), i === current ? 'ed-search cur' : 'ed-search');
      batch.append(mark.el);
      this.marks.push(mark);
    });
    this.overlays.append(batch);
    this.positionMarks();
  }

  /** Removes every search mark, the current one included. */
  clearSearchMarks(): void {
    const keep: Mark[] = [];
    for (const m of this.marks) {
      if (m.cls === 'ed-search' || m.cls === 'ed-search cur') m.el.remove();
      else keep.push(m);
    }
    this.marks = keep;
  }

  /** Removes the widget from the page and stops its pending work. */
  dispose(): void {
    this.disposed = true;
    this.pendingKeys = [];
    for (const type of INPUT_EVENTS) this.ta.ownerDocument.defaultView?.removeEventListener(type, this.keysFirst, { capture: true });
    if (this.frameHandle !== null) {
      const win = this.ta.ownerDocument.defaultView;
      if (win?.cancelAnimationFrame) win.cancelAnimationFrame(this.frameHandle);
      else clearTimeout(this.frameHandle);
      this.frameHandle = null;
      this.renderQueued = false;
    }
    this.resizeObserver?.disconnect();
    this.resizeObserver = null;
    this.win?.dispose();
    this.win = null;
    this.el.remove();
  }

  // ── Several cursors ────────────────────────────────────────────────────────────────────

  /** Number of cursors: 1, unless more were added. */
  cursorCount(): number {
    this.runPendingKeys();
    return this.extras.length + 1;
  }

  /** Every cursor as [anchor, head] offsets, in text order; the main one is marked `main`. */
  cursorList(): { anchor: number; head: number; main: boolean }[] {
    this.runPendingKeys();
    const set = this.cursorSet();
    return set.cursors.map((c, i) => ({ anchor: c.anchor, head: c.head, main: i === set.main }));
  }

  /**
   * Adds the next occurrence of the main selection's text (after it, then from the top) as a
   * selection of its own, which becomes the main one; with a caret, selects the word around it
   * first. With word wrap on, the selection moves to the next occurrence instead.
   */
  addNextOccurrence(): void {
    this.syncText();
    const main = this.mainCursor();
    if (startOf(main) === endOf(main)) {
      const word = wordAt(this.lines, main.head);
      if (!word) return;
      if (this.extras.length === 0 || this.wraps) return this.setSelection(word.from, word.to);
      main.anchor = word.from;
      main.head = word.to;
    }
    const needle = this.lines.slice(startOf(main), endOf(main));
    const taken = this.wraps ? [main] : [...this.extras, main];
    const next = nextOccurrence(this.lines.chunks, needle, endOf(main), taken);
    if (!next) return;
    if (this.wraps) return this.setSelection(next.from, next.to);
    this.column = null;
    this.history.seal();
    this.setCursors(mergeCursors({ cursors: [...taken, { anchor: next.from, head: next.to }], main: taken.length }));
    this.updateCursor();
  }

  /**
   * Selects every occurrence of the main selection's text (with a caret, of the word around it),
   * each with a cursor of its own; the one at the main selection stays the main one.
   */
  selectAllOccurrences(): void {
    if (this.wraps) return;
    this.syncText();
    const main = this.mainCursor();
    const word = startOf(main) === endOf(main) ? wordAt(this.lines, main.head) : { from: startOf(main), to: endOf(main) };
    if (!word) return;
    const needle = this.lines.slice(word.from, word.to);
    const starts = allOccurrences(this.lines.chunks, needle, MAX_CURSORS);
    const cursors = starts.map((at) => ({ anchor: at, head: at + needle.length }));
    const at = starts.findIndex((s) => s + needle.length > word.from);
    this.column = null;
    this.history.seal();
    this.setCursors({ cursors, main: Math.max(0, at) });
    this.updateCursor();
  }

  /** Adds a caret at each of `offsets` (clamped), the main cursor kept. */
  addCursors(offsets: readonly number[]): void {
    this.syncText();
    const set = this.cursorSet();
    const added = offsets.map((o) => clamp(o, 0, this.lines.length)).map((p) => ({ anchor: p, head: p }));
    this.column = null;
    this.history.seal();
    this.setCursors(mergeCursors({ cursors: [...set.cursors, ...added], main: set.main }));
    this.updateCursor();
  }

  /** Goes back to the main cursor alone. */
  dropCursors(): void {
    this.column = null;
    this.mainGoal = undefined;
    if (this.extras.length === 0) return;
    this.extras = [];
    this.el.classList.remove('ed-multi');
    this.cursorLayer?.clear();
  }

  // The text control's selection as a cursor.
  private mainCursor(): Cursor {
    let anchor: number;
    let head: number;
    if (this.win) ({ anchor, head } = this.win.selection());
    else {
      const [s, e] = this.sel.bounds();
      const backward = this.ta.selectionDirection === 'backward';
      [anchor, head] = backward ? [e, s] : [s, e];
    }
    return { anchor, head, ...(this.mainGoal === undefined ? {} : { goal: this.mainGoal }) };
  }

  private cursorSet(): CursorSet {
    return mergeCursors({ cursors: [...this.extras, this.mainCursor()], main: this.extras.length });
  }

  // Makes `set` the cursors: its main one the text control's selection, the rest drawn here.
  private setCursors(set: CursorSet): void {
    const main = set.cursors[set.main];
    this.extras = set.cursors.filter((_, i) => i !== set.main);
    this.mainGoal = main.goal;
    if (this.win) this.win.select(main.anchor, main.head, true);
    else this.ta.setSelectionRange(startOf(main), endOf(main), main.head < main.anchor ? 'backward' : 'forward');
    this.sel.forget();
    if (this.extras.length === 0) {
      this.el.classList.remove('ed-multi');
      this.cursorLayer?.clear();
      return;
    }
    if (!this.cursorLayer) this.cursorLayer = new CursorLayer(this.ta.ownerDocument);
    if (!this.cursorLayer.el.isConnected) this.overlays.append(this.cursorLayer.el);
    this.el.classList.add('ed-multi');
    this.cursorLayer.restartBlink();
  }

  // Carries the other cursors through a change of the text made at the main one alone.
  private extrasFollow(change: LineChange): void {
    if (this.extras.length === 0 || this.multiEditing) return;
    this.extras = this.extras.map((c) => followChange(c, change.from, change.oldEnd, change.newEnd));
  }

  // Draws every cursor while there are several, for the view as last read.
  private placeCursors(): void {
    const layer = this.cursorLayer;
    if (this.extras.length === 0 || !layer) return;
    const { top, left, height } = this.view();
    const firstLine = Math.floor(top / this.lineH) - 1;
    const lastLine = Math.ceil((top + height) / this.lineH) + 1;
    const lines = this.lines;
    const rows: CellRow[] = [];
    const carets: CellPoint[] = [];
    const all = [...this.extras, this.mainCursor()];
    all.forEach((c, i) => {
      if (lines.lineOf(endOf(c)) < firstLine || lines.lineOf(startOf(c)) > lastLine) return;
      carets.push(lines.lineColOf(c.head, this.tabWidth));
      // The main selection is the text control's own.
      if (i < this.extras.length) rows.push(...selectionRows(lines, c, this.tabWidth));
    });
    layer.place(rows, carets, { scrollLeft: left, scrollTop: top, viewHeight: height, charW: this.charW, lineH: this.lineH });
  }

  // Carries out `action` at every cursor as one edit (one Undo step, one render). After a key
  // the marks and cursors are placed with the coming frame, as after a key at one cursor.
  private act(action: CursorAction, grouping: Grouping = 'alone', byKey = false): void {
    this.syncText();
    this.column = null;
    const before = this.cursorSet();
    const { pieces, after } = runAction(this.lines, before, action, this.tabWidth);
    if (pieces.length === 0) {
      this.history.seal();
      this.setCursors(after);
      if (byKey) this.updateCursorByKey();
      else this.updateCursor();
      return;
    }
    this.applyPieces(pieces, grouping);
    this.history.noteCursors({ cursors: before.cursors.map(({ anchor, head }) => ({ anchor, head })), main: before.main });
    this.setCursors(after);
    this.textChanged(byKey);
  }

  // Runs a key's work at several cursors in a task of its own, right after the key's. While the
  // page handles a key, the web view reports every selection change of the focused text
  // control to the browser at once, and acting at n cursors changes it 2n + 1 times: out of
  // the key's handling those reports wait and merge. Nothing changes until the task runs, so
  // whatever reads the widget meanwhile sees it as before the key; any later input, and every
  // call that edits or reads the widget, runs the waiting keys first.
  private deferKey(run: () => void): void {
    this.pendingKeys.push(run);
    if (this.pendingKeys.length === 1) runInNextTask(() => this.runPendingKeys(), this.ta.ownerDocument.defaultView);
  }

  private runPendingKeys(): void {
    if (this.pendingKeys.length === 0 || this.disposed) return;
    const doc = this.ta.ownerDocument;
    const focused = doc.activeElement;
    for (const run of this.pendingKeys.splice(0)) run();
    // The insert command takes the focus; where the next input already moved it (a menu opened
    // by a key handled before this one's), it goes back there.
    if (focused !== this.ta && focused instanceof HTMLElement && doc.activeElement === this.ta) focused.focus({ preventScroll: true });
  }

  // Makes the replacements of an action at every cursor, recorded as one step with `grouping`.
  // Each goes through the text control's insert command, last first: a command edits the text
  // control's text in place, where assigning its value would have it lay out all it holds.
  private applyPieces(pieces: readonly Piece[], grouping: Grouping): void {
    const edit = (from: number, to: number, insert: string): void => {
      replaceInControl(this.ta, from, to, insert, (ta, a, b, text) => execInsert(ta, a, b, text));
    };
    this.multiEditing = true;
    this.grouping = grouping;
    try {
      if (this.win) {
        if (!this.win.editInPlace(pieces, grouping, edit)) {
          const one = joinPieces(this.lines, pieces)!;
          this.win.replace(one.from, one.to, one.insert, one.from, one.from, grouping);
        }
      } else {
        this.quietly(() => {
          for (let i = pieces.length - 1; i >= 0; i--) edit(pieces[i].from, pieces[i].to, pieces[i].insert);
        });
        this.syncText();
      }
    } finally {
      this.multiEditing = false;
      this.grouping = 'alone';
    }
    this.sel.forget();
  }

  // Pastes `text` at every cursor: one line each when it has as many lines as there are
  // cursors (a last empty line not counted), else the whole text at each.
  private pasteAtCursors(text: string): void {
    const parts = text.split('\n');
    if (parts.length > 1 && parts[parts.length - 1] === '') parts.pop();
    this.act({ kind: 'insert', text: parts.length === this.cursorCount() ? parts : text });
  }

  // Copy and cut with several cursors take every selection, joined by line breaks; paste goes
  // to every cursor.
  private onClipboard(e: ClipboardEvent): void {
    if (this.extras.length === 0 || !e.clipboardData) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (e.type === 'paste') return this.pasteAtCursors(toLf(e.clipboardData.getData('text/plain')));
    this.syncText();
    const cursors = this.cursorSet().cursors;
    if (cursors.every((c) => c.anchor === c.head)) return;
    e.clipboardData.setData('text/plain', cursors.map((c) => this.lines.slice(startOf(c), endOf(c))).join('\n'));
    if (e.type === 'cut') this.act({ kind: 'insert', text: '' });
  }

  // The keys of several cursors, and Shift+Alt+arrows for a column selection; answers whether
  // the key was taken.
  private cursorKey(e: KeyboardEvent): boolean {
    if (e.isComposing) return false;
    const ctrl = e.ctrlKey || e.metaKey;
    const altGraph = typeof e.getModifierState === 'function' && e.getModifierState('AltGraph');
    if (e.altKey && e.shiftKey && !ctrl && !altGraph && e.key.startsWith('Arrow') && !this.wraps) {
      e.preventDefault();
      this.extendColumn(e.key);
      return true;
    }
    if (this.extras.length === 0) return false;
    const take = (action: CursorAction, grouping: Grouping = 'alone'): true => {
      e.preventDefault();
      this.deferKey(() => this.act(action, grouping, true));
      return true;
    };
    const plain = !ctrl && !e.altKey;
    const motion = MOTIONS[e.key];
    if (motion && !e.altKey && !(ctrl && motion[1] === null)) return take({ kind: 'move', to: ctrl ? motion[1]! : motion[0], extend: e.shiftKey });
    if (e.key === 'Escape' && plain && !e.shiftKey) {
      e.preventDefault();
      this.dropCursors();
      this.updateCursor();
      return true;
    }
    if ((e.key === 'Backspace' || e.key === 'Delete') && !e.altKey) return take({ kind: 'delete', dir: e.key === 'Backspace' ? -1 : 1, word: ctrl });
    if (e.key === 'Enter' && plain) return take({ kind: 'newline' });
    if (e.key === 'Tab' && plain && !e.shiftKey) return take({ kind: 'insert', text: this.tabTexts() }, 'cursors');
    if ((plain || altGraph) && Array.from(e.key).length === 1) return take({ kind: 'insert', text: e.key }, 'cursors');
    // Keys that move the main cursor through the whole text, and the other keys of the text
    // control, act at the main cursor alone.
    if (/^(Page|Home$|End$|Tab$|Arrow)/.test(e.key)) this.dropCursors();
    return false;
  }

  // What Tab inserts at each cursor: a tab, or spaces to the next multiple of the unit.
  private tabTexts(): string | string[] {
    const unit = this.indentUnit;
    if (unit === '' || unit === '\t') return '\t';
    return this.cursorSet().cursors.map((c) => {
      const from = startOf(c);
      const col = visualColumn(this.lines.slice(this.lines.startOf(this.lines.lineOf(from)), from), this.tabWidth);
      return ' '.repeat(unit.length - (col % unit.length));
    });
  }

  // Shift+Alt+arrow: grows or shrinks the column selection from the main cursor by a line or a column.
  private extendColumn(key: string): void {
    this.syncText();
    if (!this.column) {
      const at = this.lines.lineColOf(this.mainCursor().head, this.tabWidth);
      this.column = { anchor: at, head: { ...at } };
    }
    const head = this.column.head;
    if (key === 'ArrowUp') head.line = Math.max(0, head.line - 1);
    else if (key === 'ArrowDown') head.line = Math.min(this.lines.lineCount - 1, head.line + 1);
    else if (key === 'ArrowLeft') head.col = Math.max(0, head.col - 1);
    else if (key === 'ArrowRight') head.col++;
    this.showColumn();
  }

  private showColumn(): void {
    const column = this.column!;
    this.history.seal();
    this.setCursors(columnSelection(this.lines, column.anchor, column.head, this.tabWidth));
    this.column = column;
    this.updateCursor();
  }

  // Ctrl+click adds a cursor (or takes one away); Alt+drag makes a column selection; a plain
  // click goes back to one cursor. Word wrap has no cell grid to place them in.
  private onPointerGesture(e: MouseEvent): void {
    if (e.button !== 0) return;
    const ctrl = e.ctrlKey || e.metaKey;
    const adds = ctrl && !e.altKey && !e.shiftKey;
    const column = e.altKey && !ctrl;
    if (this.wraps || !(adds || column)) {
      this.dropCursors();
      return;
    }
    e.preventDefault();
    this.focus();
    this.history.seal();
    this.closers.clear();
    this.syncText();
    const cell = this.cellAt(e.clientX, e.clientY);
    if (adds) return this.toggleCursorAt(cell);
    const anchor = e.shiftKey && this.column ? this.column.anchor : cell;
    this.column = { anchor, head: cell };
    this.showColumn();
    const view = this.ta.ownerDocument.defaultView;
    if (!view) return;
    const move = (m: MouseEvent): void => {
      const at = this.cellAt(m.clientX, m.clientY);
      const c = this.column;
      if (!c || (c.head.line === at.line && c.head.col === at.col)) return;
      c.head = at;
      this.showColumn();
    };
    const up = (): void => {
      view.removeEventListener('mousemove', move);
      view.removeEventListener('mouseup', up);
    };
    view.addEventListener('mousemove', move);
    view.addEventListener('mouseup', up);
  }

  // A caret at `cell`, unless a cursor is there already, which then goes.
  private toggleCursorAt(cell: CellPoint): void {
    const p = this.lines.startOf(cell.line) + indexAtColumn(this.lines.lineText(cell.line), cell.col, this.tabWidth);
    const set = this.cursorSet();
    const hit = set.cursors.findIndex((c) => startOf(c) <= p && p <= endOf(c));
    this.column = null;
    if (hit < 0) {
      this.setCursors(mergeCursors({ cursors: [...set.cursors, { anchor: p, head: p }], main: set.cursors.length }));
    } else if (set.cursors.length > 1) {
      const cursors = set.cursors.filter((_, i) => i !== hit);
      this.setCursors({ cursors, main: hit === set.main ? cursors.length - 1 : set.main - (hit < set.main ? 1 : 0) });
    }
    this.updateCursor();
  }

  // The line and visual column nearest the page point (`x`, `y`), clamped to the text's lines.
  private cellAt(x: number, y: number): CellPoint {
    this.viewGeom = null;
    const { top, left } = this.view();
    const r = this.overlays.getBoundingClientRect();
    const line = clamp(Math.floor((y - r.top + top - PAD_TOP) / this.lineH), 0, this.lines.lineCount - 1);
    return { line, col: Math.max(0, Math.round((x - r.left + left - PAD_LEFT) / this.charW)) };
  }

  // ── Rendering ──────────────────────────────────────────────────────────────────────────

  /** Asks for one render before the next display frame; further calls in the frame add none. */
  scheduleRender(): void {
    if (this.renderQueued) return;
    this.renderQueued = true;
    const run = (): void => {
      this.frameHandle = null;
      this.renderQueued = false;
      if (this.dirty) {
        this.dirty = false;
        this.placementDue = false;
        this.render();
      } else if (this.placementDue) {
        this.placementDue = false;
        this.updateCurLine(this.status());
        this.updateBracket();
        this.placeCursors();
      }
    };
    const win = this.ta.ownerDocument.defaultView;
    this.frameHandle = win?.requestAnimationFrame ? win.requestAnimationFrame(run) : (setTimeout(run, 16) as unknown as number);
  }

  /**
   * Redraws the rendering layer and gutter, then the bar and the marks, for the view's scroll
   * and size as last read.
   */
  render(): void {
    this.syncText();
    const large = isLargeText(this.lines.length, this.lines.lineCount);
    if (this.el.classList.contains('ed-large') !== large) this.el.classList.toggle('ed-large', large);
    setStyle(this.gutter, 'display', this.lineNumbers && !this.wraps ? '' : 'none');
    if (this.wraps) this.drawWholeText();
    else this.drawWindow();
    this.placeLayers();
    this.updateCurLine(this.status());
    this.updateBracket();
  }

  /** Draws the gutter rows of the lines drawn now, for a text of `n` lines. */
  renderGutter(n: number): void {
    if (this.gutter.style.display === 'none') {
      this.gutterView.clear();
      this.gutterDrawn = '';
      return;
    }
    const to = Math.min(this.drawn.to, n);
    // Typing within a line leaves the rows as they are: nothing to redraw.
    const key = `${this.drawn.from}:${to}:${n}`;
    if (key === this.gutterDrawn) return;
    this.gutterDrawn = key;
    // The gutter keeps the width of the text's longest number, whichever rows are drawn (its
    // padding counts in its width, and a pixel more covers digits a hair wider than "0").
    setStyle(this.gutterInner, 'minWidth', `calc(${String(n).length}ch + ${GUTTER_PAD_X + 1}px)`);
    this.gutterView.show(this.drawn.from + 1, to);
  }

  /** Markup of lines [from, to) of the text, coloured, joined by LF. */
  buildHighlight(from = 0, to = this.lines.lineCount): string {
    this.tokens.ensure(to, (i) => this.lines.lineText(i));
    const parts: string[] = [];
    for (let i = from; i < to; i++) parts.push(this.buildLine(this.lines.lineText(i), i));
    return parts.join('\n');
  }

  /** Markup of one line (0-based index `i`, whose tokens the cache already holds). */
  buildLine(line: string, i: number): string {
    return buildLine(line, this.tokens.tokensOf(i), this.showWhitespace, this.tabWidth, this.wordWrap);
  }

  /**
   * Keeps the rendering layer, gutter, current-line bar and marks level with the text
   * control's scroll, drawing a new window of lines when the view has left the drawn one.
   */
  syncScroll(): void {
    this.viewGeom = null;
    this.placeLayers();
  }

  // The body of `syncScroll`, with the view's geometry as last read.
  private placeLayers(): void {
    this.syncText();
    const { top, left, height } = this.view();
    if (!this.wraps) {
      const inView = visibleWindow(top, height, this.lineH, this.lines.lineCount, 0);
      if (!windowCovers(this.drawn, inView)) this.drawWindow();
    }
    const shift = this.drawn.from * this.lineH - top;
    setStyle(this.hlView, 'transform', `translate(${-left}px, ${shift}px)`);
    setStyle(this.gutterInner, 'transform', `translateY(${shift}px)`);
    this.placeCurLine(this.lines.lineOf(this.shownStart()));
    this.positionMarks();
    this.placeCursors();
  }

  /** Updates the status: current-line bar, bracket mark, then `onCursor`. */
  updateCursor(): void {
    const s = this.status();
    this.updateCurLine(s);
    this.updateBracket();
    this.placeCursors();
    this.onCursor?.(s);
  }

  /** Places the current-line bar behind the caret's line; hidden while wrapping. */
  updateCurLine(s: EditorStatus): void {
    this.placeCurLine(s.line - 1);
  }

  /** Marks the bracket pair at the caret, unless wrapping. */
  updateBracket(): void {
    const pair = this.wordWrap ? null : matchBracketIn(this.lines.chunks, this.shownStart(), BRACKET_REACH);
    const cells = (pair ?? []).map((offset) => this.lines.lineColOf(offset, this.tabWidth));
    const shown = this.marks.filter((m) => m.cls === 'ed-bracket');
    if (shown.length === cells.length && shown.every((m, i) => m.line === cells[i].line && m.col === cells[i].col)) return;
    // The elements are hidden and kept for the next pair rather than removed, since a node
    // leaving the page ends the text control's typing step (one Undo would take back one key).
    this.marks = this.marks.filter((m) => m.cls !== 'ed-bracket');
    for (const m of shown) {
      hideMark(m);
      this.spareBrackets.push(m);
    }
    cells.forEach(({ line, col }, i) => {
      let mark = this.spareBrackets.pop();
      if (mark) Object.assign(mark, { line, col, len: 1 });
      else {
        mark = createMark(this.ta.ownerDocument, line, col, 1, 'ed-bracket');
        this.overlays.append(mark.el);
      }
      const at = pair![i]! - this.lines.startOf(line);
      mark.box = this.measuredBox(line, at, at + 1);
      this.marks.push(mark);
    });
    this.positionMarks();
  }

  /**
   * Measures the character cell again after the font itself changed (a skin with another
   * monospace font, a web font that finished loading) and places what depends on it.
   */
  remeasure(): void {
    const charW = this.charW;
    this.applyMetrics();
    if (this.charW === charW) return;
    // The line height follows the font size alone; the window's width is in character cells.
    this.win?.refresh();
    this.invalidate();
  }

  /** Measures the font: family from `--font-mono`, `charW`, `lineH`, and the root's metrics. */
  applyMetrics(): void {
    const doc = this.el.ownerDocument;
    const root = doc.documentElement;
    const win = doc.defaultView;
    const mono = root && win ? win.getComputedStyle(root).getPropertyValue('--font-mono') : '';
    this.charW = measureCharWidth(this.measureCtx, this.fontSize, fontFamilyOf(mono), this.charW);
    this.lineH = lineHeightFor(this.fontSize);
    const style = this.el.style;
    style.setProperty('--ed-font-size', `${this.fontSize}px`);
    style.setProperty('--ed-line-height', `${this.lineH}px`);
    style.setProperty('--ed-tab-size', String(this.tabWidth));
    style.fontSize = `${this.fontSize}px`;
    style.lineHeight = `${this.lineH}px`;
  }

  /** Applies word wrap and line numbers to the classes and the text control, then re-renders. */
  applyOptions(): void {
    this.viewGeom = null;
    this.el.classList.toggle('ed-wrap', this.wraps);
    this.el.classList.toggle('ed-no-lineno', !this.lineNumbers);
    this.el.classList.toggle('ed-windowed', this.win !== null);
    this.ta.setAttribute('wrap', this.wraps ? 'soft' : 'off');
    this.invalidate();
  }

  /**
   * Handles Tab, Enter, Ctrl+/ and, with bracket closing, brackets, quotes and Backspace in the
   * text control (keys the application left alone); see `keyAction`.
   */
  onKeydown(e: KeyboardEvent): void {
    if (e.defaultPrevented) return;
    if (MOVING_KEYS.test(e.key)) {
      this.history.seal();
      // A closer is stepped over only while the caret stays on its line.
      if (!LINE_KEYS.test(e.key)) this.closers.clear();
    }
    this.history.keyArrived(performance.timeOrigin + e.timeStamp);
    if (this.cursorKey(e)) return;
    // The platform's Undo and Redo keys, where the application left them to the text control:
    // the web view would not offer a Redo, its own history having undone nothing.
    const history = historyKey(e);
    if (history) {
      e.preventDefault();
      return history === 'undo' ? this.undo() : this.redo();
    }
    if (this.win?.keydown(e)) return void this.updateCursor();
    const altGraph = typeof e.getModifierState === 'function' && e.getModifierState('AltGraph');
    if (!mayActOn(e)) return this.typeLater(e, altGraph);
    const s = this.selectionStart();
    const end = this.selectionEnd();
    const action = keyAction({ key: e.key, ctrlKey: e.ctrlKey, altKey: e.altKey, metaKey: e.metaKey, shiftKey: e.shiftKey, isComposing: e.isComposing, altGraph }, this.keyContext(s, end));
    if (!action) return this.typeLater(e, altGraph);
    e.preventDefault();
    switch (action.kind) {
      case 'indent':
        return this.indentSelection();
      case 'outdent':
        return this.outdentSelection();
      case 'insert': {
        const caret = action.caret === undefined ? undefined : s + action.caret;
        // The widget's Enter and Tab are typing: they continue the typed run.
        return this.asTyped(() => this.applyEdit({ from: s, to: end, insert: action.text, select: 'after', ...(caret === undefined ? {} : { selection: [caret, caret] as const }) }));
      }
      case 'retype':
        return this.applyEdit({ from: s - action.remove, to: s, insert: action.text, select: 'after' });
      case 'comment':
        return this.toggleLineComment(action.marker);
      // A typed pair is typing, so Undo takes it back with the run it belongs to and never
      // half of it; stepping over its closer is no caret move that would end the run.
      case 'pair':
        this.asTyped(() => this.applyEdit({ from: s, to: s, insert: action.open + action.close, select: 'after', selection: [s + 1, s + 1] }));
        return this.closers.add(s + 1);
      case 'step':
        this.closers.remove(s);
        return this.placeCaret(s + 1);
      case 'unpair':
        this.grouping = 'erase';
        try {
          return this.applyEdit({ from: s - 1, to: s + 1, insert: '', select: 'after' });
        } finally {
          this.grouping = 'alone';
        }
      case 'wrap':
        return this.applyEdit({ from: s, to: end, insert: action.open + this.lines.slice(s, end) + action.close, select: 'after', selection: [s + 1, end + 1] });
    }
  }

  // A character key is typed by the insert command in a task after the key (see `deferKey`:
  // the text control's own typing would report its new caret to the browser at once). Keys of
  // an input method, dead keys and shortcuts are left to the web view.
  private typeLater(e: KeyboardEvent, altGraph: boolean): void {
    if (e.isComposing || Array.from(e.key).length !== 1 || ((e.ctrlKey || e.altKey || e.metaKey) && !altGraph)) return;
    e.preventDefault();
    const text = e.key;
    this.deferKey(() => this.typeNow(text));
  }

  // Text the web view inserts without a key of its own (an input method's commit, an emoji
  // panel, dictation) while typed keys wait: its place in the text was fixed before this event,
  // and keys typed inside the event would leave it in the wrong place or lose it. It is made
  // again after the keys instead.
  private insertAfterKeys(e: InputEvent): void {
    if (e.inputType !== 'insertText' || e.data === null || !e.cancelable) return this.runPendingKeys();
    e.preventDefault();
    this.runPendingKeys();
    this.typeNow(e.data);
  }

  private typeNow(text: string): void {
    if (this.win) this.win.typeText(text, () => this.typeInControl(text));
    else this.typeInControl(text);
  }

  // Types `text` over the text control's selection with its insert command, which raises the
  // input event that records it as typing.
  private typeInControl(text: string): void {
    const ta = this.ta;
    if (execInsert(ta, ta.selectionStart, ta.selectionEnd, text)) return;
    ta.setRangeText(text, ta.selectionStart, ta.selectionEnd, 'end');
    this.sel.forget();
    this.grouping = 'type';
    try {
      this.textChanged(true);
    } finally {
      this.grouping = 'alone';
    }
  }

  // What the keys of `keyAction` see around the selection `s`..`e`: the caret's line only.
  private keyContext(s: number, e: number): KeyContext {
    this.syncText();
    const lines = this.lines;
    const before = lines.slice(lines.startOf(lines.lineOf(s)), s);
    const after = lines.slice(e, lines.endOf(lines.lineOf(e)));
    return {
      before,
      after,
      selected: s !== e,
      commentMarker: this.lineCommentMarker,
      indentUnit: this.indentUnit,
      tabWidth: this.tabWidth,
      language: this.language,
      closeBrackets: this.closeBrackets,
      closerAtCaret: s === e && this.closers.has(s),
    };
  }

  // ── Internals ──────────────────────────────────────────────────────────────────────────

  // Brings the line index and token cache up to the text control's value. A removed widget
  // keeps its last text: its text control may still report a late selection event, and holds
  // only the window's lines once the window is gone.
  private syncText(): void {
    if (this.disposed) return;
    this.runPendingKeys();
    if (this.win) {
      this.win.syncInput();
      return;
    }
    const before = this.lines.text;
    const change = this.lines.update(this.ta.value);
    if (!change) return;
    this.tokensFollow(change);
    this.savedDiff.edit(change.from, change.oldEnd, change.newEnd, this.lines.length);
    this.closers.follow(change.from, change.oldEnd, change.newEnd);
    this.extrasFollow(change);
    const after = this.lines.text;
    if (!this.replaying) {
      this.history.record({ from: change.from, removed: before.slice(change.from, change.oldEnd), inserted: after.slice(change.from, change.newEnd) }, this.grouping);
    }
  }

  // The common tail of every text change; `byKey` for the text control's own input.
  private textChanged(byKey = false): void {
    this.syncText();
    this.switchMode();
    this.dirty = true;
    this.scheduleRender();
    if (byKey) this.updateCursorByKey();
    else this.updateCursor();
    this.onChange?.();
  }

  // After a key press: the status now, the bar and the bracket mark with the coming frame.
  // Placing them reads the scroll offset, which would force a layout of the just-edited text
  // that the frame is about to do anyway.
  private updateCursorByKey(): void {
    const s = this.status();
    this.placementDue = true;
    this.scheduleRender();
    this.onCursor?.(s);
  }

  private invalidate(): void {
    this.dirty = true;
    this.scheduleRender();
  }

  private view(): ViewGeometry {
    return (this.viewGeom ??= { top: this.scrollY(), left: this.scrollX(), height: this.viewHeight() });
  }

  private viewHeight(): number {
    return (this.win ? this.win.viewHeight() : this.ta.clientHeight) || FALLBACK_VIEW_HEIGHT;
  }

  // Word wrap in force: never while windowed, where every line must be one line high.
  private get wraps(): boolean {
    return this.wordWrap && this.win === null;
  }

  private scrollY(): number {
    return this.win ? this.win.scrollY() : this.ta.scrollTop;
  }

  private scrollX(): number {
    return this.win ? this.win.scrollX() : this.ta.scrollLeft;
  }

  private setScrollY(y: number): void {
    if (this.win) this.win.setScrollY(y);
    else this.ta.scrollTop = y;
    this.viewGeom = null;
  }

  // Applies a change of the font's metrics or the tab width. A windowed text control was placed
  // and sized in pixels of the old metrics: it is placed again, the same line at the view's top.
  private withMetricsChange(change: () => void): void {
    const topLine = this.win ? this.scrollY() / this.lineH : 0;
    change();
    if (this.win) {
      this.win.refresh();
      this.setScrollY(topLine * this.lineH);
    }
    this.invalidate();
  }

  // Lines the token cache describes: all of them, at every size.
  private tokenLines(): number {
    return this.lines.lineCount;
  }

  // Confirms the colours of a view coloured from a guessed state (see editor-tokens.ts), a step
  // in each idle moment, drawing again what the confirmed states change.
  private verifyWhenIdle(): void {
    if (this.verifying) return;
    this.verifying = true;
    whenIdle(this.ta.ownerDocument.defaultView, () => {
      this.verifying = false;
      if (this.disposed) return;
      const more = this.tokens.verifyStep(this.drawn.to, VERIFY_STEP_LINES, (i) => this.lines.lineText(i));
      this.invalidate();
      if (more) this.verifyWhenIdle();
    });
  }

  // Keeps the token cache in step with a change of the line index.
  private tokensFollow(change: LineChange): void {
    const want = this.tokenLines();
    const before = this.lines.lineCount - change.newCount + change.oldCount;
    if (want === 0) {
      if (this.tokens.lineCount !== 0) this.tokens.reset(0);
    } else if (this.tokens.lineCount === before) this.tokens.replaceLines(change.first, change.oldCount, change.newCount);
    else this.tokens.reset(want);
  }

  private wantsWindow(): boolean {
    return wantsWindow(this.lines.length, this.lines.lineCount, this.wordWrap);
  }

  // Windows the text control when the text has grown past the window limits (or word wrap went
  // off), gives it the whole text back when it no longer is; selection, view and undo history
  // carry over.
  private switchMode(): void {
    const windowed = this.wantsWindow();
    if (windowed === (this.win !== null)) return;
    const ta = this.ta;
    const backward = ta.selectionDirection === 'backward';
    const { anchor, head } = this.win ? this.win.selection() : { anchor: backward ? ta.selectionEnd : ta.selectionStart, head: backward ? ta.selectionStart : ta.selectionEnd };
    const y = this.scrollY();
    if (windowed) {
      this.enterWindow();
      this.win!.select(anchor, head, false);
      this.win!.setScrollY(y);
    } else {
      this.leaveWindow();
      this.ta.setSelectionRange(Math.min(anchor, head), Math.max(anchor, head), head < anchor ? 'backward' : 'forward');
      this.ta.scrollTop = y;
    }
  }

  private enterWindow(): void {
    const history = this.history;
    if (this.tokens.lineCount !== this.tokenLines()) this.tokens.reset(this.tokenLines());
    this.win = new TextWindow({
      ta: this.ta,
      lines: this.lines,
      history,
      lineH: () => this.lineH,
      charW: () => this.charW,
      tabWidth: () => this.tabWidth,
      quietly: (action) => this.quietly(action),
      docChanged: (change) => {
        this.tokensFollow(change);
        this.closers.follow(change.from, change.oldEnd, change.newEnd);
        this.extrasFollow(change);
        this.savedDiff.edit(change.from, change.oldEnd, change.newEnd, this.lines.length);
      },
      edited: () => this.textChanged(),
      scrolled: () => this.syncScroll(),
    });
    this.win.mount();
    this.resizeObserver?.observe(this.win.scroller);
    this.applyOptions();
    this.win.refresh();
  }

  private leaveWindow(): void {
    const win = this.win!;
    this.resizeObserver?.unobserve(win.scroller);
    win.dispose();
    this.win = null;
    this.quietly(() => {
      this.ta.value = this.lines.text;
    });
    if (this.tokens.lineCount !== this.tokenLines()) this.tokens.reset(this.tokenLines());
    this.applyOptions();
  }

  // The web view undid or redid a step of its own history here without asking first (a
  // script's undo command raises no beforeinput), most often an Undo meant for another field
  // that reached past that field's steps. The text is put back as the widget knows it; the
  // focus returns to the field it came from, and an undo meant for this text control takes the
  // widget's history instead.
  private refuseNativeHistory(inputType: 'historyUndo' | 'historyRedo'): void {
    const arrival = this.focusArrival;
    if (this.win) this.win.refresh();
    else {
      const [start, end] = this.sel.shown();
      this.quietly(() => {
        this.ta.value = this.lines.text;
      });
      this.ta.setSelectionRange(start, end);
      this.sel.forget();
    }
    if (arrival) {
      if (arrival.from instanceof HTMLElement && arrival.from.isConnected) arrival.from.focus();
      return;
    }
    this.replay(inputType === 'historyUndo' ? this.history.undo() : this.history.redo());
    this.sel.forget();
  }

  // Runs an edit of the widget's own keys as typing, for the history's grouping.
  private asTyped(edit: () => void): void {
    this.grouping = 'type';
    try {
      edit();
    } finally {
      this.grouping = 'alone';
    }
  }

  // Applies an undo or redo step of the widget's own history.
  private replay(step: HistoryStep | null): void {
    if (!step) return;
    this.dropCursors();
    this.replayStep(step);
    // An action at several cursors, undone, gives them back.
    if (step.cursors) {
      this.setCursors(mergeCursors({ cursors: step.cursors.cursors.map((c) => ({ ...c })), main: step.cursors.main }));
      this.updateCursor();
    }
  }

  private replayStep(step: HistoryStep): void {
    if (this.win) this.win.replace(step.from, step.to, step.insert, step.selectStart, step.selectEnd, null);
    else {
      this.replaying = true;
      try {
        this.quietly(() => this.ta.setRangeText(step.insert, step.from, step.to));
        this.syncText();
      } finally {
        this.replaying = false;
      }
      this.ta.setSelectionRange(step.selectStart, step.selectEnd);
    }
    this.textChanged();
  }

  // Another text field (the find field) has the focus: Undo and Redo are its own.
  private otherFieldFocused(): boolean {
    const active = this.ta.ownerDocument.activeElement;
    return active !== this.ta && (active?.tagName === 'TEXTAREA' || active?.tagName === 'INPUT');
  }

  private placeCurLine(line: number): void {
    const bar = this.curLine;
    if (this.wraps) {
      setStyle(bar, 'display', 'none');
      return;
    }
    setStyle(bar, 'display', '');
    setStyle(bar, 'top', `${PAD_TOP + line * this.lineH - this.view().top}px`);
    setStyle(bar, 'height', `${this.lineH}px`);
  }

  // Draws the lines around the view in the rendering layer and the gutter.
  private drawWindow(): void {
    const n = this.lines.lineCount;
    const { top, height } = this.view();
    const margin = Math.max(MIN_MARGIN_LINES, Math.ceil(height / this.lineH));
    this.drawn = visibleWindow(top, height, this.lineH, n, margin);
    this.hlView.style.width = '';
    this.drawLines();
    this.renderGutter(n);
  }

  // Word wrap: the whole text, laid out at the text control's own content width.
  private drawWholeText(): void {
    this.drawn = { from: 0, to: this.lines.lineCount };
    const width = this.ta.clientWidth - parseFloat(this.ta.ownerDocument.defaultView?.getComputedStyle(this.ta).paddingLeft || '0');
    this.hlView.style.width = this.ta.clientWidth > 0 ? `${width}px` : '';
    this.drawLines();
    this.renderGutter(this.lines.lineCount);
  }

  // The coloured lines of the drawn window, rebuilding only those that changed.
  private drawLines(): void {
    const { from, to } = this.drawn;
    const lineText = (i: number): string => this.lines.lineText(i);
    this.tokens.colourView(from, to, { from, to }, lineText);
    if (this.tokens.verifiedLines < Math.min(to, this.tokens.lineCount)) this.verifyWhenIdle();
    const entries: LineEntry[] = [];
    for (let i = from; i < to; i++) entries.push({ text: this.lines.lineText(i), tokens: this.tokens.tokensOf(i) });
    const look = `${this.showWhitespace}:${this.tabWidth}:${this.wordWrap}`;
    // A line of wide or combining characters keeps its real tabs and spaces: a tab drawn as
    // padding would count cells that such characters do not keep.
    this.lineView.show(entries, look, (e) => lineRuns(e.text, e.tokens, this.showWhitespace, this.tabWidth, this.wordWrap || needsMeasuring(e.text)));
  }

  // Applies a range edit and selects as it asks.
  private applyEdit(edit: RangeEdit): void {
    // The widget's other edits act at the main cursor alone.
    this.dropCursors();
    const [start, end] = edit.selection ?? [edit.select === 'block' ? edit.from : edit.from + edit.insert.length, edit.from + edit.insert.length];
    if (this.win) {
      this.win.replace(edit.from, edit.to, edit.insert, start, end, this.grouping);
      this.textChanged();
      return;
    }
    this.replaceRange(edit.from, edit.to, edit.insert);
    // Left alone where the insertion already put it, which keeps a typed run open.
    if (this.ta.selectionStart !== start || this.ta.selectionEnd !== end) this.ta.setSelectionRange(start, end);
    this.sel.forget();
    this.textChanged();
  }

  // Replaces `from`..`to` through the text control's insert command, its input event quiet
  // since the caller raises the change steps itself.
  private replaceRange(from: number, to: number, insert: string): void {
    replaceInControl(this.ta, from, to, insert, (ta, a, b, text) => this.quietly(() => execInsert(ta, a, b, text)));
    this.sel.forget();
  }

  private quietly<T>(run: () => T): T {
    this.quietInput = true;
    try {
      return run();
    } finally {
      this.quietInput = false;
    }
  }
}

// Runs `task` when the page is next idle (soon after, where it cannot tell).
function whenIdle(view: (Window & typeof globalThis) | null, task: () => void): void {
  if (view?.requestIdleCallback) view.requestIdleCallback(task, { timeout: 2000 });
  else setTimeout(task, 0);
}



// The text's only line break is LF, whatever a caller hands in.
function toLf(text: string): string {
  return text.includes('\r') ? text.replace(/\r\n?/g, '\n') : text;
}

/** The view's vertical and horizontal scroll offsets and its height, px. */
interface ViewGeometry {
  top: number;
  left: number;
  height: number;
}

// Writes an inline style only when its value changes.
function setStyle(el: HTMLElement, name: 'display' | 'top' | 'height' | 'transform' | 'minWidth', value: string): void {
  if (el.style[name] !== value) el.style[name] = value;
}

function clamp(n: number, lo: number, hi: number): number {
  return Math.max(lo, Math.min(hi, n));
}
