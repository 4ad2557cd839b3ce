// Matching and replacement for find and replace: pure functions over a text, runnable in Node.
//
// Patterns use the ECMA-262 syntax with the global flag only (plus "i" when matching ignores
// case): no multi-line, dot-all, Unicode or sticky flag, so "^" and "$" anchor at the ends of
// the whole document, "." stops at LF, "\b" knows ASCII word characters only, and case folding
// compares single UTF-16 code units by their upper-case mapping.

/** The three toggles of the search bar. */
export interface SearchOptions {
  caseSensitive: boolean;
  wholeWord: boolean;
  regex: boolean;
}

/** One match: offsets (UTF-16 code units) into the text searched, `end` > `start`. */
export interface Match {
  start: number;
  end: number;
}

/** All toggles off. */
export const defaultSearchOptions: Readonly<SearchOptions> = Object.freeze({ caseSensitive: false, wholeWord: false, regex: false });

/** `text` with a backslash before each of . * + ? ^ $ { } ( ) | [ ] and the backslash. */
export function escapeRegex(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** A compiled-ready pattern: its source and flags. */
export interface SearchPattern {
  source: string;
  flags: string;
}

/**
 * The pattern that `findMatches` runs for `query` and `options`, or null when nothing can
 * match: an empty query, or a regular expression that does not compile. With `regex` on the
 * query is the pattern and `wholeWord` is ignored; otherwise the query is escaped and, with
 * `wholeWord`, enclosed in word-boundary assertions.
 */
export function searchPattern(query: string, options: SearchOptions): SearchPattern | null {
  if (query === '') return null;
  const flags = options.caseSensitive ? 'g' : 'gi';
  let source: string;
  if (options.regex) source = query;
  else {
    source = escapeRegex(query);
    if (options.wholeWord) source = `\\b${source}\\b`;
  }
  return compiles(source, flags) ? { source, flags } : null;
}

/** True when `source` with `flags` is a valid pattern. */
export function compiles(source: string, flags: string): boolean {
  try {
    new RegExp(source, flags);
    return true;
  } catch {
    return false;
  }
}

/**
 * Calls `visit` with the start and end of every non-empty match of `pattern` in `text`, in
 * order and never overlapping. After an empty match the scan resumes one code unit further and
 * nothing is visited.
 */
export function forEachMatch(text: string, pattern: SearchPattern, visit: (start: number, end: number) => void): void {
  const re = new RegExp(pattern.source, pattern.flags.includes('g') ? pattern.flags : pattern.flags + 'g');
  let m: RegExpExecArray | null;
  while ((m = re.exec(text)) !== null) {
    const start = m.index;
    const end = start + m[0].length;
    if (end > start) visit(start, end);
    else re.lastIndex = start + 1;
    if (re.lastIndex > text.length) break;
  }
}

/** Every non-empty match of `pattern` in `text` (see `forEachMatch`). */
export function scanMatches(text: string, pattern: SearchPattern): Match[] {
  const out: Match[] = [];
  forEachMatch(text, pattern, (start, end) => out.push({ start, end }));
  return out;
}

/** The matches of starts and ends packed as arrays (as a worker sends them). */
export function unpackMatches(packed: { starts: ArrayLike<number>; ends: ArrayLike<number> }): Match[] {
  const out: Match[] = new Array(packed.starts.length);
  for (let i = 0; i < packed.starts.length; i++) out[i] = { start: packed.starts[i]!, end: packed.ends[i]! };
  return out;
}

/** The match ranges of `query` in `text` under `options`; none for an empty or invalid query. */
export function findMatches(text: string, query: string, options: SearchOptions): Match[] {
  const pattern = searchPattern(query, options);
  return pattern ? scanMatches(text, pattern) : [];
}

/**
 * The replacement for `matched` (the text of one match) from `template`: `pattern` is compiled
 * without the global flag (case-insensitive unless `caseSensitive`) and run once against
 * `matched` alone. "$$" gives "$", "$&" and "$0" the whole match, "$" with a run of digits
 * naming an existing group that group's text ("" when it took no part); a run naming no group,
 * and any other "$", stays as written. When the pattern does not compile or does not match
 * `matched`, the template is returned unchanged.
 */
export function expandReplacement(matched: string, pattern: string, caseSensitive: boolean, template: string): string {
  let groups: RegExpExecArray | null;
  try {
    groups = new RegExp(pattern, caseSensitive ? '' : 'i').exec(matched);
  } catch {
    return template;
  }
  if (!groups) return template;
  const found = groups;
  const groupCount = found.length - 1;
  // The whole run of digits is one reference, so "$12" with one group stays "$12".
  return template.replace(/\$(\$|&|\d+)/g, (whole, ref: string) => {
    if (ref === '$') return '$';
    if (ref === '&') return found[0];
    const n = Number(ref);
    if (n > groupCount) return whole;
    return found[n] ?? '';
  });
}

/**
 * The piece that replaces `matched`: the expanded template with regular expressions on,
 * else `replacement` as it stands (a "$" in it is literal).
 */
export function replacementFor(matched: string, query: string, options: SearchOptions, replacement: string): string {
  return options.regex ? expandReplacement(matched, query, options.caseSensitive, replacement) : replacement;
}

/**
 * `text` with every range of `matches` (in order, not overlapping, offsets into `text`)
 * replaced by `pieceFor` of its matched text. Built in one pass, so the cost is linear in the
 * text whatever the number of matches.
 */
export function replaceRanges(text: string, matches: readonly Match[], pieceFor: (matched: string) => string): string {
  const parts: string[] = [];
  let at = 0;
  for (const m of matches) {
    parts.push(text.slice(at, m.start), pieceFor(text.slice(m.start, m.end)));
    at = m.end;
  }
  parts.push(text.slice(at));
  return parts.join('');
}

/** Whether `matches` holds a match with exactly `target`'s range (a stored match still holds). */
export function containsMatch(matches: readonly Match[], target: Match): boolean {
  // Matches are in text order: a binary search keeps the check cheap on long lists.
  let lo = 0;
  let hi = matches.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const m = matches[mid];
    if (m.start === target.start) return m.end === target.end;
    if (m.start < target.start) lo = mid + 1;
    else hi = mid - 1;
  }
  return false;
}

/** Index of the first match that starts at or after `offset`, 0 when there is none. */
export function firstMatchFrom(matches: readonly Match[], offset: number): number {
  let lo = 0;
  let hi = matches.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (matches[mid].start < offset) lo = mid + 1;
    else hi = mid;
  }
  return lo < matches.length ? lo : 0;
}
