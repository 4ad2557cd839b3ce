// Which tab the tab-switching commands go to: neighbours in the row, the nth tab, and the
// most-recently-used order. Walking the recent order is a run: while the modifier of the
// chord stays down each press goes one step further back, and the order itself changes only
// when the run ends (the key is let go), so that a quick press and release always swaps the
// two latest tabs. Pure: tabs are ids.

/** The id `step` places from `current` in `ids`, wrapping around; null for an empty row. */
export function neighbourId(ids: readonly number[], current: number | null, step: number): number | null {
  if (ids.length === 0) return null;
  const at = current === null ? -1 : ids.indexOf(current);
  if (at < 0) return ids[step >= 0 ? 0 : ids.length - 1]!;
  const count = ids.length;
  return ids[(((at + step) % count) + count) % count]!;
}

/** The recent order of open tabs and the run that walks it. */
export class RecentTabs {
  // Most recent first.
  private order: number[] = [];
  // The order as it was when the run started, and how far back the run is.
  private run: { order: number[]; at: number } | null = null;

  /** The ids, most recent first. */
  get ids(): readonly number[] {
    return this.order;
  }

  /** True while a run is going on. */
  get walking(): boolean {
    return this.run !== null;
  }

  /** `id` became the shown tab; outside a run it moves to the front. */
  shown(id: number): void {
    if (this.run) return;
    this.toFront(id);
  }

  /** Keeps only the ids of `open` (tabs closed since); new ones go to the back, in row order. */
  keepOnly(open: readonly number[]): void {
    const alive = new Set(open);
    this.order = this.order.filter((id) => alive.has(id));
    for (const id of open) if (!this.order.includes(id)) this.order.push(id);
    if (this.run) {
      this.run.order = this.run.order.filter((id) => alive.has(id));
      for (const id of open) if (!this.run.order.includes(id)) this.run.order.push(id);
      this.run.at = Math.min(this.run.at, Math.max(0, this.run.order.length - 1));
    }
  }

  /**
   * One step of a run, `step` 1 further back in time, -1 forward, starting a run when none is
   * going on; answers the id to show, or null when there is no other tab.
   */
  step(step: 1 | -1): number | null {
    if (!this.run) this.run = { order: [...this.order], at: 0 };
    const { order } = this.run;
    if (order.length < 2) return null;
    this.run.at = (((this.run.at + step) % order.length) + order.length) % order.length;
    return order[this.run.at]!;
  }

  /** Ends the run: the tab it stopped on, `shownId`, becomes the most recent. */
  finish(shownId: number | null): void {
    if (!this.run) return;
    this.run = null;
    if (shownId !== null) this.toFront(shownId);
  }

  private toFront(id: number): void {
    this.order = [id, ...this.order.filter((other) => other !== id)];
  }
}
