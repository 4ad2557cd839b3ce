// The windowed text control of large documents. A browser lays out every line of a text control
// before it paints it, which takes a minute for a file of half a million lines; so here the text
// control holds only a window of whole lines around the view, and sits in a scroller whose
// height stands for the whole document (see editor-window-layout). The document itself lives in
// the widget's line index; every offset that leaves this file is a document offset.
//
//   scroller ─ sizer (document height) ─ text control (window lines, placed at their height)
//
// What the text control cannot do on its own, this class does:
//   - a selection reaching beyond the window is kept here (`outside`) and shown clipped;
//     typing, pasting, deleting, copying and cutting over it act on the document;
//   - Ctrl+Home, Ctrl+End, Page Up and Page Down move through the document;
//   - the window follows the view (scrolling) and the caret (keys), keeping selection and view;
//   - a mouse drag that scrolls past the window's edge goes on selecting: moving the window ends
//     the text control's own drag, so from there the selection follows the pointer here;
//   - edits are recorded in the widget's own history, since replacing the window's text clears
//     the text control's native one.

import { commonPrefix, commonSuffix, indexAtColumn, visualColumn } from './editor-text';
import { groupingOfInput, type EditHistory, type Grouping } from './editor-history';
import type { LineChange, LineIndex } from './editor-lines';
import { PAD_LEFT, PAD_TOP } from './editor-render';
import {
  chooseWindow,
  clipToWindow,
  contentHeight,
  lineAtY,
  lineTop,
  outsideLineHeight,
  WINDOW_CHARS,
  WINDOW_LINES,
  windowServes,
  windowSpan,
  windowTop,
  type WindowGeometry,
} from './editor-window-layout';
import type { LineWindow } from './editor-render';

/** What the window needs of its widget. */
export interface WindowHost {
  readonly ta: HTMLTextAreaElement;
  /** The whole document. */
  readonly lines: LineIndex;
  readonly history: EditHistory;
  lineH(): number;
  charW(): number;
  tabWidth(): number;
  /** Runs `action` with the text control's input event ignored. */
  quietly(action: () => void): void;
  /** After every change of the document made here (the line index already has it). */
  docChanged(change: LineChange): void;
  /** After a change of the text made here on an event of the text control (cut, typing over a wide selection). */
  edited(): void;
  /** After the view scrolled. */
  scrolled(): void;
}

/** A selection in document offsets; `head` is the end that moves. */
export interface DocSelection {
  anchor: number;
  head: number;
}

// Lines of room kept between the view and the window's edge before the window moves.
const EDGE_MARGIN = 150;
// Fewest lines a window holds (more when the view is taller than a third of it).
const MIN_WINDOW_LINES = 150;
// Lines from the window's edge at which a drag selection that scrolls the view is taken over.
const DRAG_EDGE_LINES = 2;
// Native input types that insert text given in the event (or in its data transfer).
const INSERT_TYPES = new Set(['insertText', 'insertReplacementText', 'insertFromPaste', 'insertFromDrop', 'insertFromYank', 'insertCompositionText']);
const BREAK_TYPES = new Set(['insertLineBreak', 'insertParagraph']);

/** The text control of one editor while its document is large. */
export class TextWindow {
  readonly scroller: HTMLDivElement;
  private readonly sizer: HTMLDivElement;
  private held: LineWindow = { from: 0, to: 1 };
  private start = 0;
  private end = 0;
  // The text control's value as this class last saw it.
  private text = '';
  // The selection while one of its ends lies outside the window, and the clipped range shown.
  private outside: DocSelection | null = null;
  private shown = { start: 0, end: 0 };
  private dragging = false;
  // The pointer's last place while the mouse button is down (client coordinates).
  private pointer = { x: 0, y: 0 };
  // A drag taken over from the text control: its fixed end and the pending auto-scroll frame.
  private pointerDrag: { anchor: number; frame: number | null } | null = null;
  // How the text control's edit being taken in joins the history's last step.
  private grouping: Grouping = 'alone';
  private readonly onPointerMove = (e: PointerEvent): void => {
    this.pointer = { x: e.clientX, y: e.clientY };
    if (this.pointerDrag) this.dragTo();
  };
  private readonly onPointerUp = (): void => {
    if (!this.dragging) return;
    this.dragging = false;
    this.host.ta.ownerDocument.defaultView?.removeEventListener('pointermove', this.onPointerMove);
    if (this.pointerDrag) {
      const view = this.host.ta.ownerDocument.defaultView;
      if (this.pointerDrag.frame !== null) view?.cancelAnimationFrame(this.pointerDrag.frame);
      this.pointerDrag = null;
    }
    this.follow();
  };

