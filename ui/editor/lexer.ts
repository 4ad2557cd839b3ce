// The generic, table-driven lexer: one forward pass over a line, steered by a LexProfile.
import { isBlank, isDigit, isLexWordPart, isLexWordStart, isWhiteSpace, isWordChar } from './chars';
import type { LexProfile } from './profiles';
import { NONE, type LineResult, type LineState, type Token, type TokenType } from './token';

/** Operators of more than one character, tried in this order; the first that matches wins. */
export const multiCharOperators: readonly string[] = [
  '>>>=', '===', '!==', '>>>', '<<=', '>>=', '...', '..=', '=>', '==', '!=', '<=', '>=', '&&',
  '||', '++', '--', '+=', '-=', '*=', '/=', '%=', '&=', '|=', '^=', '??', '?.', '::', '->', ':=',
  '**', '<<', '>>',
];

/** Operators of one character. */
export const singleCharOperators = '+-*/%=<>!&|^~?:';

/** Punctuation characters. */
export const punctuationChars = '(){}[];,.#';

const multiOperatorStarts = new Set(multiCharOperators.map((op) => op.charCodeAt(0)));
const singleOperatorSet = new Set(Array.from(singleCharOperators, (ch) => ch.charCodeAt(0)));
const punctuationSet = new Set(Array.from(punctuationChars, (ch) => ch.charCodeAt(0)));

const BACKSLASH = 92;
const DOLLAR = 36;
const PERCENT = 37;
const DOT = 46;
const OPEN_PAREN = 40;

// Comment markers that are also plain words must stand alone: "rem" is not a comment in "remark".
const markersNeedingWordEnd: ReadonlySet<string> = new Set(['rem', '::']);

/**
 * Finds the end of a string whose opening quote `quote` stands at offset `q`: walks from q + 1,
 * a backslash skipping itself and the next character, and answers the offset just after the first
 * `quote` met, or -1 when the line ends first.
 */
export function scanString(line: string, q: number, quote: string): number {
  const target = quote.charCodeAt(0);
  for (let i = q + 1; i < line.length; i++) {
    const c = line.charCodeAt(i);
    if (c === BACKSLASH) i++;
    else if (c === target) return i + 1;
  }
  return -1;
}

// Trimming of a token's text by offsets, so that the property test allocates nothing.
function trimmedStart(line: string, start: number, end: number): number {
  while (start < end && isWhiteSpace(line.charCodeAt(start))) start++;
  return start;
}

function trimmedEnd(line: string, start: number, end: number): number {
  while (end > start && isWhiteSpace(line.charCodeAt(end - 1))) end--;
  return end;
}

// Offset of the nearest character before `offset` that is not a space or a tab, or -1.
function lastNonBlankBefore(line: string, offset: number): number {
  let i = offset - 1;
  while (i >= 0 && isBlank(line.charCodeAt(i))) i--;
  return i;
}

/**
 * What stands before offset `offset` of `line` for deciding whether a word is a property: the
 * text of the last token so far with white space trimmed from both ends when `tokens` is not
 * empty; otherwise the nearest character before the offset that is not a space or a tab; "" when
 * there is none.
 */
export function previousSignificant(tokens: readonly Token[], offset: number, line: string): string {
  if (tokens.length > 0) {
    const last = tokens[tokens.length - 1];
    const start = trimmedStart(line, last.start, last.end);
    return line.slice(start, trimmedEnd(line, start, last.end));
  }
  const i = lastNonBlankBefore(line, offset);
  return i < 0 ? '' : line.charAt(i);
}

// previousSignificant(tokens, offset, line) === ".", without building the text.
function followsDot(tokens: readonly Token[], offset: number, line: string): boolean {
  if (tokens.length > 0) {
    const last = tokens[tokens.length - 1];
    const start = trimmedStart(line, last.start, last.end);
    return trimmedEnd(line, start, last.end) === start + 1 && line.charCodeAt(start) === DOT;
  }
  const i = lastNonBlankBefore(line, offset);
  return i >= 0 && line.charCodeAt(i) === DOT;
}

