// A list of per-line values (tokens, states) kept in blocks, so that inserting or removing lines
// costs a block's worth of copying and a pass over the block starts, not a copy of every entry
// after the change: a line break typed in a text of two million lines would otherwise move
// millions of entries at each key.

// Entries per block when made; a block is split above twice this and joined below a quarter.
const BLOCK = 2048;

/** A list of values in blocks, with `splice` costing in proportion to a block, not the list. */
export class BlockArray<T> {
  private blocks: T[][] = [];
  // starts[k] is the index of the first entry of block k.
  private starts: number[] = [];
  private total = 0;
  // The block the last lookup found, for walks in order.
  private last = 0;

  /** `length` entries, each `fill`. */
  constructor(length: number, fill: T) {
    this.blocks = fillBlocks(length, fill);
    this.reindex();
  }

  get length(): number {
    return this.total;
  }

  /** Entry `i` (undefined outside the list). */
  get(i: number): T | undefined {
    if (i < 0 || i >= this.total) return undefined;
    const k = this.blockOf(i);
    return this.blocks[k]![i - this.starts[k]!];
  }

  /** Sets entry `i` (inside the list). */
  set(i: number, value: T): void {
    if (i < 0 || i >= this.total) return;
    const k = this.blockOf(i);
    this.blocks[k]![i - this.starts[k]!] = value;
  }

  /** Sets entries `from`..`to` to `value`. */
  fill(value: T, from: number, to: number): void {
    for (let i = Math.max(0, from); i < Math.min(to, this.total); i++) this.set(i, value);
  }

  /** Replaces `remove` entries at `at` by `count` entries of `fill`. */
  splice(at: number, remove: number, count: number, fill: T): void {
    const a = Math.max(0, Math.min(at, this.total));
    const b = Math.max(a, Math.min(a + remove, this.total));
    const first = this.cut(a);
    const end = this.cut(b);
    const fresh = fillBlocks(count, fill);
    this.blocks = this.blocks.slice(0, first).concat(fresh, this.blocks.slice(end));
    this.mend(Math.max(0, first - 1), first + fresh.length + 1);
    this.reindex();
  }

  // Makes a block start at entry `p`; answers that block's index (the count of blocks at the end).
  private cut(p: number): number {
    if (p >= this.total) return this.blocks.length;
    const k = this.blockOf(p);
    const local = p - this.starts[k]!;
    if (local === 0) return k;
    const block = this.blocks[k]!;
    this.blocks.splice(k, 1, block.slice(0, local), block.slice(local));
    this.reindex();
    return k + 1;
  }

  // Joins small blocks among `from`..`to` with their neighbours and drops empty ones.
  private mend(from: number, to: number): void {
    const blocks = this.blocks;
    let k = from;
    let end = Math.min(to, blocks.length - 1);
    while (k < end) {
      const x = blocks[k]!;
      const y = blocks[k + 1]!;
      if ((x.length < BLOCK / 4 || y.length < BLOCK / 4) && x.length + y.length <= 2 * BLOCK) {
        blocks.splice(k, 2, x.concat(y));
        end--;
      } else k++;
    }
    for (let i = blocks.length - 1; i >= 0; i--) if (blocks[i]!.length === 0) blocks.splice(i, 1);
  }

  private reindex(): void {
    const starts = new Array<number>(this.blocks.length);
    let at = 0;
    for (let k = 0; k < this.blocks.length; k++) {
      starts[k] = at;
      at += this.blocks[k]!.length;
    }
    this.starts = starts;
    this.total = at;
    this.last = 0;
  }

  private blockOf(i: number): number {
    const starts = this.starts;
    const k = this.last;
    if (k < starts.length && starts[k]! <= i && i < starts[k]! + this.blocks[k]!.length) return k;
    let lo = 0;
    let hi = starts.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid]! <= i) lo = mid;
      else hi = mid - 1;
    }
    this.last = lo;
    return lo;
  }
}

function fillBlocks<T>(count: number, fill: T): T[][] {
  const out: T[][] = [];
  for (let k = 0; k < count; k += BLOCK) out.push(new Array<T>(Math.min(BLOCK, count - k)).fill(fill));
  return out;
}