  constructor(private readonly host: WindowHost) {
    const doc = host.ta.ownerDocument;
    this.scroller = doc.createElement('div');
    this.scroller.className = 'ed-scroller';
    this.sizer = doc.createElement('div');
    this.sizer.className = 'ed-sizer';
    this.scroller.append(this.sizer);
    this.scroller.addEventListener('scroll', () => {
      if (!this.dragging || this.pointerDrag) this.follow();
      else if (!this.servesView(DRAG_EDGE_LINES)) this.takeOverDrag();
      this.host.scrolled();
    });
    const ta = host.ta;
    ta.addEventListener('pointerdown', this.onPointerDown);
    ta.addEventListener('beforeinput', this.onBeforeInput);
    ta.addEventListener('copy', this.onCopy);
    ta.addEventListener('cut', this.onCut);
    doc.defaultView?.addEventListener('pointerup', this.onPointerUp);
  }

  /** Puts the text control into the scroller in place of itself. */
  mount(): void {
    const ta = this.host.ta;
    keepingFocus(ta, () => {
      ta.replaceWith(this.scroller);
      this.sizer.append(ta);
    });
  }

  /** Gives the text control back its own place and scrolling, and stops listening. */
  unmount(): void {
    const ta = this.host.ta;
    keepingFocus(ta, () => this.scroller.replaceWith(ta));
    for (const name of ['top', 'height', 'width'] as const) ta.style[name] = '';
    ta.removeEventListener('pointerdown', this.onPointerDown);
    ta.removeEventListener('beforeinput', this.onBeforeInput);
    ta.removeEventListener('copy', this.onCopy);
    ta.removeEventListener('cut', this.onCut);
    ta.ownerDocument.defaultView?.removeEventListener('pointerup', this.onPointerUp);
    ta.ownerDocument.defaultView?.removeEventListener('pointermove', this.onPointerMove);
  }

  // ── View ───────────────────────────────────────────────────────────────────────────────

  /** The lines the text control holds. */
  get window(): LineWindow {
    return this.held;
  }

  /** Height of the visible part, px (0 before layout). */
  viewHeight(): number {
    return this.scroller.clientHeight;
  }

  /** Horizontal scroll offset. */
  scrollX(): number {
    return this.scroller.scrollLeft;
  }

  /** Vertical scroll offset as if every line were `lineH` tall (what the gutter and bar use). */
  scrollY(): number {
    const g = this.geometry();
    return this.scroller.scrollTop - windowTop(g) + this.held.from * g.lineH;
  }

  /** Scrolls so that the view's top is at `y`, counted as if every line were `lineH` tall. */
  setScrollY(y: number): void {
    const lineH = this.host.lineH();
    const line = Math.max(0, y / lineH);
    if (line < this.held.from || line >= this.held.to) this.show(this.around(line), false);
    this.scroller.scrollTop = y - this.held.from * lineH + windowTop(this.geometry());
    this.follow();
  }

  /** Shows the window around the view's top line (after loading, or when the document changed under it). */
  refresh(): void {
    this.show(this.around(this.viewLines().first + this.viewLineCount() / 2), true);
  }

  // ── Selection ──────────────────────────────────────────────────────────────────────────

  /** The selection in document offsets. */
  selection(): DocSelection {
    const ta = this.host.ta;
    const s = ta.selectionStart;
    const e = ta.selectionEnd;
    const backward = ta.selectionDirection === 'backward';
    if (this.outside) {
      if (s === this.shown.start && e === this.shown.end) return this.outside;
      // Shift+arrows or Shift+click moved the visible end: the anchor beyond the window stays.
      const anchor = this.outside.anchor;
      const anchorShown = clipToWindow(anchor, this.start, this.end);
      const anchorNow = backward ? e : s;
      if (!this.holds(anchor) && s !== e && anchorNow === anchorShown) {
        this.outside = { anchor, head: this.start + (backward ? s : e) };
        this.shown = { start: s, end: e };
        return this.outside;
      }
      this.outside = null;
    }
    return backward ? { anchor: this.start + e, head: this.start + s } : { anchor: this.start + s, head: this.start + e };
  }

