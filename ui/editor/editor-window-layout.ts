// Which lines a windowed text control holds, and where they sit in the scroller that stands for
// the whole document. Pure arithmetic over line numbers and offsets, tested without a browser.
//
//   scroller   ┌──────────────┐ 0
//              │  from × k    │  lines before the window, k px each (k = lineH unless the
//              ├──────────────┤     document would be taller than MAX_SCROLL_HEIGHT)
//              │ text control │  lines from..to, lineH px each
//              ├──────────────┤
//              │ (n − to) × k │  lines after the window
//              └──────────────┘

import type { LineWindow } from './editor-render';

/** Most lines the text control holds at once. */
export const WINDOW_LINES = 400;
/** Most code units the text control holds at once (a window always holds whole lines, at least one). */
export const WINDOW_CHARS = 40_000;
/** Height above which the lines outside the window are drawn shorter, px (layout engines cap element sizes). */
export const MAX_SCROLL_HEIGHT = 8_000_000;

/** What choosing a window needs to know about the text. */
export interface LineSource {
  readonly lineCount: number;
  startOf(line: number): number;
  endOf(line: number): number;
}

/**
 * The lines to hold around 0-based line `center`: up to `maxLines` lines, grown alternately
 * below and above the centre while their code units (LF included) stay within `maxChars`. The
 * centre line itself is always held, however long it is.
 */
export function chooseWindow(lines: LineSource, center: number, maxLines = WINDOW_LINES, maxChars = WINDOW_CHARS): LineWindow {
  const n = lines.lineCount;
  const c = Math.max(0, Math.min(n - 1, Math.trunc(center)));
  let from = c;
  let to = c + 1;
  let chars = lines.endOf(c) - lines.startOf(c) + 1;
  let grew = true;
  while (grew && to - from < maxLines) {
    grew = false;
    if (to < n) {
      const len = lines.endOf(to) - lines.startOf(to) + 1;
      if (chars + len <= maxChars) {
        chars += len;
        to++;
        grew = true;
      }
    }
    if (from > 0 && to - from < maxLines) {
      const len = lines.endOf(from - 1) - lines.startOf(from - 1) + 1;
      if (chars + len <= maxChars) {
        chars += len;
        from--;
        grew = true;
      }
    }
  }
  return { from, to };
}

/** Height of one line outside the window: `lineH`, or less when the document would be too tall. */
export function outsideLineHeight(lineCount: number, lineH: number): number {
  return Math.min(lineH, MAX_SCROLL_HEIGHT / Math.max(1, lineCount));
}

/** The vertical layout of a window in the scroller. */
export interface WindowGeometry {
  /** The held lines. */
  window: LineWindow;
  lineCount: number;
  lineH: number;
  /** Height of each line outside the window. */
  k: number;
}

/** Top of the text control in the scroller: the lines before the window. */
export function windowTop(g: WindowGeometry): number {
  return g.window.from * g.k;
}

/** Height of the whole scrolled content, without the text's top padding. */
export function contentHeight(g: WindowGeometry): number {
  const held = g.window.to - g.window.from;
  return windowTop(g) + held * g.lineH + (g.lineCount - g.window.to) * g.k;
}

/** Top of 0-based `line` in the scroller, without the text's top padding. */
export function lineTop(g: WindowGeometry, line: number): number {
  const { from, to } = g.window;
  if (line <= from) return line * g.k;
  if (line <= to) return from * g.k + (line - from) * g.lineH;
  return from * g.k + (to - from) * g.lineH + (line - to) * g.k;
}

/** The line (fractional) at scroller height `y`, without the text's top padding; inverse of `lineTop`. */
export function lineAtY(g: WindowGeometry, y: number): number {
  const { from, to } = g.window;
  const top = windowTop(g);
  let line: number;
  if (y < top) line = y / g.k;
  else if (y < top + (to - from) * g.lineH) line = from + (y - top) / g.lineH;
  else line = to + (y - top - (to - from) * g.lineH) / g.k;
  return Math.max(0, Math.min(g.lineCount, line));
}

/**
 * Whether the window still serves a view of lines [first, last): it must hold them with
 * `margin` lines to spare on each side, except at the document's own ends.
 */
export function windowServes(g: WindowGeometry, first: number, last: number, margin: number): boolean {
  const { from, to } = g.window;
  const lowOk = from === 0 || first >= from + margin;
  const highOk = to === g.lineCount || last <= to - margin;
  return lowOk && highOk;
}

/** The document offset range [start, end) that window `w` of `lines` holds, its last LF excluded. */
export function windowSpan(lines: LineSource, w: LineWindow): { start: number; end: number } {
  return { start: lines.startOf(w.from), end: lines.endOf(w.to - 1) };
}

/**
 * A document selection shown in a window [start, end): each end clamped into the window,
 * as offsets into the window's text.
 */
export function clipToWindow(docOffset: number, start: number, end: number): number {
  return Math.max(start, Math.min(end, docOffset)) - start;
}
