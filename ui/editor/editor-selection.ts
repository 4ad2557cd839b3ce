// The text control's selection, read once per task. Chromium answers `selectionStart` and
// `selectionEnd` of a focused text control by walking its text up to the caret, so each read
// costs in proportion to the caret's offset, and one key press asks several times (status,
// current line, bracket, scroll). The first answer is kept until the task's microtasks run, or
// until the widget changes the selection or the text itself and says so with `forget`.

/** Selection bounds of one text control, cached for the current task. */
export class SelectionReader {
  private cached: readonly [number, number] | null = null;

  constructor(private readonly ta: HTMLTextAreaElement) {}

  /** [start, end] of the selection, start ≤ end. */
  bounds(): readonly [number, number] {
    if (this.cached) return this.cached;
    const a = this.ta.selectionStart;
    const b = this.ta.selectionEnd;
    this.cached = a <= b ? [a, b] : [b, a];
    queueMicrotask(() => this.forget());
    return this.cached;
  }

  /** Drops the cached answer (after any change of the selection or the text). */
  forget(): void {
    this.cached = null;
  }
}