  /**
   * Selects `anchor`..`head` (document offsets). With `reveal` the window moves to the head
   * when it lies outside, and the view scrolls to show it.
   */
  select(anchor: number, head: number, reveal: boolean): void {
    if (reveal && !this.holdsWithMargin(head)) this.show(this.around(this.host.lines.lineOf(head)), false, { anchor, head });
    else this.applySelection({ anchor, head });
    if (reveal) this.reveal(head);
  }

  /** Selects the whole document. */
  selectAll(): void {
    this.applySelection({ anchor: 0, head: this.host.lines.length });
  }

  // ── Editing ────────────────────────────────────────────────────────────────────────────

  /**
   * Takes in an edit the text control made inside the window (typing, deleting, pasting);
   * answers whether there was one.
   */
  syncInput(): boolean {
    const value = this.host.ta.value;
    const old = this.text;
    if (value === old) return false;
    const p = commonPrefix(old, value);
    const s = commonSuffix(old, value, Math.min(old.length, value.length) - p);
    const from = this.start + p;
    const to = this.start + old.length - s;
    const insert = value.slice(p, value.length - s);
    this.text = value;
    this.applyToDocument(from, to, insert, this.grouping);
    // A paste can make the window far bigger than it should be.
    if (value.length > 2 * WINDOW_CHARS || this.held.to - this.held.from > 2 * WINDOW_LINES) this.refreshAtCaret();
    return true;
  }

  /**
   * Makes the replacements `pieces` (document offsets, in order, none overlapping) in the text
   * control itself with `edit` (which takes offsets of the text control's value), as one edit
   * recorded with `grouping`, when the window holds them all; answers whether it did. Cheaper
   * than `replace`, which gives the text control a new window.
   */
  editInPlace(pieces: readonly { from: number; to: number; insert: string }[], grouping: Grouping, edit: (from: number, to: number, insert: string) => void): boolean {
    if (pieces.length === 0 || pieces[0].from < this.start || pieces[pieces.length - 1].to > this.end) return false;
    // The edits set the text control's selection themselves: a selection beyond the window,
    // which typing would replace on the document, is no longer the one in force.
    this.outside = null;
    this.host.quietly(() => {
      for (let i = pieces.length - 1; i >= 0; i--) edit(pieces[i].from - this.start, pieces[i].to - this.start, pieces[i].insert);
    });
    const kept = this.grouping;
    this.grouping = grouping;
    try {
      this.syncInput();
    } finally {
      this.grouping = kept;
    }
    return true;
  }

  /**
   * Replaces `from`..`to` of the document with `insert` and selects `selectStart`..`selectEnd`,
   * brought into view. Recorded in the history with `grouping`, or not at all when it is null.
   */
  replace(from: number, to: number, insert: string, selectStart: number, selectEnd: number, grouping: Grouping | null = 'alone'): void {
    this.applyToDocument(from, to, insert, grouping);
    this.show(this.around(this.host.lines.lineOf(selectEnd)), true, { anchor: selectStart, head: selectEnd });
    this.reveal(selectEnd);
  }

  /**
   * Handles the keys that must see beyond the window; answers whether the key was taken.
   * Every other key first gets the caret's surroundings into the window.
   */
  keydown(e: KeyboardEvent): boolean {
    if (e.defaultPrevented || e.isComposing) return false;
    const ctrl = e.ctrlKey || e.metaKey;
    const sel = this.selection();
    if (ctrl && !e.altKey && (e.key === 'Home' || e.key === 'End')) {
      const head = e.key === 'Home' ? 0 : this.host.lines.length;
      e.preventDefault();
      this.select(e.shiftKey ? sel.anchor : head, head, true);
      return true;
    }
    if (!ctrl && !e.altKey && (e.key === 'PageDown' || e.key === 'PageUp')) {
      e.preventDefault();
      this.page(e.key === 'PageDown' ? 1 : -1, e.shiftKey, sel);
      return true;
    }
    if (!this.holdsWithMargin(sel.head) && affectsCaret(e)) {
      this.show(this.around(this.host.lines.lineOf(sel.head)), false, sel);
      this.reveal(sel.head);
    }
    return false;
  }

  /** Stops listening to the page (the widget is being disposed). */
  dispose(): void {
    this.unmount();
  }

