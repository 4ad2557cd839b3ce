// INI and config-file colouring: comments, section headings, keys and simple values.
import { isDigit, skipWhiteSpace } from './chars';
import { NONE, type LineResult, type LineState, type Token, type TokenType } from './token';

/** Values that INI and environment files colour as constants, compared without case. */
export const truthWords: ReadonlySet<string> = new Set(['true', 'false', 'yes', 'no', 'on', 'off', 'null']);

/**
 * The colour of a value that runs from `from` to the end of `line`, as INI and environment files
 * read it: a string when it starts and ends with the same quotation mark, a number when it holds
 * only digits, "." and "-", a constant when it is one of the truth words; otherwise null. The
 * value is not trimmed, so a value with a leading blank is none of these.
 */
export function classifyValue(line: string, from: number): TokenType | null {
  const length = line.length - from;
  if (length <= 0) return null;
  const first = line.charCodeAt(from);
  if (length >= 2 && (first === 34 || first === 39) && line.charCodeAt(line.length - 1) === first) {
    return 'string';
  }
  let numeric = true;
  for (let i = from; i < line.length && numeric; i++) {
    const c = line.charCodeAt(i);
    numeric = isDigit(c) || c === 46 || c === 45;
  }
  if (numeric) return 'number';
  if (length <= 5 && truthWords.has(line.slice(from).toLowerCase())) return 'constant';
  return null;
}

/** Pushes the value token that runs from `from` to the end of the line, when it has a colour. */
export function pushValue(line: string, from: number, tokens: Token[]): void {
  const type = classifyValue(line, from);
  if (type) tokens.push({ start: from, end: line.length, type });
}

/** Tokenizes one line of an INI file; every line starts and ends in the state "none". */
export function tokenizeIni(line: string, _state: LineState = NONE): LineResult {
  const tokens: Token[] = [];
  const n = line.length;
  const t = skipWhiteSpace(line);
  const first = line.charCodeAt(t);
  if (first === 59 /* ; */ || first === 35 /* # */) {
    tokens.push({ start: 0, end: n, type: 'comment' });
  } else if (first === 91 /* [ */ && line.indexOf(']', t + 2) >= 0) {
    tokens.push({ start: 0, end: n, type: 'heading' });
  } else {
    const equals = line.indexOf('=', t);
    if (equals > t) {
      tokens.push({ start: t, end: equals, type: 'key' });
      tokens.push({ start: equals, end: equals + 1, type: 'punctuation' });
      pushValue(line, equals + 1, tokens);
    }
  }
  return { tokens, state: NONE };
}
