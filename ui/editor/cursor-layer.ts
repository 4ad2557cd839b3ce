// Drawing of the cursors other than the text control's own: a caret bar at each head and the
// selected cells of each selection, in the overlay layer. While there are several cursors the
// text control's caret is hidden and drawn here too, so that every caret blinks as one: the
// bars share one parent whose blink restarts at every change, as a text control's caret does.

import { markBox, type MarkView } from './editor-marks';

/** A row of selected cells. */
export interface CellRow {
  line: number;
  col: number;
  len: number;
}

// Width of a caret bar, px.
const CARET_W = 2;

/** The drawn cursors of one editor. */
export class CursorLayer {
  readonly el: HTMLDivElement;
  private readonly caretBox: HTMLDivElement;
  private readonly selBox: HTMLDivElement;
  private phase = false;

  constructor(doc: Document) {
    this.el = doc.createElement('div');
    this.el.className = 'ed-cursors';
    this.selBox = doc.createElement('div');
    this.caretBox = doc.createElement('div');
    this.caretBox.className = 'ed-carets';
    this.el.append(this.selBox, this.caretBox);
  }

  /** Draws `rows` of selected cells and carets at `carets`, for the view `v`; those out of view are left out. */
  place(rows: readonly CellRow[], carets: readonly { line: number; col: number }[], v: MarkView): void {
    fill(this.selBox, 'ed-msel', rows.map((r) => markBox(r, v)));
    fill(this.caretBox, 'ed-mcaret', carets.map((c) => {
      const box = markBox({ ...c, len: 1 }, v);
      return box && { ...box, x: box.x - CARET_W / 2, w: CARET_W };
    }));
  }

  /** Shows every caret at once, starting the blink afresh. */
  restartBlink(): void {
    this.phase = !this.phase;
    this.caretBox.classList.toggle('ed-blink-b', this.phase);
  }

  /** Removes every drawn cursor. */
  clear(): void {
    this.selBox.replaceChildren();
    this.caretBox.replaceChildren();
  }
}

// Makes `box` hold one element of class `cls` per shown box, reusing the ones it has.
function fill(box: HTMLDivElement, cls: string, boxes: readonly ({ x: number; y: number; w: number; h: number } | null)[]): void {
  const shown = boxes.filter((b) => b !== null);
  const doc = box.ownerDocument;
  while (box.children.length > shown.length) box.lastElementChild!.remove();
  while (box.children.length < shown.length) {
    const el = doc.createElement('div');
    el.className = cls;
    box.append(el);
  }
  shown.forEach((b, i) => {
    const s = (box.children[i] as HTMLElement).style;
    s.left = `${b.x}px`;
    s.top = `${b.y}px`;
    s.width = `${b.w}px`;
    s.height = `${b.h}px`;
  });
}