  // ── Internals ──────────────────────────────────────────────────────────────────────────

  // The window to hold around 0-based line `center`: three views' worth of lines (a key costs
  // the text control in proportion to what it holds), at least MIN_WINDOW_LINES.
  private around(center: number): LineWindow {
    const lines = Math.min(WINDOW_LINES, Math.max(MIN_WINDOW_LINES, 3 * this.viewLineCount()));
    return chooseWindow(this.host.lines, center, lines);
  }

  private geometry(): WindowGeometry {
    const lineH = this.host.lineH();
    const lineCount = this.host.lines.lineCount;
    return { window: this.held, lineCount, lineH, k: outsideLineHeight(lineCount, lineH) };
  }

  private viewLineCount(): number {
    return Math.max(1, Math.floor((this.viewHeight() || 1200) / this.host.lineH()));
  }

  // The lines in view (fractional first line).
  private viewLines(): { first: number; last: number } {
    const g = this.geometry();
    const top = this.scroller.scrollTop - PAD_TOP;
    return { first: lineAtY(g, top), last: lineAtY(g, top + (this.viewHeight() || 1200)) };
  }

  private holds(offset: number): boolean {
    return offset >= this.start && offset <= this.end;
  }

  // Held with room for ordinary caret moves around it (or at the document's ends).
  private holdsWithMargin(offset: number): boolean {
    if (!this.holds(offset)) return false;
    const line = this.host.lines.lineOf(offset);
    const margin = Math.min(EDGE_MARGIN, Math.floor((this.held.to - this.held.from) / 4));
    return windowServes(this.geometry(), line, line + 1, margin);
  }

  // Moves the window when the view has come near its edge (not while the mouse drags a selection,
  // since replacing the text under a drag would end it).
  private follow(): void {
    const g = this.geometry();
    const { first, last } = this.viewLines();
    const margin = Math.min(EDGE_MARGIN, Math.floor((this.held.to - this.held.from) / 4));
    if (windowServes(g, Math.floor(first), Math.ceil(last), margin)) return;
    this.show(this.around((first + last) / 2), true);
  }

  private refreshAtCaret(): void {
    const sel = this.selection();
    this.show(this.around(this.host.lines.lineOf(sel.head)), true, sel);
  }

  /**
   * Makes `w` the held window, keeping the selection (or setting `sel`); with `keepView` the
   * line at the top of the view stays where it is on screen.
   */
  private show(w: LineWindow, keepView: boolean, sel: DocSelection = this.selection()): void {
    const topLine = keepView ? this.viewLines().first : 0;
    const lines = this.host.lines;
    const ta = this.host.ta;
    this.held = w;
    ({ start: this.start, end: this.end } = windowSpan(lines, w));
    this.text = lines.slice(this.start, this.end);
    this.host.quietly(() => {
      ta.value = this.text;
    });
    const g = this.geometry();
    ta.style.top = `${windowTop(g)}px`;
    ta.style.height = `${PAD_TOP + (w.to - w.from + 1) * g.lineH}px`;
    ta.style.width = `${PAD_LEFT + (this.widestColumns() + 2) * this.host.charW()}px`;
    this.sizer.style.height = `${PAD_TOP + contentHeight(g) + g.lineH}px`;
    this.applySelection(sel);
    if (keepView) this.scroller.scrollTop = PAD_TOP + lineTop(g, topLine);
  }

  private widestColumns(): number {
    const tab = this.host.tabWidth();
    let widest = 0;
    for (const line of this.text.split('\n')) {
      const cols = line.includes('\t') ? visualColumn(line, tab) : line.length;
      if (cols > widest) widest = cols;
    }
    return widest;
  }

  private applySelection(sel: DocSelection): void {
    const max = this.host.lines.length;
    const anchor = Math.max(0, Math.min(max, sel.anchor));
    const head = Math.max(0, Math.min(max, sel.head));
    const a = clipToWindow(anchor, this.start, this.end);
    const h = clipToWindow(head, this.start, this.end);
    const start = Math.min(a, h);
    const end = Math.max(a, h);
    this.host.ta.setSelectionRange(start, end, head < anchor ? 'backward' : 'forward');
    this.shown = { start, end };
    this.outside = this.holds(anchor) && this.holds(head) ? null : { anchor, head };
  }

