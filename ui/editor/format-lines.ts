// The re-indent loop shared by the brace and tag formatters, and the joining of formatted lines
// that every formatter ends with.

import { isWhiteSpace } from './chars';

/** What a scanner reports for one trimmed line. */
export interface LineShape {
  /** Closers at the very start of the line, before anything else: the line goes that far up. */
  leadClose: number;
  /** The line's net change of depth. */
  delta: number;
}

/** A scanner of one trimmed line; it carries its own state from line to line. */
export type LineScanner = (trimmed: string) => LineShape;

/** The indentation unit for a tab width: rounded to an integer and clamped to 1..16. */
export function indentUnit(tabWidth: number): number {
  const n = Math.round(Number.isFinite(tabWidth) ? tabWidth : 4);
  return Math.min(16, Math.max(1, n));
}

/** `line` without white space at either end (the tokenizers' notion of white space). */
export function trimLine(line: string): string {
  let a = 0;
  let b = line.length;
  while (a < b && isWhiteSpace(line.charCodeAt(a))) a++;
  while (b > a && isWhiteSpace(line.charCodeAt(b - 1))) b--;
  return a === 0 && b === line.length ? line : line.slice(a, b);
}

/** `line` without white space at its end. */
export function trimLineEnd(line: string): string {
  let b = line.length;
  while (b > 0 && isWhiteSpace(line.charCodeAt(b - 1))) b--;
  return b === line.length ? line : line.slice(0, b);
}

/**
 * Re-indents `text` line by line: each trimmed line is written max(0, depth − leadClose) units
 * deep, then the depth moves by its delta (never below 0). Blank lines come out empty and are
 * not scanned.
 */
export function reindentLines(text: string, unit: number, scan: LineScanner): string {
  const out: string[] = [];
  let depth = 0;
  for (const line of text.split('\n')) {
    const trimmed = trimLine(line);
    if (trimmed === '') {
      out.push('');
      continue;
    }
    const shape = scan(trimmed);
    out.push(' '.repeat(Math.max(0, depth - shape.leadClose) * unit) + trimmed);
    depth = Math.max(0, depth + shape.delta);
  }
  return joinFormatted(out);
}

/**
 * Joins formatted lines with LF and drops all white space at the end of the whole text;
 * an empty result stays empty, any other ends with exactly one LF.
 */
export function joinFormatted(lines: readonly string[]): string {
  const joined = trimLineEnd(lines.join('\n'));
  return joined === '' ? '' : joined + '\n';
}
