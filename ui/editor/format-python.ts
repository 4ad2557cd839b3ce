// The Python re-indenter.
//
// Python's blocks are its indentation, so the structure of a valid program is read from the
// original indentation and only re-expressed in the new unit:
//
//   * A line that ends a logical line with ":" opens a block; the block remembers the original
//     indentation of the line that opened it.
//   * A statement closes every open block whose opener stood at its own indentation or deeper
//     (exactly Python's rule), so a statement that follows a block at a lower level comes out
//     at that level. The first statement after a block's opener is always in the block, which
//     lets flattened (invalid) input still indent its bodies.
//   * else, elif, except, finally and case ending with ":" step back one block when the
//     indentation closed none and the innermost block is one they continue (else after if,
//     case after case, ...). With valid indentation the indentation has already done it;
//     restricting the rule keeps a first case inside its match and an else after a one-line
//     if in place, which the bare keyword rule would break.
//   * Lines inside brackets or after a backslash continue their statement: they keep their
//     offset from its first line, since Python ignores their indentation anyway.
//   * Text inside strings is data: a line that starts inside a string keeps its leading white
//     space, and one that ends inside a string keeps its trailing white space.
//   * A comment line closes nothing; it is written at the level its indentation points to.

import { isWhiteSpace } from './chars';
import { joinFormatted, trimLine } from './format-lines';

/** What one physical line holds outside strings and comments (its code characters). */
export interface PythonLine {
  /** Offset of the first code character that is not white space, or -1 when there is none. */
  first: number;
  /** Offset of the last code character that is not white space, or -1 when there is none. */
  last: number;
  /** Net change of the bracket depth over the code characters. */
  brackets: number;
  /** The string open at the end of the line: '"""', "'''", a continued '"' or "'", or "". */
  string: string;
}

/** Scans one line starting inside `string` (the delimiter of an open string, or ""). */
export function scanPythonLine(line: string, string: string): PythonLine {
  let first = -1;
  let last = -1;
  let brackets = 0;
  let i = 0;
  const n = line.length;
  while (i < n) {
    const c = line.charCodeAt(i);
    if (string !== '') {
      if (c === 92 /* \\ */) {
        // A backslash at the very end continues a one-line string onto the next line.
        if (i + 1 >= n) return { first, last, brackets, string };
        i += 2;
      } else if (c === string.charCodeAt(0) && (string.length === 1 || line.startsWith(string, i))) {
        i += string.length;
        string = '';
      } else i++;
      continue;
    }
    if (c === 35 /* # */) break;
    if (c === 34 || c === 39) {
      const q = line[i];
      const triple = q + q + q;
      string = line.startsWith(triple, i) ? triple : q;
      i += string.length;
      continue;
    }
    if (c === 40 || c === 91 || c === 123) brackets++;
    else if (c === 41 || c === 93 || c === 125) brackets--;
    if (!isWhiteSpace(c)) {
      if (first < 0) first = i;
      last = i;
    }
    i++;
  }
  // A one-line string ends with its line unless a final backslash carried it on.
  if (string.length === 1) string = '';
  return { first, last, brackets, string };
}

/** Width of a line's leading white space as Python counts it: tabs to multiples of 8. */
export function indentWidth(line: string): number {
  let w = 0;
  for (let i = 0; i < line.length; i++) {
    const c = line.charCodeAt(i);
    if (c === 9) w += 8 - (w % 8);
    else if (c === 12) w = 0;
    else if (isWhiteSpace(c)) w++;
    else break;
  }
  return w;
}

function leadingLength(line: string): number {
  let i = 0;
  while (i < line.length && isWhiteSpace(line.charCodeAt(i))) i++;
  return i;
}

const CONTINUATIONS: Readonly<Record<string, readonly string[]>> = {
  else: ['if', 'elif', 'for', 'while', 'try', 'except'],
  elif: ['if', 'elif'],
  except: ['try', 'except'],
  finally: ['try', 'except', 'else'],
  case: ['case'],
};

