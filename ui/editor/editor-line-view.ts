// The drawn lines of the rendering layer, one element per line, kept from render to render.
//
// Two costs shape this file. A key press should cost the style, layout and paint of the line it
// touched, not of every line in view: a line whose text and tokens are unchanged keeps its
// element untouched, and a changed line is rewritten run by run, touching only the runs that
// differ. And the page must lose no node while the user types: Chromium ends the text control's
// current typing step (the run that one Undo takes back) whenever any node leaves the document,
// so a layer that replaced line elements between keys would make Undo go back one character at
// a time. Lines are therefore updated in place, a line that leaves the window is hidden and
// reused later, and spare elements are removed only once they outnumber the drawn lines.
//
//   host ─ div (line) ─ span (run) ─ text
//                     ├ span ─ text      runs beyond the line's current ones are left empty
//                     └ "\n"             an empty line keeps one line's height

import type { LineRun } from './editor-render';
import type { Token } from './tokenize';

/** One line to draw: its text and the tokens the cache holds for it. */
export interface LineEntry {
  text: string;
  tokens: readonly Token[];
}

// One run's element and what it shows.
interface RunCell {
  span: HTMLSpanElement;
  node: Text;
  cls: string;
  text: string;
}

// One line element; `entry` is null while it is a hidden spare.
interface LineSlot {
  el: HTMLDivElement;
  eol: Text;
  cells: RunCell[];
  entry: LineEntry | null;
}

/** The line elements inside one container (the rendering layer's moving part). */
export class LineView {
  // Every line element, drawn or spare, in document order.
  private slots: LineSlot[] = [];
  // The settings every line's runs were made with; a change redraws them all.
  private look = '';

  constructor(private readonly host: HTMLElement) {}

  /**
   * Shows `entries` in order. A line keeps its element as it is while its text and its tokens
   * (the same array: the cache makes a new one whenever it tokenizes a line again) are unchanged
   * and `look` is the same; any other line is given the runs of `runsOf`, in an element that
   * no longer shows its own line or a new one.
   */
  show(entries: readonly LineEntry[], look: string, runsOf: (entry: LineEntry) => LineRun[]): void {
    const kept = look === this.look ? this.matchUnchanged(entries) : entries.map(() => -1);
    this.look = look;
    const claimed = new Set(kept);
    const next: LineSlot[] = [];
    let c = 0;
    entries.forEach((entry, k) => {
      const at = kept[k];
      if (at !== -1) {
        for (; c < at; c++) next.push(this.hide(this.slots[c]));
        next.push(this.slots[c++]);
        return;
      }
      let slot: LineSlot;
      if (c < this.slots.length && !claimed.has(c)) slot = this.slots[c++];
      else {
        slot = this.createSlot();
        this.host.insertBefore(slot.el, this.slots[c]?.el ?? null);
      }
      this.fill(slot, entry, runsOf(entry));
      next.push(slot);
    });
    for (; c < this.slots.length; c++) next.push(this.hide(this.slots[c]));
    this.slots = next;
    if (next.length > 2 * entries.length + 8) this.dropSpares();
  }

  /** The element that shows the `k`-th entry of the last `show`, or null. */
  elementOf(k: number): HTMLElement | null {
    if (k < 0) return null;
    let seen = 0;
    for (const slot of this.slots) {
      if (!slot.entry) continue;
      if (seen === k) return slot.el;
      seen++;
    }
    return null;
  }

  /** Draws nothing. */
  clear(): void {
    this.slots = [];
    this.look = '';
    if (this.host.firstChild) this.host.textContent = '';
  }

  // For each entry, the index of a drawn element that shows it already, or -1. Matches keep
  // the elements' order, so that no element has to move (a move takes it out of the page).
  private matchUnchanged(entries: readonly LineEntry[]): number[] {
    const byTokens = new Map<readonly Token[], number[]>();
    this.slots.forEach((slot, i) => {
      if (!slot.entry) return;
      const list = byTokens.get(slot.entry.tokens);
      if (list) list.push(i);
      else byTokens.set(slot.entry.tokens, [i]);
    });
    let last = -1;
    return entries.map((entry) => {
      const list = byTokens.get(entry.tokens);
      if (!list) return -1;
      while (list.length > 0 && list[0] <= last) list.shift();
      const i = list.findIndex((at) => this.slots[at].entry!.text === entry.text);
      if (i === -1) return -1;
      last = list[i];
      list.splice(0, i + 1);
      return last;
    });
  }

  private createSlot(): LineSlot {
    const doc = this.host.ownerDocument;
    const el = doc.createElement('div');
    const eol = doc.createTextNode('\n');
    el.append(eol);
    return { el, eol, cells: [], entry: null };
  }

  // Rewrites the runs that differ, adds the runs the line lacks and empties those it no longer has.
  private fill(slot: LineSlot, entry: LineEntry, runs: readonly LineRun[]): void {
    const doc = this.host.ownerDocument;
    runs.forEach((run, i) => {
      let cell = slot.cells[i];
      if (!cell) {
        const span = doc.createElement('span');
        const node = doc.createTextNode('');
        span.append(node);
        slot.el.insertBefore(span, slot.eol);
        cell = { span, node, cls: '', text: '' };
        slot.cells.push(cell);
      }
      setCell(cell, run.cls, run.text);
    });
    for (let i = runs.length; i < slot.cells.length; i++) setCell(slot.cells[i], '', '');
    if (slot.el.hidden) slot.el.hidden = false;
    slot.entry = entry;
  }

  private hide(slot: LineSlot): LineSlot {
    if (!slot.el.hidden) slot.el.hidden = true;
    slot.entry = null;
    return slot;
  }

  // Removes the hidden spares (this ends the text control's typing step; it happens only after
  // the window has moved far or the text lost many lines).
  private dropSpares(): void {
    this.slots = this.slots.filter((slot) => {
      if (slot.entry) return true;
      slot.el.remove();
      return false;
    });
  }
}

function setCell(cell: RunCell, cls: string, text: string): void {
  if (cell.cls !== cls) {
    cell.cls = cls;
    cell.span.className = cls;
  }
  if (cell.text !== text) {
    cell.text = text;
    cell.node.data = text;
  }
}