  // Scrolls the least that shows the line of `offset`, with a line to spare.
  private reveal(offset: number): void {
    const g = this.geometry();
    const line = this.host.lines.lineOf(offset);
    const top = PAD_TOP + lineTop(g, line);
    const view = this.viewHeight() || 1200;
    const s = this.scroller;
    if (top - g.lineH < s.scrollTop) s.scrollTop = Math.max(0, top - view / 2);
    else if (top + 2 * g.lineH > s.scrollTop + view) s.scrollTop = top - view / 2;
    const x = PAD_LEFT + visualColumn(this.host.lines.slice(this.host.lines.startOf(line), offset), this.host.tabWidth()) * this.host.charW();
    if (x < s.scrollLeft || x > s.scrollLeft + s.clientWidth - 2 * this.host.charW()) s.scrollLeft = Math.max(0, x - s.clientWidth / 2);
  }

  // Page Up and Page Down: the caret moves a view's height of lines, keeping its column.
  private page(dir: 1 | -1, extend: boolean, sel: DocSelection): void {
    const lines = this.host.lines;
    const step = Math.max(1, this.viewLineCount() - 1);
    const line = lines.lineOf(sel.head);
    const target = Math.max(0, Math.min(lines.lineCount - 1, line + dir * step));
    const head = target === line ? (dir > 0 ? lines.length : 0) : offsetAtColumn(lines, target, sel.head - lines.startOf(line));
    const y = this.scrollY() + dir * step * this.host.lineH();
    this.select(extend ? sel.anchor : head, head, false);
    this.setScrollY(Math.max(0, y));
    this.select(extend ? sel.anchor : head, head, true);
  }

  // Records and applies one document edit and moves the window's bounds past it.
  private applyToDocument(from: number, to: number, insert: string, grouping: Grouping | null): void {
    const lines = this.host.lines;
    const removed = lines.slice(from, to);
    const change = lines.replace(from, to, insert);
    if (grouping) this.host.history.record({ from, removed, inserted: insert }, grouping);
    const delta = insert.length - removed.length;
    if (to <= this.start && from < this.start) {
      this.start += delta;
      this.end += delta;
      this.held = { from: this.held.from + change.newCount - change.oldCount, to: this.held.to + change.newCount - change.oldCount };
    } else if (from <= this.end) {
      this.end += delta;
      this.held = { from: this.held.from, to: this.held.to + change.newCount - change.oldCount };
    }
    this.host.docChanged(change);
  }

  private readonly onPointerDown = (e: PointerEvent): void => {
    this.dragging = true;
    this.pointer = { x: e.clientX, y: e.clientY };
    this.host.ta.ownerDocument.defaultView?.addEventListener('pointermove', this.onPointerMove);
    this.host.history.seal();
  };

  // Whether the window holds the lines in view with `margin` to spare.
  private servesView(margin: number): boolean {
    const { first, last } = this.viewLines();
    return windowServes(this.geometry(), Math.floor(first), Math.ceil(last), margin);
  }

  // The text control's drag selection has reached the window's edge while the view scrolls on:
  // the window moves to the view, and the selection follows the pointer from here.
  private takeOverDrag(): void {
    this.pointerDrag = { anchor: this.selection().anchor, frame: null };
    this.follow();
    this.dragTo();
  }

  // Selects from the drag's anchor to the point under the pointer, scrolling while the pointer
  // is above or below the view.
  private dragTo(): void {
    const drag = this.pointerDrag;
    if (!drag) return;
    const s = this.scroller;
    const r = s.getBoundingClientRect();
    const { x, y } = this.pointer;
    const lines = this.host.lines;
    const g = this.geometry();
    const inside = Math.max(r.top, Math.min(r.bottom - 1, y));
    const line = Math.max(0, Math.min(lines.lineCount - 1, Math.floor(lineAtY(g, inside - r.top + s.scrollTop - PAD_TOP))));
    const col = (x - r.left + s.scrollLeft - PAD_LEFT) / this.host.charW();
    const head = lines.startOf(line) + indexAtColumn(lines.lineText(line), col, this.host.tabWidth());
    this.applySelection({ anchor: drag.anchor, head });
    if (beyondView(y, r) === 0 || drag.frame !== null) return;
    drag.frame =
      s.ownerDocument.defaultView?.requestAnimationFrame(() => {
        drag.frame = null;
        if (this.pointerDrag !== drag) return;
        // Faster the farther the pointer is from the view, as a text control scrolls; measured
        // afresh, since the pointer may have come back into the view meanwhile.
        const beyond = beyondView(this.pointer.y, s.getBoundingClientRect());
        if (beyond !== 0) s.scrollTop += Math.sign(beyond) * Math.min(this.host.lineH() * 4, Math.max(4, Math.abs(beyond)));
        this.dragTo();
      }) ?? null;
  }

