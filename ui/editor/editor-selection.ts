// The text control's selection, read as seldom as possible. Chromium answers `selectionStart`
// and `selectionEnd` of a focused text control by walking its text up to the caret (after an
// edit, with a fresh layout first), so each read costs in proportion to the caret's offset.
//
// `bounds` keeps its answer for the current task only: the editing operations use it, and a
// stale answer there would edit the wrong place. `shown` is for what the widget only draws
// (status, current-line bar, bracket mark): its answer stands until an event that can move the
// selection reaches the text control, so one key press reads the selection once instead of in
// each of its input, key-release and frame steps.

// Events after which the selection may have moved.
const MOVING_EVENTS = [
  'keydown', 'input', 'mousedown', 'mouseup', 'click', 'select', 'focus', 'blur',
  'compositionstart', 'compositionend', 'cut', 'paste', 'drop', 'touchstart', 'touchend',
];

/** Selection bounds of one text control, [start, end] with start ≤ end. */
export class SelectionReader {
  private taskCache: readonly [number, number] | null = null;
  private shownCache: readonly [number, number] | null = null;

  constructor(private readonly ta: HTMLTextAreaElement) {
    for (const type of MOVING_EVENTS) ta.addEventListener(type, () => this.forget(), { capture: true });
  }

  /** The selection now (read at most once per task). */
  bounds(): readonly [number, number] {
    if (this.taskCache) return this.taskCache;
    const a = this.ta.selectionStart;
    const b = this.ta.selectionEnd;
    this.taskCache = a <= b ? [a, b] : [b, a];
    this.shownCache = this.taskCache;
    queueMicrotask(() => (this.taskCache = null));
    return this.taskCache;
  }

  /** The selection for drawing: the last one read, unless it may have moved since. */
  shown(): readonly [number, number] {
    return this.shownCache ?? this.bounds();
  }

  /** Drops what is known (after any change of the selection or the text). */
  forget(): void {
    this.taskCache = null;
    this.shownCache = null;
  }
}
