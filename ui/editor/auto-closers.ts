// The closers that the widget inserted with their openers, by offset, kept level with the
// text's edits. Only these are stepped over or removed with their opener: a closer the user
// typed is never taken for one.

// Closers remembered at most; the oldest are forgotten beyond this.
const LIMIT = 32;

/** Offsets of closers the widget inserted, in no particular order. */
export class AutoClosers {
  private offsets: number[] = [];

  /** Remembers a closer inserted at `offset`. */
  add(offset: number): void {
    this.offsets.push(offset);
    if (this.offsets.length > LIMIT) this.offsets.shift();
  }

  /** Whether the character at `offset` is a remembered closer. */
  has(offset: number): boolean {
    return this.offsets.includes(offset);
  }

  /** Forgets the closer at `offset`. */
  remove(offset: number): void {
    this.offsets = this.offsets.filter((at) => at !== offset);
  }

  /** Forgets every closer. */
  clear(): void {
    this.offsets = [];
  }

  /**
   * Follows an edit that turned offsets `from`..`oldEnd` into `from`..`newEnd`: a closer
   * inside the replaced span is gone, one at or after its end moves with the text.
   */
  follow(from: number, oldEnd: number, newEnd: number): void {
    if (this.offsets.length === 0) return;
    const delta = newEnd - oldEnd;
    this.offsets = this.offsets.filter((at) => at < from || at >= oldEnd).map((at) => (at >= oldEnd ? at + delta : at));
  }
}
