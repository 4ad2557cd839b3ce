// Search marks in the editor. A common word can match tens of thousands of times in a long
// document, and one overlay element per match would cost seconds at every keystroke; so only
// the matches on and near the lines in view get a mark, and scrolling marks the matches that
// come into view. The current match's mark, the scrolling to it, and the selection used instead
// of marks while wrapping or in large-document mode come from the editor's setSearchMatches.

import type { Editor } from './editor';
import type { PieceText } from './piece-text';
import { LineIndex } from './editor-lines';
import { visualColumn } from './editor-text';

/** The editor members that the marks use. */
export type MarkedEditor = Pick<
  Editor,
  'ta' | 'lineH' | 'charW' | 'lastSearchLen' | 'getTabWidth' | 'getWordWrap' | 'isLarge' | 'setSearchMatches' | 'clearSearchMarks' | 'clearMarks' | 'addMark' | 'positionMarks'
>;

// Lines marked beyond each edge of the view, as a multiple of the view's height.
const MARGIN_VIEWS = 1;
// At most this many marks at once, for a view full of matches on very long lines.
const MARK_LIMIT = 4000;
// Height assumed for a view that is not laid out.
const FALLBACK_HEIGHT = 1200;

/** The search marks of one editor at a time. */
export class SearchMarks {
  private editor: MarkedEditor | null = null;
  private starts: readonly number[] = [];
  private ends: readonly number[] | undefined;
  private current = -1;
  private lines: LineIndex | null = null;
  private frame = 0;
  private readonly onScroll = (): void => {
    if (this.frame) return;
    const win = this.editor?.ta.ownerDocument.defaultView;
    const run = (): void => {
      this.frame = 0;
      this.fill();
    };
    this.frame = win?.requestAnimationFrame ? win.requestAnimationFrame(run) : (setTimeout(run, 16) as unknown as number);
  };

  /**
   * Shows the matches starting at `starts` and ending at `ends` (offsets into `searched`, the text
   * searched; without `ends`, each as long as the editor's search length) in `editor`, the one
   * at `current` as the current match, scrolled to mid-height.
   */
  show(editor: MarkedEditor, searched: string | PieceText, starts: readonly number[], current: number, ends?: readonly number[]): void {
    this.detach();
    const cur = starts[current];
    if (editor.getWordWrap() || editor.isLarge() || cur === undefined) {
      editor.setSearchMatches(starts, current, ends);
      return;
    }
    // The editor marks and scrolls to the current match; the others follow the view.
    editor.setSearchMatches([cur], 0, ends ? [ends[current]!] : undefined);
    // Below the large-document limits the text is short enough to hold whole here.
    const text = typeof searched === 'string' ? searched : searched.toString();
    if (this.lines?.text !== text) this.lines = new LineIndex(text);
    this.editor = editor;
    this.starts = starts;
    this.ends = ends;
    this.current = current;
    editor.ta.addEventListener('scroll', this.onScroll);
    this.fill();
  }

  /** Removes the search marks of `editor` and stops following its view. */
  clear(editor: MarkedEditor | null): void {
    this.detach();
    editor?.clearSearchMarks();
  }

  private detach(): void {
    this.editor?.ta.removeEventListener('scroll', this.onScroll);
    this.editor = null;
    this.starts = [];
    this.ends = undefined;
    this.current = -1;
  }

  // Marks the matches on the lines in and around the view, except the current one.
  private fill(): void {
    const editor = this.editor;
    const lines = this.lines;
    if (!editor || !lines) return;
    editor.clearMarks('ed-search');
    const ta = editor.ta;
    const height = ta.clientHeight || FALLBACK_HEIGHT;
    const width = ta.clientWidth || FALLBACK_HEIGHT;
    const margin = Math.ceil((height * MARGIN_VIEWS) / editor.lineH);
    const firstLine = Math.max(0, Math.floor(ta.scrollTop / editor.lineH) - margin);
    const lastLine = Math.ceil((ta.scrollTop + height) / editor.lineH) + margin;
    const firstCol = (ta.scrollLeft - width) / editor.charW;
    const lastCol = (ta.scrollLeft + 2 * width) / editor.charW;
    const tabWidth = editor.getTabWidth();
    const text = lines.text;
    const starts = this.starts;
    let i = lowerBound(starts, lines.startOf(Math.min(firstLine, lines.lineCount - 1)));
    let line = -1;
    let prevOffset = 0;
    let prevCol = 0;
    let added = 0;
    while (i < starts.length && added < MARK_LIMIT) {
      const start = starts[i];
      const l = lines.lineOf(start);
      if (l > lastLine) break;
      if (l !== line) {
        line = l;
        prevOffset = lines.startOf(l);
        prevCol = 0;
        // On a long line, matches this far left of the view cannot reach it (a character is
        // at most one tab wide): skip them without measuring.
        const nearest = prevOffset + Math.floor(Math.max(0, firstCol) / tabWidth);
        if (start < nearest) {
          i = lowerBound(starts, nearest);
          continue;
        }
      }
      // Columns are measured onwards from the previous match of the line, so a long line is
      // walked once.
      const col = visualColumn(text.slice(prevOffset, start), tabWidth, prevCol);
      prevOffset = start;
      prevCol = col;
      if (col > lastCol) {
        if (l + 1 >= lines.lineCount) break;
        i = lowerBound(starts, lines.startOf(l + 1));
        continue;
      }
      if (i !== this.current && col >= firstCol) {
        // The mark covers the match (a pattern's matches differ in length), up to its line's end.
        const end = Math.min(this.ends?.[i] ?? start + editor.lastSearchLen, lines.endOf(l));
        const len = this.ends ? visualColumn(text.slice(start, end), tabWidth, col) - col : editor.lastSearchLen;
        editor.addMark(l, col, Math.max(len, 1), 'ed-search', { from: start - lines.startOf(l), to: end - lines.startOf(l) });
        added++;
      }
      i++;
    }
    editor.positionMarks();
  }
}

// Index of the first value at or above `x` in the ascending `values`.
function lowerBound(values: readonly number[], x: number): number {
  let lo = 0;
  let hi = values.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (values[mid] < x) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
