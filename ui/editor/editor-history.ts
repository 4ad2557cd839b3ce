// The widget's own undo history. The text control's native one cannot serve: a windowed text
// control loses it each time the window's text is replaced, it joins an inserted command
// edit to the typing before it, it never ends a typed run at a line break or a pause, and the
// web view keeps one per page, so typing in any other field (the palette's filter) clears the
// document's redo. Edits are kept in document offsets, so undoing one is exact wherever the
// window is.

/** One recorded edit: at `from`, `removed` was replaced by `inserted`. */
export interface HistoryEdit {
  from: number;
  removed: string;
  inserted: string;
  /** The cursors before the step, where there were several (see `noteCursors`). */
  cursors?: CursorsBefore;
}

/** Several cursors as [anchor, head] pairs in text order, and the index of the main one. */
export interface CursorsBefore {
  cursors: readonly { anchor: number; head: number }[];
  main: number;
}

/** A replacement to apply for an undo or redo, and the selection to leave afterwards. */
export interface HistoryStep {
  from: number;
  to: number;
  insert: string;
  selectStart: number;
  selectEnd: number;
  /** For an undo: the cursors to put back, where the step was made at several. */
  cursors?: CursorsBefore;
}

/**
 * How an edit joins the step before it: `type` (typed characters, a typed line break) and
 * `erase` (Backspace or Delete, key by key) may continue a run of their own kind; `cursors`
 * (a character typed at several cursors, whose edit spans the line breaks between them, which
 * therefore end no run) continues a run of its own kind; `alone` (a command's edit, a paste, a
 * drop, a cut) is always a step of its own.
 */
export type Grouping = 'type' | 'erase' | 'cursors' | 'alone';

// Steps kept; the oldest are forgotten beyond this.
const MAX_STEPS = 1000;

/** A pause in typing longer than this ends the run: the next key starts a new step. */
export const PAUSE_MS = 1000;

/** The grouping of an edit the text control made, from its input event's `inputType`. */
export function groupingOfInput(inputType: string): Grouping {
  switch (inputType) {
    case 'insertText':
    case 'insertCompositionText':
    case 'insertReplacementText':
    case 'insertLineBreak':
    case 'insertParagraph':
      return 'type';
    case 'deleteContentBackward':
    case 'deleteContentForward':
      return 'erase';
    default:
      return 'alone';
  }
}

// The run that the last step still continues, if any.
interface OpenRun {
  kind: 'type' | 'erase' | 'cursors';
  at: number;
}

/**
 * A linear undo history with a redo stack. A typed run is one step until a line break (which
 * it includes), a caret move (`seal`), a pause of more than `PAUSE_MS`, or any other edit;
 * Backspace and Delete runs the same. Every other edit is a step of its own.
 */
export class EditHistory {
  private done: HistoryEdit[] = [];
  private undone: HistoryEdit[] = [];
  private open: OpenRun | null = null;
  // When the key behind the coming edit arrived, if known (see `keyArrived`).
  private arrival: number | null = null;
  // The last edit recorded began a step of its own (it joined none).
  private fresh = false;

  constructor(private readonly now: () => number = Date.now) {}

  /** Number of steps that Undo can take back. */
  get undoDepth(): number {
    return this.done.length;
  }

  /** Number of steps that Redo can bring back. */
  get redoDepth(): number {
    return this.undone.length;
  }

  /**
   * Tells when the key behind the coming edit arrived. The pause is measured from the last
   * edit's recording to that moment, so a page slow to handle keys typed quickly (a long
   * text, a loaded machine) makes no pause of its own.
   */
  keyArrived(at: number): void {
    this.arrival = at;
  }

  /** Records an edit; see the class for how it joins the step before it. */
  record(edit: HistoryEdit, grouping: Grouping = 'alone'): void {
    const arrived = this.arrival;
    this.arrival = null;
    this.fresh = false;
    if (edit.removed === '' && edit.inserted === '') return;
    this.undone = [];
    const now = this.now();
    const at = arrived !== null && arrived < now ? arrived : now;
    const last = this.done[this.done.length - 1];
    const run = this.open;
    const joins = grouping !== 'alone' && run !== null && run.kind === grouping && at - run.at <= PAUSE_MS && last !== undefined;
    if (joins && grouping !== 'erase' && joinTyped(last, edit)) {
      this.open = grouping === 'type' && edit.inserted.includes('\n') ? null : { kind: grouping, at: now };
      return;
    }
    if (joins && grouping === 'erase' && joinErased(last, edit)) {
      this.open = edit.removed.includes('\n') ? null : { kind: 'erase', at: now };
      return;
    }
    this.done.push({ ...edit });
    this.fresh = true;
    if (this.done.length > MAX_STEPS) this.done.shift();
    const ends = grouping === 'alone' || (grouping !== 'cursors' && edit.inserted.includes('\n')) || (grouping === 'erase' && edit.removed.includes('\n'));
    this.open = ends ? null : { kind: grouping as OpenRun['kind'], at: now };
  }

  /**
   * Tells the cursors that the edit just recorded was made at, when it began a step of its own,
   * so that undoing the step puts them back; an edit joined to a run keeps the run's.
   */
  noteCursors(cursors: CursorsBefore): void {
    if (this.fresh) this.done[this.done.length - 1].cursors = cursors;
    this.fresh = false;
  }

  /** Ends the current run (the caret moved), so that the next edit makes a step of its own. */
  seal(): void {
    this.open = null;
  }

  /** The replacement that takes back the last step (which moves to the redo stack), or null. */
  undo(): HistoryStep | null {
    const e = this.done.pop();
    if (!e) return null;
    this.undone.push(e);
    this.open = null;
    const end = e.from + e.removed.length;
    return { from: e.from, to: e.from + e.inserted.length, insert: e.removed, selectStart: e.removed === '' ? end : e.from, selectEnd: end, ...(e.cursors ? { cursors: e.cursors } : {}) };
  }

  /** The replacement that brings back the last undone step, or null. */
  redo(): HistoryStep | null {
    const e = this.undone.pop();
    if (!e) return null;
    this.done.push(e);
    this.open = null;
    const end = e.from + e.inserted.length;
    return { from: e.from, to: e.from + e.removed.length, insert: e.inserted, selectStart: end, selectEnd: end };
  }

  /** Forgets every step. */
  clear(): void {
    this.done = [];
    this.undone = [];
    this.open = null;
  }
}

// A typed edit continues `last` when it rewrites a part of what the run inserted: typing at the
// run's end, an input method replacing its composition, a spelling replacement, typing inside
// what the run inserted with no caret move between (between a bracket pair the widget closed:
// any caret move would have sealed the run), or a key typed at several cursors, whose edit spans
// the cursors and lies within the span of the key before it.
function joinTyped(last: HistoryEdit, edit: HistoryEdit): boolean {
  const at = edit.from - last.from;
  if (at < 0 || at + edit.removed.length > last.inserted.length) return false;
  if (last.inserted.slice(at, at + edit.removed.length) !== edit.removed) return false;
  last.inserted = last.inserted.slice(0, at) + edit.inserted + last.inserted.slice(at + edit.removed.length);
  return true;
}

// An erasing edit continues `last` when it removes the character just before the run's place
// (Backspace) or just after it (Delete).
function joinErased(last: HistoryEdit, edit: HistoryEdit): boolean {
  if (edit.inserted !== '' || last.inserted !== '') return false;
  if (edit.from + edit.removed.length === last.from) {
    last.from = edit.from;
    last.removed = edit.removed + last.removed;
    return true;
  }
  if (edit.from === last.from) {
    last.removed += edit.removed;
    return true;
  }
  return false;
}
