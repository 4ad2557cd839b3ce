// HTML and XML colouring: comments (which may span lines), tag names, attribute names and
// quoted attribute values. Text between tags stays plain.
import { isAsciiLetter, isDigit } from './chars';
import { scanString } from './lexer';
import { NONE, type LineResult, type LineState, type Token } from './token';

const COMMENT_OPEN = '<!--';
const COMMENT_CLOSE = '-->';
const commentState: LineState = Object.freeze({ kind: 'block', close: COMMENT_CLOSE }) as LineState;

const LT = 60;
const GT = 62;
const SLASH = 47;

// Tag names: letters, digits, "_", ":", "." and "-".
function isTagNameChar(c: number): boolean {
  return isAsciiLetter(c) || isDigit(c) || c === 95 || c === 58 || c === 46 || c === 45;
}

// Attribute names start with a letter, "_", "@" or ":".
function isAttrStart(c: number): boolean {
  return isAsciiLetter(c) || c === 95 || c === 64 || c === 58;
}

function isAttrChar(c: number): boolean {
  return isAttrStart(c) || isDigit(c) || c === 46 || c === 45;
}

/**
 * Tokenizes one line of HTML or XML entered in `state`. An HTML comment left open at the end of
 * the line gives the state "block" with close "-->"; every other line ends in "none" (quoted
 * values do not continue on the next line). Any other entering state is read as "none".
 */
export function tokenizeMarkup(line: string, state: LineState = NONE): LineResult {
  const tokens: Token[] = [];
  const n = line.length;
  let p = 0;

  // Only an HTML comment carries over; any other state belongs to another tokenizer.
  if (state.kind === 'block' && state.close === COMMENT_CLOSE) {
    const i = line.indexOf(COMMENT_CLOSE);
    if (i < 0) {
      if (n > 0) tokens.push({ start: 0, end: n, type: 'comment' });
      return { tokens, state: commentState };
    }
    p = i + COMMENT_CLOSE.length;
    tokens.push({ start: 0, end: p, type: 'comment' });
  }

  while (p < n) {
    if (line.charCodeAt(p) !== LT) {
      p++;
      continue;
    }
    if (line.startsWith(COMMENT_OPEN, p)) {
      const i = line.indexOf(COMMENT_CLOSE, p + COMMENT_OPEN.length);
      if (i < 0) {
        tokens.push({ start: p, end: n, type: 'comment' });
        return { tokens, state: commentState };
      }
      tokens.push({ start: p, end: i + COMMENT_CLOSE.length, type: 'comment' });
      p = i + COMMENT_CLOSE.length;
      continue;
    }

    const tagStart = p;
    p++;
    const closing = line.charCodeAt(p) === SLASH;
    if (closing) p++;

    // Declarations and processing instructions ("<!DOCTYPE ...>", "<?xml ...?>") stay plain.
    const c = line.charCodeAt(p);
    if (c === 33 /* ! */ || c === 63 /* ? */) {
      const gt = line.indexOf('>', p);
      if (gt < 0) break;
      p = gt + 1;
      continue;
    }

    // The "</" token of a closing tag goes before the name, but only once the tag is known to end.
    const slashIndex = tokens.length;
    const nameStart = p;
    while (p < n && isTagNameChar(line.charCodeAt(p))) p++;
    if (p > nameStart) tokens.push({ start: nameStart, end: p, type: 'tag' });

    while (p < n && line.charCodeAt(p) !== GT) {
      const ch = line.charCodeAt(p);
      if (ch === 34 || ch === 39) {
        const end = scanString(line, p, line.charAt(p));
        if (end < 0) {
          tokens.push({ start: p, end: n, type: 'string' });
          return { tokens, state: NONE };
        }
        tokens.push({ start: p, end, type: 'string' });
        p = end;
      } else if (isAttrStart(ch)) {
        const start = p;
        while (p < n && isAttrChar(line.charCodeAt(p))) p++;
        tokens.push({ start, end: p, type: 'attr' });
      } else {
        p++;
      }
    }
    if (p < n) {
      p++;
      if (closing) tokens.splice(slashIndex, 0, { start: tagStart, end: tagStart + 2, type: 'punctuation' });
    }
  }
  return { tokens, state: NONE };
}
