// Plain searches over a text read in spans (the editor's chunks), so that a long document is
// searched without being made one string, a span at a time with pauses between spans.
//
// A plain query's pattern (the escaped query, perhaps between word-boundary assertions) matches
// exactly as many code units as the query has, and whether it matches at a place depends only
// on those units and the one on each side. So each span is scanned with its neighbours' units
// around it and the scan resumes where the last match ended: the matches are exactly those of
// one scan over the whole string.
//
// A search that starts at the caret scans from there to the end first (the match to show is
// usually found at once), then from the start; where a match of the second scan runs over the
// caret, the two are joined at the first match they share.

import type { Match, SearchPattern } from './find';
import type { SpanText } from './piece-text';

/** Code units scanned as one span. */
export const SPAN_UNITS = 1 << 18;

/**
 * The matches of a plain `pattern` (each `length` code units long) starting in `from`..`to`,
 * in order, span by span: each step answers the matches of one span (often none). The scan
 * resumes at `from` as if an earlier scan of the whole text had ended a match there.
 */
export function* plainMatchSpans(text: SpanText, pattern: SearchPattern, length: number, from = 0, to = text.length, span = SPAN_UNITS): Generator<Match[]> {
  const re = new RegExp(pattern.source, pattern.flags.includes('g') ? pattern.flags : pattern.flags + 'g');
  let resume = Math.max(0, from);
  for (let at = resume; at < to; at += span) {
    const end = Math.min(to, at + span);
    // One unit before for a word boundary, and room after for a match that starts near the end.
    const base = Math.max(0, at - 1);
    const hay = text.slice(base, Math.min(text.length, end + length + 1));
    const found: Match[] = [];
    re.lastIndex = Math.max(resume, at) - base;
    let m: RegExpExecArray | null;
    while ((m = re.exec(hay)) !== null) {
      const start = base + m.index;
      if (start >= end) break;
      found.push({ start, end: start + length });
      resume = start + length;
      // Plain patterns never match empty; the guard keeps a bad caller from looping.
      if (m[0].length === 0) re.lastIndex++;
    }
    yield found;
  }
}

/** What a search from the caret knows so far. */
export interface SpanSearch {
  /** The first match at or after the caret, else the first of all, once it is known. */
  first: Match | null;
  /** True once `first` is final (it may still be null: no match at all). */
  firstKnown: boolean;
  /** Matches found so far. */
  found: number;
}

/**
 * Every match of a plain `pattern` (each `length` code units long) in `text`, in order,
 * found from `caret` to the end and then from the start. `step` runs between spans and
 * answers false to stop the search (the result is then null); it sees what is known so far.
 */
export async function searchFromCaret(
  text: SpanText,
  pattern: SearchPattern,
  length: number,
  caret: number,
  step: (known: SpanSearch) => boolean | Promise<boolean>,
): Promise<Match[] | null> {
  const c = Math.max(0, Math.min(caret, text.length));
  const known: SpanSearch = { first: null, firstKnown: false, found: 0 };
  const after: Match[] = [];
  for (const found of plainMatchSpans(text, pattern, length, c)) {
    for (const m of found) after.push(m);
    known.found = after.length;
    if (!known.firstKnown && after.length > 0) {
      known.first = after[0]!;
      known.firstKnown = true;
    }
    if (!(await step(known))) return null;
  }
  const before: Match[] = [];
  const note = (): void => {
    known.found = before.length + after.length;
    if (!known.firstKnown && before.length > 0) {
      known.first = before[0]!;
      known.firstKnown = true;
    }
  };
  for (const found of plainMatchSpans(text, pattern, length, 0, c)) {
    for (const m of found) before.push(m);
    note();
    if (!(await step(known))) return null;
  }
  known.firstKnown = true;
  // Where the scan from the start goes on: past the caret only when its last match runs
  // over it; from there on its matches are those of `after` once the two share one.
  const resume = before.length > 0 ? before[before.length - 1]!.end : 0;
  if (resume <= c) return before.concat(after);
  for (const found of plainMatchSpans(text, pattern, length, resume)) {
    for (const m of found) {
      const k = indexOfStart(after, m.start);
      if (k >= 0) return before.concat(after.slice(k));
      before.push(m);
    }
    note();
    if (!(await step(known))) return null;
  }
  return before;
}

// Index of the match of `matches` (in order) starting at `start`, or -1.
function indexOfStart(matches: readonly Match[], start: number): number {
  let lo = 0;
  let hi = matches.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const s = matches[mid]!.start;
    if (s === start) return mid;
    if (s < start) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}
