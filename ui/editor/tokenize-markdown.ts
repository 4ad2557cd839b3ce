// Markdown colouring: headings, fenced code blocks (which span lines), quote and list markers,
// rules, and inline code spans, links and emphasis delimiters.
import { isDigit, isWhiteSpace, skipWhiteSpace } from './chars';
import { NONE, type LineResult, type LineState, type Token } from './token';

const BACKTICK = 96;
const TILDE = 126;
const HASH = 35;

// Length of the run of `ch` that starts at `from`.
function runLength(line: string, from: number, ch: number): number {
  let p = from;
  while (p < line.length && line.charCodeAt(p) === ch) p++;
  return p - from;
}

function isHeading(line: string, t: number): boolean {
  const hashes = runLength(line, t, HASH);
  return hashes >= 1 && hashes <= 6 && isWhiteSpace(line.charCodeAt(t + hashes));
}

// A rule: nothing but three or more of one of "-", "*" or "_" after the indent.
function isRule(line: string, t: number): boolean {
  const ch = line.charCodeAt(t);
  if (ch !== 45 && ch !== 42 && ch !== 95) return false;
  const run = runLength(line, t, ch);
  return run >= 3 && t + run === line.length;
}

// End of a list marker ("-", "*", "+" or digits and ".") at `t`, or -1 when there is none.
function listMarkerEnd(line: string, t: number): number {
  const ch = line.charCodeAt(t);
  let end: number;
  if (ch === 45 || ch === 42 || ch === 43) {
    end = t + 1;
  } else {
    end = t;
    while (isDigit(line.charCodeAt(end))) end++;
    if (end === t || line.charCodeAt(end) !== 46) return -1;
    end++;
  }
  return isWhiteSpace(line.charCodeAt(end)) ? end : -1;
}

// Code spans, links and emphasis delimiters from `from` to the end of the line.
function scanInline(line: string, from: number, tokens: Token[]): void {
  const n = line.length;
  let p = from;
  while (p < n) {
    const ch = line.charCodeAt(p);
    if (ch === BACKTICK) {
      const close = line.indexOf('`', p + 1);
      if (close >= 0) {
        tokens.push({ start: p, end: close + 1, type: 'code' });
        p = close + 1;
        continue;
      }
    } else if (ch === 91 /* [ */) {
      const bracket = line.indexOf(']', p + 1);
      if (bracket >= 0 && line.charCodeAt(bracket + 1) === 40 /* ( */) {
        const paren = line.indexOf(')', bracket + 2);
        if (paren >= 0) {
          tokens.push({ start: p, end: bracket + 1, type: 'link' });
          tokens.push({ start: bracket + 1, end: paren + 1, type: 'link' });
          p = paren + 1;
          continue;
        }
      }
    } else if (ch === 42 /* * */ || ch === 95 /* _ */) {
      const width = Math.min(3, runLength(line, p, ch));
      const delimiter = line.slice(p, p + width);
      const close = line.indexOf(delimiter, p + width);
      if (close >= 0) {
        tokens.push({ start: p, end: p + width, type: 'emphasis' });
        tokens.push({ start: close, end: close + width, type: 'emphasis' });
        p = close + width;
        continue;
      }
    }
    p++;
  }
}

/**
 * Tokenizes one line of Markdown entered in `state`. A fence opened with three or more backticks
 * or tildes and not closed on its line gives the state "fence" with that character as `marker`;
 * every line inside it is one code token (empty for an empty line), and the first line whose
 * first non-blank character is the marker closes it. All other lines end in "none".
 */
export function tokenizeMarkdown(line: string, state: LineState = NONE): LineResult {
  const n = line.length;
  if (state.kind === 'fence') {
    const tokens: Token[] = [{ start: 0, end: n, type: 'code' }];
    const t = skipWhiteSpace(line);
    const closes = line.startsWith(state.marker, t) && state.marker.length > 0;
    return { tokens, state: closes ? NONE : state };
  }

  const tokens: Token[] = [];
  const t = skipWhiteSpace(line);
  if (t === n) return { tokens, state: NONE };

  if (isHeading(line, t)) {
    tokens.push({ start: 0, end: n, type: 'heading' });
    return { tokens, state: NONE };
  }

  const first = line.charCodeAt(t);
  if (first === BACKTICK || first === TILDE) {
    const run = runLength(line, t, first);
    if (run >= 3) {
      tokens.push({ start: 0, end: n, type: 'code' });
      const marker = line.charAt(t);
      const closedOnLine = line.indexOf(marker, t + run) >= 0;
      return { tokens, state: closedOnLine ? NONE : { kind: 'fence', marker } };
    }
  }

  let inlineFrom = 0;
  const listEnd = listMarkerEnd(line, t);
  if (first === 62 /* > */) {
    tokens.push({ start: t, end: t + 1, type: 'punctuation' });
    inlineFrom = t + 1;
    while (line.charCodeAt(inlineFrom) === 32) inlineFrom++;
  } else if (listEnd >= 0) {
    tokens.push({ start: t, end: listEnd, type: 'punctuation' });
    inlineFrom = skipWhiteSpace(line, listEnd);
  } else if (isRule(line, t)) {
    tokens.push({ start: 0, end: n, type: 'comment' });
    return { tokens, state: NONE };
  }
  scanInline(line, inlineFrom, tokens);
  return { tokens, state: NONE };
}
