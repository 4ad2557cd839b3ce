// Find in files without the page: what the host streams, the rows the results list shows,
// the count line, and the replacement of one file's text line by line (as the host matched it).

import { translate } from '../core/i18n';
import { forEachMatch, replacementFor, searchPattern, type SearchOptions } from '../editor/find';

/** One line of a file that holds a match; columns in UTF-16 code units. */
export interface GrepLine {
  /** 1-based. */
  line: number;
  /** The line, or the part of a long line around its first match. */
  text: string;
  /** Where `text` starts in the line. */
  at: number;
  /** Every match of the line (marks may hold fewer). */
  matches: number;
  /** Match ranges [start, end) in `text`. */
  marks: [number, number][];
}

/** A file with matches, as the host found it. */
export interface GrepFile {
  /** Folders and name from the drive's root. */
  path: string[];
  size: number;
  mtime: number;
  lines: GrepLine[];
}

/** One progress message of `fs_grep`. */
export interface GrepBatch {
  searched: number;
  lines: number;
  files: GrepFile[];
}

/** The answer of `fs_grep`. */
export interface GrepSummary {
  searched: number;
  files: number;
  lines: number;
  matches: number;
  capped: boolean;
  maxLines: number;
  tooLarge: number;
  sizeLimit: number;
  /** Lines a regular expression took too long on; they count as no match. */
  slowLines: number;
  cancelled: boolean;
}

/** What the panel searches for. */
export interface FileQuery extends SearchOptions {
  needle: string;
  /** File names to search ("*.ts;*.py"); "" for every file. */
  filter: string;
}

/** A piece of a result line: marked when it is (part of) a match. */
export interface LinePiece {
  text: string;
  marked: boolean;
}

/** The line's text cut at its marks (marks in order, clipped to the text). */
export function markedPieces(text: string, marks: readonly (readonly [number, number])[]): LinePiece[] {
  const pieces: LinePiece[] = [];
  let at = 0;
  for (const [rawStart, rawEnd] of marks) {
    const start = Math.max(at, Math.min(rawStart, text.length));
    const end = Math.max(start, Math.min(rawEnd, text.length));
    if (start > at) pieces.push({ text: text.slice(at, start), marked: false });
    if (end > start) pieces.push({ text: text.slice(start, end), marked: true });
    at = end;
  }
  if (at < text.length || pieces.length === 0) pieces.push({ text: text.slice(at), marked: false });
  return pieces;
}

/** Running totals of a search, as the count line shows them. */
export interface SearchTally {
  searched: number;
  files: number;
  matches: number;
}

/** Adds a batch to the tally. */
export function tallyBatch(tally: SearchTally, batch: GrepBatch): SearchTally {
  let matches = tally.matches;
  for (const file of batch.files) for (const line of file.lines) matches += line.matches;
  return { searched: Math.max(tally.searched, batch.searched), files: tally.files + batch.files.length, matches };
}

/** The count line: totals, then what stopped or limited the search. */
export function countText(tally: SearchTally, summary: GrepSummary | null): string {
  const parts = [translate('Matches: {matches} in {files} files ({searched} searched)', { ...tally })];
  if (!summary) parts.unshift(translate('Searching...'));
  else {
    if (summary.cancelled) parts.push(translate('Cancelled.'));
    if (summary.capped) parts.push(translate('Stopped at {n} lines; narrow the search to see the rest.', { n: summary.maxLines.toLocaleString() }));
    if (summary.slowLines > 0) parts.push(translate('The pattern took too long and was stopped.'));
    if (summary.tooLarge > 0)
      parts.push(translate('{n} files of {size} MiB or more were not searched.', { n: summary.tooLarge, size: Math.round(summary.sizeLimit / 1048576) }));
  }
  return parts.join(' ');
}

/** One changed line of a replacement. */
export interface LineChange {
  /** 1-based. */
  line: number;
  before: string;
  after: string;
}

/** A file's text after a replacement, with its changed lines. */
export interface ReplacedText {
  text: string;
  count: number;
  changes: LineChange[];
}

/**
 * `text` (LF line breaks) with every match of `query` replaced, one line at a time as the
 * host searched it ("^" and "$" at each line's ends; no match crosses a line break). A
 * regular expression's replacement expands "$1" and the like as the find bar's does.
 */
export function replaceInLines(text: string, query: SearchOptions & { needle: string }, replacement: string): ReplacedText {
  const pattern = searchPattern(query.needle, query);
  if (!pattern) return { text, count: 0, changes: [] };
  const lines = text.split('\n');
  const changes: LineChange[] = [];
  let count = 0;
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i]!;
    const parts: string[] = [];
    let at = 0;
    forEachMatch(line, pattern, (start, end) => {
      parts.push(line.slice(at, start), replacementFor(line.slice(start, end), query.needle, query, replacement));
      at = end;
      count++;
    });
    if (parts.length === 0) continue;
    parts.push(line.slice(at));
    const after = parts.join('');
    if (after === line) continue;
    changes.push({ line: i + 1, before: line, after });
    lines[i] = after;
  }
  return { text: changes.length ? lines.join('\n') : text, count, changes };
}

/** The file's name (the last part of its path). */
export function fileName(path: readonly string[]): string {
  return path[path.length - 1] ?? '';
}

/** A line cut to at most `max` characters around `from` for a preview. */
export function previewSlice(text: string, from: number, max = 160): string {
  if (text.length <= max) return text;
  const start = Math.max(0, Math.min(from - 40, text.length - max));
  return (start > 0 ? '…' : '') + text.slice(start, start + max) + (start + max < text.length ? '…' : '');
}
