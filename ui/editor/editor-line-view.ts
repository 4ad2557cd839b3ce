// The drawn lines of the rendering layer, one element per line, kept from render to render. A
// render rebuilds only the lines whose text or tokens changed and keeps the others in place, so
// that a key press costs the style, layout and paint of the line it touched rather than of every
// line in view.

import type { Token } from './tokenize';

/** One line to draw: its text and the tokens the cache holds for it. */
export interface LineEntry {
  text: string;
  tokens: readonly Token[];
}

interface DrawnLine extends LineEntry {
  el: HTMLElement;
}

/** The line elements inside one container (the rendering layer's moving part). */
export class LineView {
  private drawn: DrawnLine[] = [];
  // The settings every line's markup was built with; a change redraws them all.
  private look = '';

  constructor(private readonly host: HTMLElement) {}

  /**
   * Shows `entries` in order. A line keeps its element while its text and its tokens (the same
   * array: the cache makes a new one whenever it tokenizes a line again) are unchanged and
   * `look` is the same; any other line is built with `markup`. Each element ends with an LF, so
   * that an empty line still takes one line's height and the layer's text reads line by line.
   */
  show(entries: readonly LineEntry[], look: string, markup: (entry: LineEntry) => string): void {
    const reusable = new Map<readonly Token[], DrawnLine[]>();
    if (look === this.look) {
      for (const d of this.drawn) {
        const list = reusable.get(d.tokens);
        if (list) list.push(d);
        else reusable.set(d.tokens, [d]);
      }
    }
    this.look = look;
    const doc = this.host.ownerDocument;
    const kept = new Set<DrawnLine>();
    const next = entries.map((entry): DrawnLine => {
      const list = reusable.get(entry.tokens);
      const i = list ? list.findIndex((d) => d.text === entry.text) : -1;
      if (list && i !== -1) {
        const [d] = list.splice(i, 1);
        kept.add(d);
        return d;
      }
      const el = doc.createElement('div');
      el.innerHTML = markup(entry) + '\n';
      return { el, text: entry.text, tokens: entry.tokens };
    });
    // Drop the lines that went first, so that the kept ones need no moving, then insert the new.
    for (const d of this.drawn) if (!kept.has(d)) d.el.remove();
    let cursor = this.host.firstChild;
    for (const d of next) {
      if (d.el === cursor) cursor = cursor.nextSibling;
      else this.host.insertBefore(d.el, cursor);
    }
    while (cursor) {
      const after: ChildNode | null = cursor.nextSibling;
      cursor.remove();
      cursor = after;
    }
    this.drawn = next;
  }

  /** Draws nothing. */
  clear(): void {
    this.drawn = [];
    this.look = '';
    this.host.textContent = '';
  }
}
