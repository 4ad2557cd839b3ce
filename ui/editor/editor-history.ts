// The widget's own undo history, used where the text control's native one cannot serve: a
// windowed text control loses its native history each time the window's text is replaced.
// Edits are kept in document offsets, so undoing one is exact wherever the window is.

/** One recorded edit: at `from`, `removed` was replaced by `inserted`. */
export interface HistoryEdit {
  from: number;
  removed: string;
  inserted: string;
}

/** A replacement to apply for an undo or redo, and the selection to leave afterwards. */
export interface HistoryStep {
  from: number;
  to: number;
  insert: string;
  selectStart: number;
  selectEnd: number;
}

// Steps kept; the oldest are forgotten beyond this.
const MAX_STEPS = 1000;

/** A linear undo history with a redo stack; typing runs merge into one step. */
export class EditHistory {
  private done: HistoryEdit[] = [];
  private undone: HistoryEdit[] = [];
  // The last step may still grow by typing that continues it.
  private open = false;

  /** Number of steps that Undo can take back. */
  get undoDepth(): number {
    return this.done.length;
  }

  /** Number of steps that Redo can bring back. */
  get redoDepth(): number {
    return this.undone.length;
  }

  /**
   * Records an edit. A `typing` edit that inserts text without a line break right where the
   * previous typing step ended joins that step, as typing a word is one step in a text field.
   */
  record(edit: HistoryEdit, typing = false): void {
    if (edit.removed === '' && edit.inserted === '') return;
    this.undone = [];
    const last = this.done[this.done.length - 1];
    const continues =
      typing && this.open && last !== undefined && edit.removed === '' && !edit.inserted.includes('\n') && last.from + last.inserted.length === edit.from;
    if (continues) {
      last.inserted += edit.inserted;
      return;
    }
    this.done.push({ ...edit });
    if (this.done.length > MAX_STEPS) this.done.shift();
    this.open = typing && !edit.inserted.includes('\n');
  }

  /** Ends the current typing run, so that the next edit makes a step of its own. */
  seal(): void {
    this.open = false;
  }

  /** The replacement that takes back the last step (which moves to the redo stack), or null. */
  undo(): HistoryStep | null {
    const e = this.done.pop();
    if (!e) return null;
    this.undone.push(e);
    this.open = false;
    const end = e.from + e.removed.length;
    return { from: e.from, to: e.from + e.inserted.length, insert: e.removed, selectStart: e.removed === '' ? end : e.from, selectEnd: end };
  }

  /** The replacement that brings back the last undone step, or null. */
  redo(): HistoryStep | null {
    const e = this.undone.pop();
    if (!e) return null;
    this.done.push(e);
    this.open = false;
    const end = e.from + e.inserted.length;
    return { from: e.from, to: e.from + e.removed.length, insert: e.inserted, selectStart: end, selectEnd: end };
  }

  /** Forgets every step. */
  clear(): void {
    this.done = [];
    this.undone = [];
    this.open = false;
  }
}
