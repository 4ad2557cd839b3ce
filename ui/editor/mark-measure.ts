// Where a mark's characters really are. The marks assume that every character takes one cell
// of the monospace font, which holds for the scripts the editor's font draws; a line with wide
// glyphs (CJK, emoji), combining marks or right-to-left text is drawn by other fonts and by the
// bidirectional algorithm, so there the drawn line is measured with a DOM range instead.

/**
 * True when `text` holds a character that may not take exactly one cell: anything but tabs,
 * printable ASCII, Latin-1, the Latin extensions, spacing Greek and Cyrillic.
 */
export function needsMeasuring(text: string): boolean {
  return /[^\t\x20-\x7e\u00a0-\u02ff\u0370-\u0482\u048a-\u052f]/.test(text);
}

/** A point in the drawn line: a text node and an offset into it. */
interface DrawnPoint {
  node: Text;
  offset: number;
}

/**
 * The drawn point of offset `at` of `source` (the line's text) in `lineEl`, whose text nodes
 * hold the same characters except that a shown tab may be drawn as "→" and padding spaces.
 * Null when the line is drawn with other text.
 */
export function drawnPoint(lineEl: HTMLElement, source: string, at: number): DrawnPoint | null {
  const doc = lineEl.ownerDocument;
  const walker = doc.createTreeWalker(lineEl, 4 /* NodeFilter.SHOW_TEXT */);
  let pos = 0;
  let last: Text | null = null;
  for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
    const data = node.data;
    // The line's closing line break is no character of its text.
    if (node.parentNode === lineEl && data === '\n') return pos === at ? { node, offset: 0 } : null;
    let i = 0;
    while (i < data.length) {
      if (pos === at) return { node, offset: i };
      if (pos >= source.length) return null;
      if (source[pos] === '\t' && data[i] === '→') {
        i++;
        while (i < data.length && data[i] === ' ') i++;
      } else {
        // A surrogate pair is two units in both texts.
        i++;
      }
      pos++;
    }
    last = node;
  }
  return pos === at && last ? { node: last, offset: last.data.length } : null;
}

/** A measured mark: left edge and width, and its top and height, in the drawn layer's pixels. */
export interface MeasuredBox {
  x: number;
  y: number;
  w: number;
  h: number;
}

/**
 * The box of characters [from, to) of `source` drawn in `lineEl`, relative to `origin` (the
 * element the lines are laid out in), in CSS pixels of `origin`; on a wrapped line, the part
 * on the first row it reaches. The box is one row (`rowH`) high, level with the rows of the
 * line, whatever the height of the glyphs' fonts. An empty span gets the width of a cell,
 * `cellW`. Null when the line is not laid out or does not hold the text.
 */
export function measureSpan(lineEl: HTMLElement, origin: HTMLElement, source: string, from: number, to: number, cellW: number, rowH: number): MeasuredBox | null {
  const start = drawnPoint(lineEl, source, from);
  const end = drawnPoint(lineEl, source, Math.max(from, to));
  if (!start || !end) return null;
  const line = lineEl.getBoundingClientRect();
  if (line.height === 0) return null;
  const originBox = origin.getBoundingClientRect();
  const scale = origin.offsetWidth > 0 && originBox.width > 0 ? originBox.width / origin.offsetWidth : 1;
  const range = lineEl.ownerDocument.createRange();
  range.setStart(start.node, start.offset);
  range.setEnd(end.node, end.offset);
  let rects = [...range.getClientRects()].filter((r) => r.height > 0 && (to <= from || r.width > 0));
  const lineTop = (line.top - originBox.top) / scale;
  const rowOf = (screenTop: number, screenHeight: number): number =>
    Math.max(0, Math.floor(((screenTop + screenHeight / 2 - line.top) / scale) / rowH));
  if (to <= from || rects.length === 0) {
    // An empty span (a mark at a line's end): the caret's place, one cell wide.
    range.collapse(true);
    const at = range.getClientRects()[0] ?? range.getBoundingClientRect();
    const x = at.height > 0 ? at.left : line.left;
    const row = at.height > 0 ? rowOf(at.top, at.height) : 0;
    return { x: (x - originBox.left) / scale, y: lineTop + row * rowH, w: cellW, h: rowH };
  }
  const first = Math.min(...rects.map((r) => rowOf(r.top, r.height)));
  // The first row only; a right-to-left run inside it may come as several rectangles.
  rects = rects.filter((r) => rowOf(r.top, r.height) === first);
  const left = Math.min(...rects.map((r) => r.left));
  const right = Math.max(...rects.map((r) => r.right));
  return { x: (left - originBox.left) / scale, y: lineTop + first * rowH, w: (right - left) / scale, h: rowH };
}
