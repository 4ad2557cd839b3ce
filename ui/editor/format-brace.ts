// The brace scanner: depth by brackets, skipping quotes and comments.

import type { LineScanner, LineShape } from './format-lines';

const OPENERS = '([{';
const CLOSERS = ')]}';

/**
 * A scanner for the brace languages that carries "inside a block comment" from line to line.
 * `lineComment` is the language's line-comment marker ("" when it has none); "//" always ends
 * the scan too. Quotes (", ', `) never continue on the next line.
 */
export function braceScanner(lineComment: string): LineScanner {
  let inBlock = false;
  return (line) => {
    const shape = scanBraceLine(line, lineComment, inBlock);
    inBlock = shape.inBlock;
    return shape;
  };
}

/** The shape of one trimmed line and whether a block comment is still open at its end. */
export function scanBraceLine(line: string, lineComment: string, inBlock: boolean): LineShape & { inBlock: boolean } {
  let leadClose = 0;
  let delta = 0;
  let atStart = true;
  let quote = '';
  let i = 0;
  const n = line.length;
  while (i < n) {
    const c = line[i];
    if (inBlock) {
      if (c === '*' && line[i + 1] === '/') {
        inBlock = false;
        i += 2;
      } else i++;
      continue;
    }
    if (quote !== '') {
      if (c === '\\') i += 2;
      else {
        if (c === quote) quote = '';
        i++;
      }
      continue;
    }
    if (c === '"' || c === "'" || c === '`') {
      quote = c;
      i++;
      continue;
    }
    if (c === '/' && line[i + 1] === '*') {
      inBlock = true;
      i += 2;
      continue;
    }
    if ((c === '/' && line[i + 1] === '/') || (lineComment !== '' && line.startsWith(lineComment, i))) break;
    if (OPENERS.includes(c)) {
      delta++;
      atStart = false;
    } else if (CLOSERS.includes(c)) {
      delta--;
      if (atStart) leadClose++;
    } else if (c !== ' ' && c !== '\t') atStart = false;
    i++;
  }
  return { leadClose, delta, inBlock };
}