function push(tokens: Token[], start: number, end: number, type: TokenType): void {
  if (end > start) tokens.push({ start, end, type });
}

// End (exclusive) of a string entered from the previous line, or -1 when it does not end here.
function endOfContinuedString(line: string, delim: string): number {
  if (delim.length === 3) {
    const i = line.indexOf(delim);
    return i < 0 ? -1 : i + 3;
  }
  return scanString(line, -1, delim);
}

// End (exclusive) of the number that starts at `p`.
function scanNumber(line: string, p: number): number {
  const first = line.charCodeAt(p);
  let seenDot = first === DOT;
  let seenExponent = false;
  p++;
  if (first === 48 /* 0 */ && p < line.length && 'xXbBoO'.includes(line.charAt(p))) p++;
  while (p < line.length) {
    const c = line.charCodeAt(p);
    if (isDigit(c) || c === 95 /* _ */) {
      p++;
    } else if (c === DOT && !seenDot && !seenExponent) {
      seenDot = true;
      p++;
    } else if ((c === 101 || c === 69) /* e E */ && !seenExponent) {
      seenExponent = true;
      p++;
      const sign = line.charCodeAt(p);
      if (sign === 43 || sign === 45) p++;
    } else {
      break;
    }
  }
  return p;
}

function isLineCommentAt(line: string, p: number, marker: string): boolean {
  if (!line.startsWith(marker, p)) return false;
  if (!markersNeedingWordEnd.has(marker)) return true;
  const after = p + marker.length;
  return after >= line.length || !isWordChar(line.charCodeAt(after));
}

// First characters of the markers a profile tries before anything else (block-comment opener,
// line-comment markers, triple-string delimiters), so that most characters skip those tests.
const markerStartsByProfile = new WeakMap<LexProfile, ReadonlySet<number>>();

function markerStartsOf(profile: LexProfile): ReadonlySet<number> {
  let starts = markerStartsByProfile.get(profile);
  if (!starts) {
    const markers = [...profile.lineComments, ...profile.tripleStrings];
    if (profile.blockComment) markers.push(profile.blockComment[0]);
    starts = new Set(markers.map((marker) => marker.charCodeAt(0)));
    markerStartsByProfile.set(profile, starts);
  }
  return starts;
}

// True when lexing with `profile` can end a line in `state`.
function ownsState(profile: LexProfile, state: LineState): boolean {
  switch (state.kind) {
    case 'none':
      return true;
    case 'block':
      return profile.blockComment !== null && profile.blockComment[1] === state.close;
    case 'string':
      return profile.strings.includes(state.delim) || profile.tripleStrings.includes(state.delim);
    case 'fence':
      return false;
  }
}

function wordType(profile: LexProfile, word: string): TokenType | null {
  const key = profile.caseInsensitive ? word.toUpperCase() : word;
  if (profile.keywords.has(key)) return 'keyword';
  if (profile.types.has(key)) return 'type';
  if (profile.constants.has(key)) return 'constant';
  return null;
}

/**
 * Tokenizes one line with a language profile, entered in `state`. Answers the tokens, in order
 * and without overlaps, and the state in which the next line is entered: "block" inside an open
 * block comment, "string" inside an open string, otherwise "none". A state this profile cannot
 * have produced (a Markdown fence, another language's comment closer) is read as "none".
 */