const HEAD_WORD = /([A-Za-z_]\w*)(?:[ \t]+([A-Za-z_]\w*))?/y;
const DEDENT_WORD = /(else|elif|except|finally|case)\b/y;

/** The first word of a line's code ("async" skipped), or "". */
function headWord(line: string, scan: PythonLine): string {
  if (scan.first < 0) return '';
  HEAD_WORD.lastIndex = scan.first;
  const m = HEAD_WORD.exec(line);
  if (!m) return '';
  return m[1] === 'async' && m[2] ? m[2] : m[1];
}

/** Whether a line's code ends with the character `c`. */
function codeEndsWith(line: string, scan: PythonLine, c: string): boolean {
  return scan.last >= 0 && line[scan.last] === c;
}

/**
 * The continuation keyword (else, elif, except, finally, case) that a line's code starts with,
 * as a whole word, when the code also ends with ":"; "" otherwise.
 */
export function dedentKeyword(line: string, scan: PythonLine = scanPythonLine(line, '')): string {
  if (scan.first < 0 || !codeEndsWith(line, scan, ':')) return '';
  DEDENT_WORD.lastIndex = scan.first;
  return DEDENT_WORD.exec(line)?.[1] ?? '';
}

interface Block {
  /** Original indentation of the line that opened the block. */
  indent: number;
  /** The opener's first word (if, for, case, ...). */
  head: string;
}

/** Re-indents Python `text` with `unit` spaces per block level. */
export function formatPython(text: string, unit: number): string {
  const out: string[] = [];
  const blocks: Block[] = [];
  let string = '';
  let brackets = 0;
  let backslash = false;
  let afterHeader = false;
  // The current logical line: its first line's original and new indentation and first word.
  let stmtOrig = 0;
  let stmtNew = 0;
  let stmtHead = '';

  for (const line of text.split('\n')) {
    const startsInString = string !== '';
    const continued = startsInString || brackets > 0 || backslash;
    const scan = scanPythonLine(line, string);
    const endsInString = scan.string !== '';
    const trimmed = trimLine(line);
    const lead = leadingLength(line);
    const body = endsInString ? line.slice(lead) : trimmed;

    if (startsInString) out.push(endsInString ? line : line.slice(0, lead) + trimmed);
    else if (trimmed === '') out.push('');
    else if (continued) {
      const indent = Math.max(0, stmtNew + indentWidth(line) - stmtOrig);
      out.push(' '.repeat(indent) + body);
    } else if (trimmed[0] === '#') {
      const orig = indentWidth(line);
      let depth = blocks.length;
      while (depth > 0 && blocks[depth - 1].indent >= orig) depth--;
      out.push(' '.repeat(depth * unit) + body);
    } else {
      const orig = indentWidth(line);
      let closed = 0;
      if (!afterHeader) {
        while (blocks.length > 0 && blocks[blocks.length - 1].indent >= orig) {
          blocks.pop();
          closed++;
        }
        const keyword = dedentKeyword(line, scan);
        if (keyword !== '' && closed === 0 && blocks.length > 0 && CONTINUATIONS[keyword].includes(blocks[blocks.length - 1].head)) {
          blocks.pop();
        }
      }
      afterHeader = false;
      stmtOrig = orig;
      stmtNew = blocks.length * unit;
      stmtHead = headWord(line, scan);
      out.push(' '.repeat(stmtNew) + body);
    }

    brackets = Math.max(0, brackets + scan.brackets);
    backslash = !endsInString && codeEndsWith(line, scan, '\\');
    string = scan.string;
    // The end of a logical line that ends with a colon opens a block.
    if (string === '' && brackets === 0 && !backslash && codeEndsWith(line, scan, ':')) {
      blocks.push({ indent: stmtOrig, head: stmtHead });
      afterHeader = true;
    }
  }
  return joinFormatted(out);
}
