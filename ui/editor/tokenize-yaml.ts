// YAML colouring, one line at a time: comments, keys, list dashes, strings, numbers and the
// truth and null words.
import { isAsciiLetter, isDigit, isWhiteSpace, isWordBoundary, skipWhiteSpace } from './chars';
import { scanString } from './lexer';
import { NONE, type LineResult, type LineState, type Token } from './token';

/** Words (and the tilde) that YAML colours as constants, compared without case. */
export const yamlConstantWords: readonly string[] = ['true', 'false', 'null', 'yes', 'no', 'on', 'off', '~'];

const HASH = 35;
const COLON = 58;
const DASH = 45;

// Key characters: letters, digits, "_", ".", "@", both quotation marks and "-".
function isKeyChar(c: number): boolean {
  return isAsciiLetter(c) || isDigit(c) || c === 95 || c === 46 || c === 64 || c === 34 || c === 39 || c === DASH;
}

function isNumberChar(c: number): boolean {
  return isDigit(c) || c === 46 || c === 95 || c === 101 || c === 69 || c === 43 || c === DASH;
}

// Lower-cases an ASCII letter code; other codes pass unchanged.
function lowerAscii(c: number): number {
  return c >= 65 && c <= 90 ? c + 32 : c;
}

// Length of the constant word at `p` (followed by a word boundary), or 0. Compared code by code
// so that the test, made at every position of a value, allocates nothing.
function constantAt(line: string, p: number): number {
  const first = lowerAscii(line.charCodeAt(p));
  for (const word of yamlConstantWords) {
    if (word.charCodeAt(0) !== first) continue;
    const end = p + word.length;
    if (end > line.length) continue;
    let i = 1;
    while (i < word.length && lowerAscii(line.charCodeAt(p + i)) === word.charCodeAt(i)) i++;
    if (i === word.length && isWordBoundary(line, end)) return word.length;
  }
  return 0;
}

// Offset where the value scan starts after a "key:" at `t`, pushing its tokens; -1 when absent.
function scanKey(line: string, t: number, tokens: Token[]): number {
  let p = t;
  while (p < line.length && isKeyChar(line.charCodeAt(p))) p++;
  if (p === t) return -1;
  const keyEnd = p;
  p = skipWhiteSpace(line, p);
  if (line.charCodeAt(p) !== COLON) return -1;
  const afterColon = p + 1;
  if (afterColon < line.length && !isWhiteSpace(line.charCodeAt(afterColon))) return -1;
  tokens.push({ start: t, end: keyEnd, type: 'key' });
  tokens.push({ start: p, end: afterColon, type: 'punctuation' });
  return Math.min(afterColon + 1, line.length);
}

/** Tokenizes one line of YAML; every line starts and ends in the state "none". */
export function tokenizeYaml(line: string, _state: LineState = NONE): LineResult {
  const tokens: Token[] = [];
  const n = line.length;
  const t = skipWhiteSpace(line);
  if (line.charCodeAt(t) === HASH) {
    tokens.push({ start: 0, end: n, type: 'comment' });
    return { tokens, state: NONE };
  }

  let p = scanKey(line, t, tokens);
  if (p < 0) {
    p = t;
    if (line.charCodeAt(t) === DASH && isWhiteSpace(line.charCodeAt(t + 1))) {
      tokens.push({ start: t, end: t + 1, type: 'punctuation' });
      p = t + 1;
    }
  }

  while (p < n) {
    const c = line.charCodeAt(p);
    if (c === HASH) {
      tokens.push({ start: p, end: n, type: 'comment' });
      break;
    }
    if (c === 34 || c === 39) {
      const end = scanString(line, p, line.charAt(p));
      if (end < 0) {
        tokens.push({ start: p, end: n, type: 'string' });
        break;
      }
      tokens.push({ start: p, end, type: 'string' });
      p = end;
      continue;
    }
    if (isDigit(c) || (c === DASH && isDigit(line.charCodeAt(p + 1)))) {
      const start = p;
      p++;
      while (p < n && isNumberChar(line.charCodeAt(p))) p++;
      tokens.push({ start, end: p, type: 'number' });
      continue;
    }
    const width = constantAt(line, p);
    if (width > 0) {
      tokens.push({ start: p, end: p + width, type: 'constant' });
      p += width;
      continue;
    }
    p++;
  }
  return { tokens, state: NONE };
}