export function lexLine(line: string, profile: LexProfile, state: LineState = NONE): LineResult {
  const tokens: Token[] = [];
  const n = line.length;
  let p = 0;

  if (!ownsState(profile, state)) state = NONE;
  if (state.kind === 'block') {
    const i = line.indexOf(state.close);
    if (i < 0) {
      push(tokens, 0, n, 'comment');
      return { tokens, state };
    }
    p = i + state.close.length;
    push(tokens, 0, p, 'comment');
  } else if (state.kind === 'string') {
    const end = endOfContinuedString(line, state.delim);
    if (end < 0) {
      push(tokens, 0, n, 'string');
      return { tokens, state };
    }
    p = end;
    push(tokens, 0, p, 'string');
  }

  const { blockComment, lineComments, tripleStrings, strings } = profile;
  const markerStarts = markerStartsOf(profile);

  scan: while (p < n) {
    const c = line.charCodeAt(p);
    if (isBlank(c)) {
      p++;
      continue;
    }

    const mayStartMarker = markerStarts.has(c);
    if (mayStartMarker && blockComment && line.startsWith(blockComment[0], p)) {
      const close = line.indexOf(blockComment[1], p + blockComment[0].length);
      if (close < 0) {
        push(tokens, p, n, 'comment');
        return { tokens, state: { kind: 'block', close: blockComment[1] } };
      }
      const end = close + blockComment[1].length;
      push(tokens, p, end, 'comment');
      p = end;
      continue;
    }

    if (mayStartMarker) {
      for (const marker of lineComments) {
        if (isLineCommentAt(line, p, marker)) {
          push(tokens, p, n, 'comment');
          return { tokens, state: NONE };
        }
      }
      for (const delim of tripleStrings) {
        if (line.startsWith(delim, p)) {
          const close = line.indexOf(delim, p + 3);
          if (close < 0) {
            push(tokens, p, n, 'string');
            return { tokens, state: { kind: 'string', delim } };
          }
          push(tokens, p, close + 3, 'string');
          p = close + 3;
          continue scan;
        }
      }
    }

    for (const quote of strings) {
      if (quote.charCodeAt(0) === c) {
        const end = scanString(line, p, quote);
        if (end < 0) {
          push(tokens, p, n, 'string');
          return { tokens, state: { kind: 'string', delim: quote } };
        }
        push(tokens, p, end, 'string');
        p = end;
        continue scan;
      }
    }

    if (profile.numbers && (isDigit(c) || (c === DOT && isDigit(line.charCodeAt(p + 1))))) {
      const end = scanNumber(line, p);
      push(tokens, p, end, 'number');
      p = end;
      continue;
    }

    if (profile.dollarVars && c === DOLLAR && isLexWordStart(line.charCodeAt(p + 1))) {
      let end = p + 1;
      while (end < n && isLexWordPart(line.charCodeAt(end))) end++;
      push(tokens, p, end, 'variable');
      p = end;
      continue;
    }

    if (isLexWordStart(c)) {
      const start = p;
      while (p < n && isLexWordPart(line.charCodeAt(p))) p++;
      if (followsDot(tokens, start, line)) {
        push(tokens, start, p, 'property');
        continue;
      }
      const type = wordType(profile, line.slice(start, p));
      if (type) {
        push(tokens, start, p, type);
        continue;
      }
      let next = p;
      while (next < n && isBlank(line.charCodeAt(next))) next++;
      if (line.charCodeAt(next) === OPEN_PAREN) push(tokens, start, p, 'function');
      continue;
    }

    if (profile.dollarVars && c === PERCENT && p + 1 < n) {
      const close = line.indexOf('%', p + 1);
      if (close < 0) {
        p++;
      } else {
        push(tokens, p, close + 1, 'variable');
        p = close + 1;
      }
      continue;
    }

    if (multiOperatorStarts.has(c)) {
      for (const op of multiCharOperators) {
        if (line.startsWith(op, p)) {
          push(tokens, p, p + op.length, 'operator');
          p += op.length;
          continue scan;
        }
      }
    }

    if (singleOperatorSet.has(c)) {
      push(tokens, p, p + 1, 'operator');
    } else if (punctuationSet.has(c)) {
      push(tokens, p, p + 1, 'punctuation');
    }
    p++;
  }
  return { tokens, state: NONE };
}
