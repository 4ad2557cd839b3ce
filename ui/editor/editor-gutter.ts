// The gutter's rows of line numbers for the drawn lines. Rows are renumbered in place and
// spare rows hidden rather than removed: a node leaving the page ends the text control's
// current typing step (see editor-line-view.ts), and a new line typed moves every number.

/** The `div.ed-ln` rows inside the gutter's inner element. */
export class GutterView {
  private rows: { el: HTMLDivElement; node: Text; label: string }[] = [];
  private shown = 0;

  constructor(private readonly host: HTMLElement) {}

  /** Shows the 1-based line numbers `from` to `to`, inclusive. */
  show(from: number, to: number): void {
    const count = Math.max(0, to - from + 1);
    const doc = this.host.ownerDocument;
    for (let i = 0; i < count; i++) {
      let row = this.rows[i];
      if (!row) {
        const el = doc.createElement('div');
        el.className = 'ed-ln';
        const node = doc.createTextNode('');
        el.append(node);
        this.host.append(el);
        row = { el, node, label: '' };
        this.rows.push(row);
      }
      const label = String(from + i);
      if (row.label !== label) {
        row.label = label;
        row.node.data = label;
      }
      if (row.el.hidden) row.el.hidden = false;
    }
    for (let i = count; i < this.shown; i++) this.rows[i].el.hidden = true;
    this.shown = count;
    // Spares beyond twice the rows in use are dropped (a far smaller window than before).
    if (this.rows.length > 2 * count + 8) {
      for (const row of this.rows.splice(count)) row.el.remove();
    }
  }

  /** Shows no row. */
  clear(): void {
    this.rows = [];
    this.shown = 0;
    if (this.host.firstChild) this.host.textContent = '';
  }
}
