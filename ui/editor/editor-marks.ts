// Overlay marks: the matching bracket pair and the search matches. A mark is placed by line and
// visual column in the text's cell grid and keeps that place until it is removed.

import { PAD_LEFT, PAD_TOP } from './editor-render';
import type { MeasuredBox } from './mark-measure';

/** One overlay mark; `el` carries the class text "ed-mark " followed by `cls`. */
export interface Mark {
  el: HTMLDivElement;
  /** 0-based line. */
  line: number;
  /** 0-based visual column. */
  col: number;
  /** Width in characters. */
  len: number;
  /** "ed-bracket", "ed-search" or "ed-search cur". */
  cls: string;
  /**
   * Where its characters were measured in the drawn text (relative to the text's origin,
   * unscrolled), for a line whose characters do not all take one cell; null to use the cells.
   */
  box?: MeasuredBox | null;
}

/** What placing marks needs to know about the view. */
export interface MarkView {
  scrollLeft: number;
  scrollTop: number;
  viewHeight: number;
  charW: number;
  lineH: number;
}

/** Makes a mark and its element (not yet placed in the page). */
export function createMark(doc: Document, line: number, col: number, len: number, cls: string): Mark {
  const el = doc.createElement('div');
  el.className = 'ed-mark ' + cls;
  return { el, line, col, len, cls };
}

/** Where a mark goes, relative to the body, or null when it lies well outside the view. */
export function markBox(m: Pick<Mark, 'line' | 'col' | 'len' | 'box'>, v: MarkView): { x: number; y: number; w: number; h: number } | null {
  const y = PAD_TOP + (m.box ? m.box.y : m.line * v.lineH) - v.scrollTop;
  // Marks within one line of either edge stay, so that a partly visible line keeps its marks.
  if (y + v.lineH < -v.lineH || y > v.viewHeight + v.lineH) return null;
  if (m.box) return { x: PAD_LEFT + m.box.x - v.scrollLeft, y, w: Math.max(m.box.w, 1), h: m.box.h };
  return { x: PAD_LEFT + m.col * v.charW - v.scrollLeft, y, w: Math.max(m.len, 1) * v.charW, h: v.lineH };
}

// Last box written to each mark, so that scrolling rewrites only the styles that change.
const written = new WeakMap<Mark, string>();

/** Hides a mark until it is placed again. */
export function hideMark(m: Mark): void {
  written.delete(m);
  m.el.style.display = 'none';
}

/** Places (or hides) every mark for the current view. */
export function placeMarks(marks: readonly Mark[], v: MarkView): void {
  for (const m of marks) {
    const box = markBox(m, v);
    const key = box ? `${box.x}|${box.y}|${box.w}|${box.h}` : 'hidden';
    if (written.get(m) === key) continue;
    written.set(m, key);
    const s = m.el.style;
    if (!box) {
      s.display = 'none';
      continue;
    }
    s.display = '';
    s.left = box.x + 'px';
    s.top = box.y + 'px';
    s.width = box.w + 'px';
    s.height = box.h + 'px';
  }
}