  // Typing, pasting or deleting over a selection that reaches beyond the window acts on the
  // document.
  private readonly onBeforeInput = (e: InputEvent): void => {
    this.grouping = groupingOfInput(e.inputType);
    if (!this.outside) return;
    const sel = this.selection();
    if (!this.outside) return;
    let insert: string | null = null;
    if (INSERT_TYPES.has(e.inputType)) insert = e.data ?? e.dataTransfer?.getData('text/plain') ?? '';
    else if (BREAK_TYPES.has(e.inputType)) insert = '\n';
    else if (e.inputType.startsWith('delete')) insert = '';
    if (insert === null) return;
    e.preventDefault();
    this.replaceOutside(sel, insert);
  };

  /**
   * Types `text` over the selection as the text control's own typing would: through `insert`
   * (the insert command, which raises no beforeinput) or, over a selection reaching beyond the
   * window, on the document.
   */
  typeText(text: string, insert: () => void): void {
    const kept = this.grouping;
    this.grouping = 'type';
    try {
      const sel = this.outside ? this.selection() : null;
      if (sel && this.outside) this.replaceOutside(sel, text);
      else insert();
    } finally {
      this.grouping = kept;
    }
  }

  // Replaces a selection that reaches beyond the window with `insert`, on the document.
  private replaceOutside(sel: { anchor: number; head: number }, insert: string): void {
    const from = Math.min(sel.anchor, sel.head);
    const to = Math.max(sel.anchor, sel.head);
    if (from === to && insert === '') {
      // A caret left outside the window: bring it in; the key can then act on it.
      this.select(from, from, true);
      return;
    }
    insert = insert.replace(/\r\n?/g, '\n');
    const end = from + insert.length;
    this.replace(from, to, insert, end, end, this.grouping);
    this.host.edited();
  }

  private readonly onCopy = (e: ClipboardEvent): void => {
    const sel = this.selection();
    if (!this.outside || !e.clipboardData) return;
    e.preventDefault();
    e.clipboardData.setData('text/plain', this.host.lines.slice(Math.min(sel.anchor, sel.head), Math.max(sel.anchor, sel.head)));
  };

  private readonly onCut = (e: ClipboardEvent): void => {
    const sel = this.selection();
    if (!this.outside || !e.clipboardData) return;
    const from = Math.min(sel.anchor, sel.head);
    const to = Math.max(sel.anchor, sel.head);
    e.preventDefault();
    e.clipboardData.setData('text/plain', this.host.lines.slice(from, to));
    this.replace(from, to, '', from, from);
    this.host.edited();
  };
}

// Moving the text control in the page takes its focus away; a user typing on as the text
// crosses the large-document limit must not have the next keys go nowhere.
function keepingFocus(ta: HTMLTextAreaElement, move: () => void): void {
  const focused = ta.ownerDocument.activeElement === ta;
  move();
  if (focused && ta.ownerDocument.activeElement !== ta) ta.focus({ preventScroll: true });
}

// How far `y` lies above (negative) or below (positive) the box `r`; 0 inside it.
function beyondView(y: number, r: DOMRect): number {
  return y < r.top ? y - r.top : y >= r.bottom ? y - r.bottom + 1 : 0;
}

/** The offset in `line` at code-unit column `col`, clamped to the line's end. */
function offsetAtColumn(lines: LineIndex, line: number, col: number): number {
  const start = lines.startOf(line);
  return Math.min(start + Math.max(0, col), lines.endOf(line));
}

// Keys that move the caret or edit at it (a modifier alone, function keys and chords do not).
function affectsCaret(e: KeyboardEvent): boolean {
  if (e.ctrlKey || e.metaKey || e.altKey) return /^(Arrow|Home|End|Backspace|Delete)/.test(e.key) || e.key === 'v' || e.key === 'x';
  return e.key.length === 1 || /^(Arrow|Home|End|Backspace|Delete|Enter|Tab)/.test(e.key);
}
